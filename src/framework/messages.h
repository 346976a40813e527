// URIs of the message broker; the game publishes the first two, the rest name platform happenings.
#pragma once

// Fixed URI texts for publishing and subscribing through the message broker, grouped by first
// segment. The broker compares the start of the text, so a handler on "//race" hears every message
// whose text begins that way, and a handler on a text that begins another hears both. The leading
// "//" matters when publishing: nodes under the root have paths such as "//race", so "/race/end"
// would reach the root's own handlers and no further. When adding a text, check that no existing
// one begins it, unless its handlers are meant to hear the new message too.
class Messages {
public:
    // used
    static constexpr const char* PlayerDataOutOfDate = "//player/out_of_date";  // a newer profile was fetched
    // A handler on "//player" hears this and the out-of-date message, and has to tell them apart
    // by the URI it is passed.
    static constexpr const char* PlayerBanned = "//player/banned";             // a login answered 403

    // app
    static constexpr const char* PlayerRegistered = "//app/player_registered";
    static constexpr const char* AppToBackground = "//app/to_background";
    static constexpr const char* AppToForeground = "//app/to_foreground";
    // Three segments deep: a handler on "//app/purchase" hears this and the in-game purchase,
    // while one on the full path does not hear the other.
    static constexpr const char* AppInAppPurchase = "//app/purchase/in_app";
    static constexpr const char* AppInGamePurchase = "//app/purchase/in_game";
    static constexpr const char* AppCoinsHudRefresh = "//app/coins_hud_refresh";
    static constexpr const char* AppFacebookConnected = "//app/facebook_connected";
    // None of the three got_ texts begins another, so handlers of one are not run by publishing
    // the others.
    static constexpr const char* GotEverything = "//app/got_everything";
    static constexpr const char* GotAllWeapons = "//app/got_all_weapons";
    static constexpr const char* GotAllCharacters = "//app/got_all_characters";

    // home
    static constexpr const char* HomePlayTap = "//home/play_tap";
    static constexpr const char* HomeSoundTap = "//home/sound_tap";
    static constexpr const char* HomeSettingsTap = "//home/settings_tap";
    static constexpr const char* HomeStoreTap = "//home/store_tap";
    static constexpr const char* HomeLeaderboardTap = "//home/leaderboard_tap";
    static constexpr const char* HomeFreeCoinsTap = "//home/free_coins_tap";
    static constexpr const char* HomeFreeCoinsVideoShown = "//home/free_coins_video_shown";

    // settings
    static constexpr const char* SettingsNameChangeTap = "//settings/name_change_tap";
    static constexpr const char* SettingsLanguageTap = "//settings/language_tap";
    static constexpr const char* SettingsSoundTap = "//settings/sound_tap";
    static constexpr const char* SettingsMusicTap = "//settings/music_tap";
    static constexpr const char* SettingsLanguageSelected = "//settings/language_selected";
    static constexpr const char* SettingsCloseTap = "//settings/close_tap";
    static constexpr const char* SettingsContactUsTap = "//settings/contact_us_tap";
    static constexpr const char* SettingsCreditsTap = "//settings/credits_tap";
    static constexpr const char* SettingsRateUsTap = "//settings/rate_us_tap";
    static constexpr const char* SettingsRestorePurchaseTap = "//settings/restore_purchase_tap";

    // leaderboard
    static constexpr const char* LeaderboardAllTimeTap = "//leaderboard/all_time_tap";
    static constexpr const char* LeaderboardDailyTap = "//leaderboard/daily_tap";
    static constexpr const char* LeaderboardWeeklyTap = "//leaderboard/weekly_tap";
    static constexpr const char* LeaderboardFriendsTap = "//leaderboard/friends_tap";
    static constexpr const char* LeaderboardCloseTap = "//leaderboard/close_tap";

    // race
    static constexpr const char* RaceStart = "//race/start";
    static constexpr const char* RaceEnd = "//race/end";
    static constexpr const char* RaceWon = "//race/won";
    static constexpr const char* RaceLost = "//race/lost";
    static constexpr const char* RaceDeath = "//race/death";
    static constexpr const char* RaceHit = "//race/hit";
    // The text after the number keeps the counts apart: "played_5_races" does not begin
    // "played_50_races", nor "played_10_races" "played_100_races". Without that ending, a handler
    // for 5 would hear 50 too.
    static constexpr const char* Played5Races = "//race/played_5_races";
    static constexpr const char* Played10Races = "//race/played_10_races";
    static constexpr const char* Played25Races = "//race/played_25_races";
    static constexpr const char* Played50Races = "//race/played_50_races";
    static constexpr const char* Played100Races = "//race/played_100_races";
    // A handler on "//race/pause" would hear this and the next two, though no constant here has
    // that text.
    static constexpr const char* RacePauseTap = "//race/pause_tap";
    static constexpr const char* RacePauseQuitTap = "//race/pause_quit_tap";
    static constexpr const char* RacePauseResumeTap = "//race/pause_resume_tap";

