// Names of the platform's local-store keys; most are defined for the platform and read by nothing.
#pragma once

#include <string>
#include <vector>

// Gives the text of each store key a name, so that code which writes a value and code which reads
// it agree on the entry. The single keys are compile-time literals, while the lists are vectors
// built during static initialisation, so another file's static initialiser must not count on them
// being filled. The text, not the constant's name, identifies an entry: renaming a constant is
// harmless to stored data, but changing its text leaves existing values under the old key.
class LocalStorageKeys {
public:
    // read by the store and the analytics tracker
    static inline const std::vector<std::string> IMPORTANT_KEYS{};  // keys covered by "hash_key"
    static constexpr const char* HASH_KEY = "hash_key";
    static constexpr const char* FB_CACHE_CLEARED_TIMESTAMP = "fb_cache_cleared_timestamp";
    // DeserializeData skips entries with these keys, so a migration does not carry these account
    // and token values over. The texts are repeated in FACEBOOK_USER_ID, FACEBOOK_ACCESS_TOKEN and
    // PUSH_NOTIFICATION_TOKEN below and have to be changed in both places.
    static inline const std::vector<std::string> MIGRATION_KEYS_TO_IGNORE{"facebook_user_id", "facebook_access_token",
                                                                          "push_notification_token"};

    // read by nothing
    static constexpr const char* PLAYER_ID = "player_id";
    static constexpr const char* PLAYER_NAME = "player_name";
    static constexpr const char* PLAYER_SCORE = "player_score";
    static constexpr const char* IS_BG_MUSIC_ON = "IS_BG_MUSIC_ON";
    // Not the same entry as IsSoundFXOnKey below, whose text is "IsSoundFXOn"; a value set under
    // one is not seen under the other.
    static constexpr const char* IS_SOUND_FX_ON = "IS_SOUND_FX_ON";
    static constexpr const char* IS_DETAILED_STATS_ENABLED = "detailed_stats";
    static constexpr const char* APNS_TOKEN = "apns_token";
    static constexpr const char* GCM_TOKEN = "gcm_token";
    static constexpr const char* ADP_TOKEN = "adp_token";
    static constexpr const char* PUSH_NOTIF_SHOWN = "userPushPermissionShownKey";
    static constexpr const char* PlayerObjectKey = "PlayerObjectKey";
    static constexpr const char* PlayerFacebookId = "PlayerFacebookIdKey";
    static constexpr const char* PlayerFacebookToken = "PlayerFacebookTokenKey";
    static constexpr const char* PlayerPushNotification = "PlayerPushNotificationKey";
    static constexpr const char* InstalledDate = "InstalledDate";
    static constexpr const char* LastAppVersion = "LastAppVersion";
    // The spelling differs between name and text: the stored key is "IsFirstTimeKey".
    static constexpr const char* IsFistTime = "IsFirstTimeKey";
    static constexpr const char* IsRegistered = "IsRegisteredKey";
    static constexpr const char* IsLogged = "IsLoggedKey";
    static constexpr const char* LastClearedCacheTimeKey = "LastClearedCacheTimeKey";
    // A separate entry from InstalledDate above, whose text lacks the "Key" ending.
    static constexpr const char* INSTALLED_DATE = "InstalledDateKey";
    static constexpr const char* IsSoundOnKey = "IsSoundOn";
    static constexpr const char* IsSoundFXOnKey = "IsSoundFXOn";
    static constexpr const char* IsBatterySaverModeOn = "IsBatterySaverModeOn";
    static constexpr const char* IsGraphicsSettingsHighKey = "IsGraphicsSettingsHigh";
    // Holds the texts of PlayerFacebookId, PlayerFacebookToken and PlayerPushNotification.
    // DeserializeData does not consult this list but the upper-case one above, so a key added only
    // here is still migrated.
    static inline const std::vector<std::string> MigrationKeysToIgnore{"PlayerFacebookIdKey", "PlayerFacebookTokenKey",
                                                                       "PlayerPushNotificationKey"};
    static constexpr const char* PUSH_NOTIFICATION_TOKEN = "push_notification_token";
    static constexpr const char* COUNTRY_CODE = "country_code";
    static constexpr const char* HAVE_ASKED_PERMISSION_FOR_APNS_POPUP = "hv_askd_pmsn_fr_apns";
    static constexpr const char* HAVE_ASKED_PERMISSION_FOR_APNS_POPUP_ON_REGISTER = "hv_askd_pmsn_fr_apns_on_rgstr";
    static constexpr const char* USER_PERMITTED_PUSH_NOTIFICATIONS = "usr_prmtd_notif";
    static constexpr const char* GLOBAL_LOCALISATION_FLAG = "lcs";
    static constexpr const char* AUTO_LANGUAGE_DETECTION_FLAG = "adl";
    static constexpr const char* USER_SELECTED_LANGUAGE_CODE = "USER_SELECTED_LANGUAGE_CODE";
    static constexpr const char* GAME_CENETER_IGNORE = "game_center_ignore";
    static constexpr const char* GAME_CENTER_ID = "game_center_id";
    static constexpr const char* GAMECENTER_WAIT_FOR_CALLBACK = "gamecenter_callback";
    static constexpr const char* GOOGLE_PLAY_ID = "google_play_id";
    static constexpr const char* IS_KEY_CHAIN_ACCESSIBLE = "keychain";
    static constexpr const char* IS_GAMEHUB_CONNECTED = "is_gamehub_connected";
    // The braces are part of the literal, and nothing in the constant fills them in. Code has to
    // replace "{0}" itself to get a separate key for each popup; used as it stands, the text names
    // one single entry.
    static constexpr const char* PERMISSION_POPUP_KEY = "permission_popup_key{0}";
    static constexpr const char* HasClaimedTutorialReward = "HasClaimedTutorialReward";
    static constexpr const char* GROUPID = "group_id";
    static constexpr const char* FACEBOOK_USER_ID = "facebook_user_id";
    static constexpr const char* FACEBOOK_ACCESS_TOKEN = "facebook_access_token";
    static constexpr const char* FACEBOOK_WAIT_FOR_CALLBACK = "facebook_callback";
    static constexpr const char* COINS_KEY = "coins";
    static constexpr const char* SCORE_KEY = "score";
    static constexpr const char* NAME_KEY = "name";
    static constexpr const char* PHONE_KEY = "phone";
    static constexpr const char* EMAIL = "email";
    static constexpr const char* LEADERBOARD_SYNC_DATA = "leaderboard_sync";
    // Despite the names, this text and the next have no placeholder, unlike PERMISSION_POPUP_KEY,
    // so a replacement of "{0}" would leave them unchanged.
    static constexpr const char* IS_CHARACTER_PURCHASED_FORMAT = "is_char_purchased";
    static constexpr const char* LAST_SELECTED_CHARACTER_COLOUR_FORMAT = "last_char_col";
};