    // podium
    static constexpr const char* PodiumHomeTap = "//podium/home_tap";
    static constexpr const char* PodiumReplay = "//podium/replay";
    static constexpr const char* PodiumStoreTap = "//podium/store_tap";
    static constexpr const char* PodiumRateUsShown = "//podium/rate_us_shown";
    static constexpr const char* PodiumRateUsOk = "//podium/rate_us_ok";
    static constexpr const char* PodiumRateUsCancel = "//podium/rate_us_cancel";
    // The impulse_item texts live under "//podium" although their constants do not carry that
    // name, so handlers on "//podium" hear them.
    static constexpr const char* ImpulseItemUnlocked = "//podium/impulse_item_unlocked";
    static constexpr const char* ImpulseItemToUnlockShown = "//podium/impulse_item_to_unlock_shown";
    static constexpr const char* ImpulseItemBuyNowTap = "//podium/impulse_item_buy_now_tap";
    static constexpr const char* ImpulseItemPurchase = "//podium/impulse_item_purchase";

    // store
    static constexpr const char* StoreHomeTap = "//store/home_tap";
    static constexpr const char* StoreCharacterTabTap = "//store/character_tab_tap";
    static constexpr const char* StoreWeaponTabTap = "//store/weapon_tab_tap";
    static constexpr const char* StoreSpecialTabTap = "//store/special_tab_tap";
    static constexpr const char* StoreCoinHUDTap = "//store/coin_hud_tap";
    static constexpr const char* StoreCharacterTap = "//store/character_tap";
    static constexpr const char* StoreWeaponTap = "//store/weapon_tap";
    static constexpr const char* StoreSpecialTap = "//store/special_tap";
    // A handler on "//store/coin" would hear the four coin purchases but also coin_hud_tap, which
    // starts the same way.
    static constexpr const char* Coin2xPurchased = "//store/coin_2x_purchased";
    static constexpr const char* Coin100PackPurchased = "//store/coin_100_pack_purchased";
    static constexpr const char* Coin1800Purchased = "//store/coin_1800_purchased";
    static constexpr const char* Coin4000Purchased = "//store/coin_4000_purchased";
    // Parts from "character_purchased" only after "purchase", so the tap and the purchase do not
    // reach each other's handlers. The weapon pair works the same way.
    static constexpr const char* StoreCharacterPurchaseTap = "//store/character_purchase_tap";
    static constexpr const char* StoreWeaponPurchaseTap = "//store/weapon_purchase_tap";
    static constexpr const char* StoreCharacterPurchased = "//store/character_purchased";
    static constexpr const char* StoreWeaponPurchased = "//store/weapon_purchased";

    // mission
    static constexpr const char* MissionCompleted = "//mission/completed";
    // Begins with the whole of "//mission/completed", so a handler on that path is also called for
    // this and for completed_gift_tapped, and must compare the URI if it wants completion alone.
    static constexpr const char* MissionCompletedGiftShown = "//mission/completed_gift_shown";
    static constexpr const char* MissionCompletedGiftTapped = "//mission/completed_gift_tapped";
    static constexpr const char* MissionSpunWon = "//mission/spun_won";
    // Only the start of the text is compared, so handlers on "//mission/spun_won" do not hear this
    // one.
    static constexpr const char* FreeSpunWon = "//mission/free_spun_won";
    static constexpr const char* CoinsExchangedWon = "//mission/coins_exchanged_won";

    // spin
    static constexpr const char* SpinTap = "//spin/tap";
    static constexpr const char* FirstSpinReward = "//spin/first_reward";

    // video
    static constexpr const char* VideoAdsCoinsGiven = "//video/ads_coins_given";
    // The three end_screen texts can be heard together on "//video/end_screen"; ads_coins_given is
    // left out of that.
    static constexpr const char* EndScreenVideoAdBtnShown = "//video/end_screen_btn_shown";
    static constexpr const char* EndScreenVideoAdBtnTapped = "//video/end_screen_btn_tapped";
    static constexpr const char* EndScreenVideoAdCompleted = "//video/end_screen_completed";

    // facebook
    static constexpr const char* HomeFacebookButtonTap = "//facebook/home_button_tap";
    static constexpr const char* HomePlayerHudTap = "//facebook/home_player_hud_tap";
    // Heard under "//facebook" and not under "//store", whatever the constant's name suggests.
    static constexpr const char* StoreFacebookButtonTap = "//facebook/store_button_tap";
    static constexpr const char* FacebookShareButtonTap = "//facebook/share_button_tap";
    static constexpr const char* FacebookConnectButtonTap = "//facebook/connect_button_tap";
    static constexpr const char* FacebookShareComplete = "//facebook/share_complete";
    static constexpr const char* FacebookShareFailed = "//facebook/share_failed";
    static constexpr const char* FacebookConnectSuccess = "//facebook/connect_success";
    static constexpr const char* FacebookConnectFailed = "//facebook/connect_failed";

    // rent
    static constexpr const char* RentPopupClosed = "//rent/popup_closed";
    static constexpr const char* RentPopupShown = "//rent/popup_shown";
    static constexpr const char* RentSuccess = "//rent/success";
    static constexpr const char* RentFail = "//rent/fail";
    // Like the store's Facebook button, this belongs to its own branch: handlers on "//store" do
    // not hear it, handlers on "//rent" do.
    static constexpr const char* StoreRentButtonTap = "//rent/store_button_tap";
};
