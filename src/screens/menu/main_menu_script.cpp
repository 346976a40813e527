/*
 * Runs the main menu while it is on screen. OnEnable connects the buttons and events, then either
 * stops at an update prompt or goes on to the refresh in SceneLoaded, the week's league results
 * and the out-of-date data check; OnDisable undoes the connections. A tap on Play goes from
 * PlayButtonOnTap to ConsumeKeyAndLoadGame, which spends a key and schedules LoadGame, with
 * isLoadingGame blocking a second tap in between. Feature buttons check their unlock level, then
 * open a view through the HUD or switch on a popup object. Managers are looked up at each use and
 * may be absent.
 */
#include "screens/menu/main_menu_script.h"

#include <functional>
#include <string>
#include <utility>

#include "analytics/analytics_events.h"
#include "analytics/game_analytics_event_tracker.h"
#include "config/data_manager.h"
#include "engine/game_object.h"
#include "engine/log.h"
#include "engine/scene.h"
#include "engine/ui/click_listener.h"
#include "engine/ui/label.h"
#include "engine/ui/sprite.h"
#include "entities/game_constants.h"
#include "framework/action_manager.h"
#include "framework/game_config.h"
#include "framework/game_manager.h"
#include "framework/utils.h"
#include "meta/bounty_manager.h"
#include "meta/kestrel_ranking_manager.h"
#include "meta/mission_data.h"
#include "meta/onboarding_manager.h"
#include "profile/daily_challenge_data.h"
#include "profile/player_data.h"
#include "profile/transaction_manager.h"
#include "race/avatar.h"
#include "race/game_scene.h"
#include "screens/progress/leaderboard_ranking_script.h"
#include "screens/shell/hud_manager.h"

namespace {
void SetActive(engine::GameObject* go, bool on) {
    if (go) go->SetActive(on);
}

// The event is tested before it is invoked, so a tap made with nothing attached to it passes
// quietly.
void NextStep() {
    if (auto& e = ZVActionManager::Onboarding::GotoNextStep) e.Invoke();
}

// A locked feature's alert, its unlock level in place of "{0}".
void Alert(const std::string& title, std::string message, int32_t level) {
    // Only the first "{0}" is replaced, and 3 is its length: "Drone unlocks at level {0}" with
    // level 5 becomes "Drone unlocks at level 5". A message without the mark is shown unchanged.
    if (const auto at = message.find("{0}"); at != std::string::npos) message.replace(at, 3, std::to_string(level));
    if (HUDManager* hud = HUDManager::Instance()) hud->ShowAlert(title, message);
}

void Show(ViewState view) {
    if (HUDManager* hud = HUDManager::Instance()) hud->ShowView(view, false);
}

// The type and name are static fields that LogUIOpened takes no arguments for, so they have to be
// set before the call.
void LogPopup(const std::string& name) {
    AnalyticsEvents::ui_type = AnalyticsEvents::UIType::Popup;
    AnalyticsEvents::ui_name = name;
    if (AnalyticsEvents* analytics = AnalyticsEvents::Instance()) analytics->LogUIOpened();
}

// Null until the data manager and its level config exist; callers test for it before they read an
// unlock level.
const PlayerLevelConfig* Levels() {
    const DataManager* data = DataManager::Instance();
    return data ? data->playerLevelConfig.get() : nullptr;
}

// Takes the DataManager check to run as a member pointer. Without a data manager the feature
// counts as locked, and as Levels() is null then too, the tap does nothing at all.
bool Unlocked(bool (DataManager::*gate)() const) {
    const DataManager* data = DataManager::Instance();
    return data && (data->*gate)();
}
}  // namespace

// Adds or removes the tap handlers from one table, so both directions cover the same objects.
// Handlers are registered with this view as owner, which lets removal work without keeping the
// functions. The avatars are optional and give a null entry, which the loop skips.
void MainMenuScript::Listen(bool on) {
    const std::pair<engine::GameObject*, std::function<void()>> buttons[] = {
        {PlayButton, [this] { PlayButtonOnTap(PlayButton); }},
        {UpgradesButton, [this] { UpgradesButtonOnTap(); }},
        {DronesButton, [this] { DronesButtonOnTap(); }},
        {SettingsButton, [this] { SettingsButtonOnTap(); }},
        {MissionsButton, [this] { MissionsButtonOnTap(); }},
        {AchievementsButton, [this] { AchievementsButtonOnTap(); }},
        {DailyGiftButton, [this] { DailyGiftButtonOnTap(); }},
        {PickupsShopButton, [this] { PickupsShopButtonOnTap(); }},
        {DailyChallengeButton, [this] { DailyChallengeButtonOnTap(); }},
        {ChestsButton, [this] { ChestsButtonOnTap(); }},
        {LeaderboardsButton, [this] { LeaderboardsButtonOnTap(); }},
        {PlayerAvatar ? PlayerAvatar->gameObject() : nullptr, [this] { PlayerAvatarOnTap(); }},
        {VehicleAvatar ? VehicleAvatar->gameObject() : nullptr, [this] { UpgradesButtonOnTap(); }},
    };
    for (const auto& [go, fn] : buttons) {
        if (!go) continue;
        if (on)  // fn = fn: clang 14 cannot capture a structured binding itself
            engine::ClickListener::Get(go)->onClick.Add(this, [fn = fn](engine::GameObject*) { fn(); });
        else if (auto* l = go->GetComponent<engine::ClickListener>())
            l->onClick.RemoveOwner(this);
    }
}

// Buttons and events are connected before the update checks, so they work even when one of those
// returns early. A required update is tested before an offered one, and either skips the rest of
// the method.
void MainMenuScript::OnEnable() {
    Listen(true);
    ZVActionManager::Scene::MainMenuSceneLoaded.Add(this, &MainMenuScript::SceneLoaded);
    ZVActionManager::PlayerDataEvents::DataOutOfSync.Add(this, &MainMenuScript::CheckPlayerDataOutSync);
    // A re-show inside the run's start delay (a tutorial, a view and Back) must not let a second
    // tap spend a second key.
    isLoadingGame = IsInvoking("LoadGame");

    HUDManager* hud = HUDManager::Instance();
    if (GameManager::IsForceUpdateAvailable) {
        if (hud) hud->ShowForceUpdate();
        return;
    }
    if (GameManager::IsSoftUpdateAvailable) {
        if (hud) hud->ShowSoftUpdate();
        return;
    }
    // One of the two managers is enough to refresh at once; otherwise the routine waits for the
    // first to appear and then runs the same refresh.
    if (ManagersExist())
        SceneLoaded();
    else
        StartRoutine("WaitForOnboarding", WaitForOnboarding());
    if (hud) hud->UpdateResources();

    KestrelRankingManager* rankings = KestrelRankingManager::Instance();
    // Once the settlement is queued (a busy queue may hold it), the week is not offered again.
    if (rankings && rankings->weeklyReset && !rankings->weeklySettling) {
        GameManager* gm = GameManager::Instance();
        // Offline, the player gets an alert instead of the results. This method leaves weeklyReset
        // as it is, so the results can be offered again the next time the menu shows.
        if (gm && gm->IsInternetAvailable) {
            if (rankingScript) {
                // The league and division are handed over before the popup is activated, so it
                // opens with them already set.
                rankingScript->SetRewardsAndInfo(PlayerData::LeagueIndex(), PlayerData::DivisionIndex());
                rankingScript->gameObject()->SetActive(true);
            }
        } else if (hud) {
            hud->ShowAlert("LEADERBOARD", "Requires Internet connection to claim reward");
        }
    }
    // DataOutOfSync is heard only while the menu is enabled; this direct call catches a flag
    // raised while it was hidden.
    CheckPlayerDataOutSync();
}

void MainMenuScript::OnDisable() {
    Listen(false);
    ZVActionManager::Scene::MainMenuSceneLoaded.Remove(this, &MainMenuScript::SceneLoaded);
    ZVActionManager::PlayerDataEvents::DataOutOfSync.Remove(this, &MainMenuScript::CheckPlayerDataOutSync);
}

bool MainMenuScript::ManagersExist() { return OnboardingManager::Instance() || GameManager::Instance(); }

engine::Routine MainMenuScript::WaitForOnboarding() {
    co_await engine::Until(&MainMenuScript::ManagersExist);
    SceneLoaded();
}

// Can run several times per showing, from OnEnable, the waiting routine or the MainMenuSceneLoaded
// event, so each step must bear repeating.
void MainMenuScript::SceneLoaded() {
    if (VehicleAvatar) {
        VehicleAvatar->InitWithCurrentVehicle();
        VehicleAvatar->ToggleCollider(true);
    }
    if (OnboardingManager* onboarding = OnboardingManager::Instance()) onboarding->Check();
    if (CanClaimDailyReward()) {
        SetActive(DailyGiftButton, true);
        if (DailyGiftTimer) DailyGiftTimer->SetText("DAILY GIFT");
    } else {
        SetActive(DailyGiftButton, false);
    }
    // Goals are set up only when there is no progress list yet; calling Init on every refresh
    // would touch a mission already under way.
    if (Unlocked(&DataManager::IsMissionsUnlocked) && PlayerData::CurrentMission().goalProgress.empty())
        PlayerData::CurrentMission().Init();
    if (PlayerLevel) PlayerLevel->SetText("LVL " + std::to_string(PlayerData::CurrentPlayerLevel()));
    UpdatePlayerAvatar();
    PlayerData::DailyChallengeData().UpdateDaily(true);
}

void MainMenuScript::CheckPlayerDataOutSync() {
    GameManager* gm = GameManager::Instance();
    HUDManager* hud = HUDManager::Instance();
    if (!gm || !gm->PlayerDataOutOfDate || !hud) return;
    // The dialog is answered later, so the callback looks the game manager up again instead of
    // holding the pointer tested above.
    hud->ShowConfirmDialog("Newer Data Found", "Newer data found on server. Reloading Game.", "Ok", "", [](bool ok) {
        if (!ok) return;
        if (GameManager* g = GameManager::Instance()) g->ReloadGame();
    });
}

// Claimable when the day after the last claimed one has a configured reward and the last claim's
// timestamp passes the next-day test. With day 3 claimed last, it looks for a reward with Day 4;
// if the list ends at 3, the result is false.
bool MainMenuScript::CanClaimDailyReward() const {
    if (!GameConfig::IsDailyRewardActive) return false;
    const DataManager* data = DataManager::Instance();
    const GameManager* gm = GameManager::Instance();
    if (!data || !gm) return false;
    const int32_t next = gm->DailyRewardLastClaimedDay() + 1;
    for (const auto& reward : data->DailyRewards)
        if (reward && reward->Day == next) return Utils::IsThisNextDay(gm->DailyRewardLastClaimedTimestamp());
    return false;
}

void MainMenuScript::UpdatePlayerAvatar() {
    if (PlayerAvatar) PlayerAvatar->spriteName = PlayerData::Avatar();
}

void MainMenuScript::PlayerAvatarOnTap() { SetActive(AvatarSelectionContainer, true); }

// The guard comes first, so a repeated tap neither hides the welcome step nor logs again. The
// level 2 event is logged only when the onboarding is not running.
void MainMenuScript::PlayButtonOnTap(engine::GameObject* /*go*/) {
    if (isLoadingGame) {
        Utils::LogError("Already started");
        return;
    }
    OnboardingManager* onboarding = OnboardingManager::Instance();
    if (onboarding && onboarding->IsRunning()) {
        onboarding->Hide(OnboardStep::Welcome);
    } else if (PlayerData::CurrentPlayerLevel() == 2) {
        if (AnalyticsEvents* analytics = AnalyticsEvents::Instance()) analytics->LogFTUEvent(12, "play_button_tapped");
    }
    ConsumeKeyAndLoadGame();
}

void MainMenuScript::ConsumeKeyAndLoadGame() {
    auto& wallet = PlayerData::ResourceHandler();
    HUDManager* hud = HUDManager::Instance();
    // Without a key nothing is spent and isLoadingGame stays false, so Play still works after the
    // dialog. Its Buy answer opens the keys shop but does not start the run.
    if (!wallet.CanSpend(ResourceType::keys, 1, false)) {
        if (hud)
            hud->ShowConfirmDialog("Insufficient Keys", "Requires 1 more", "Buy", "Cancel", [](bool buy) {
                if (!buy) return;
                if (HUDManager* h = HUDManager::Instance()) h->OpenKeysShop();
            });
        return;
    }
    isLoadingGame = true;
    {
        // the key spent and the next key's due time it starts reach the store in one write: a crash
        // between would keep the key spent and start its refill only at the next launch
        const Managers::TransactionManager::WriteGroup together(GameManager::TransactionManager());
        wallet.Spend(ResourceType::keys, 1);
        if (AnalyticsEvents* analytics = AnalyticsEvents::Instance())
            analytics->LogEconomyEvent(AnalyticsEvents::EconomyType::Sink, "gameplay", std::nullopt, std::nullopt,
                                       std::nullopt, 0, 0, 0);
        // Must stay inside this block: the group ends with the scope, and writes made by the
        // event's handlers after that would not join the key's.
        if (auto& e = ZVActionManager::PlayerDataEvents::KeyConsumed) e.Invoke();
    }
    if (hud) hud->AnimateScreenTransition();
    GameScene::Prepare();  // the run's pictures decode while the cover runs
    // The name must match the one OnEnable passes to IsInvoking, or the flag would be cleared
    // while a run is pending. The load follows 1.3 seconds after the key is spent.
    Invoke("LoadGame", kRunStartDelay, [this] { LoadGame(); });
}

void MainMenuScript::LoadGame() {
    engine::SceneManager::LoadSceneAsync(GameConstants::Scenes::GAME);
    TrackGameStartEvent();
}

void MainMenuScript::TrackGameStartEvent() {
    const std::string level = std::to_string(PlayerData::CurrentPlayerLevel());
    AnalyticsEvents* analytics = AnalyticsEvents::Instance();
    OnboardingManager* onboarding = OnboardingManager::Instance();
    // Missing managers fall back to plain values: without analytics the round is logged as "new",
    // and without onboarding as not the first time.
    GameAnalyticsEventTracker::LogRoundStarted(AnalyticsEvents::APP_NAME, level, "vs_bot",
                                               analytics && analytics->isRevived ? "retry" : "new", 1, 0, 0,
                                               onboarding && onboarding->isFirstTime(), 0, 0, 0, "", level, "");
}

// ---- feature buttons

void MainMenuScript::UpgradesButtonOnTap() {
    Show(ViewState::UpgradesMenu);
    NextStep();
}

// While locked, the tap ends in an alert, and the onboarding step does not advance; the missions
// button keeps the same order.
void MainMenuScript::DronesButtonOnTap() {
    if (!Unlocked(&DataManager::IsDronesUnlocked)) {
        if (const auto* l = Levels()) Alert("DRONES", "Drone unlocks at level {0}", l->DRONE_UNLOCK_LEVEL);
        return;
    }
    NextStep();
    Show(ViewState::DronesMenu);
}

void MainMenuScript::SettingsButtonOnTap() {
    SetActive(SettingsContainer, true);
    LogPopup("settings_in_menu");
}

void MainMenuScript::MissionsButtonOnTap() {
    if (!Unlocked(&DataManager::IsMissionsUnlocked)) {
        if (const auto* l = Levels()) Alert("MISSIONS", "Mission unlocks at level {0}", l->MISSION_UNLOCK_LEVEL);
        return;
    }
    NextStep();
    LogPopup("mission");
    SetActive(MissionsContainer, true);
}

void MainMenuScript::AchievementsButtonOnTap() {
    if (!Unlocked(&DataManager::IsAchievementUnlocked)) {
        if (const auto* l = Levels()) Alert("ACHIEVEMENTS", "Achievement unlocks at level {0}", l->ACHV_UNLOCK_LEVEL);
        return;
    }
    Show(ViewState::Achievement);
}

void MainMenuScript::DailyGiftButtonOnTap() {
    // The claim is tested again at the tap, because the label and visibility date from the last
    // refresh and the answer may have changed since. If nothing can be claimed, the tap leads to
    // the chests shop.
    if (CanClaimDailyReward())
        Show(ViewState::DailyRewards);
    else if (HUDManager* hud = HUDManager::Instance())
        hud->OpenChestsShop();
}

void MainMenuScript::PickupsShopButtonOnTap() { Show(ViewState::PickupsShop); }

void MainMenuScript::DailyChallengeButtonOnTap() {
    // The popup's type and name are set even for a locked tap, but the opening is logged only once
    // the container is active.
    AnalyticsEvents::ui_type = AnalyticsEvents::UIType::Popup;
    AnalyticsEvents::ui_name = "daily_challenge";
    const auto* l = Levels();
    if (!l || PlayerData::CurrentPlayerLevel() < l->DAILY_UNLOCK_LEVEL) {
        if (l) Alert("DAILY CHALLENGE", "Daily Challenge unlocks at level {0}", l->DAILY_UNLOCK_LEVEL);
        return;
    }
    NextStep();
    SetActive(DailyChallengeContainer, true);
    if (AnalyticsEvents* analytics = AnalyticsEvents::Instance()) analytics->LogUIOpened();
}

void MainMenuScript::ChestsButtonOnTap() {
    if (HUDManager* hud = HUDManager::Instance()) hud->OpenChestsShop();
}

void MainMenuScript::LeaderboardsButtonOnTap() {
    NextStep();
    if (!BountyManager::IsBountyUnlocked()) {
        if (const auto* l = Levels()) Alert("BOUNTY", "Bounty unlocks at level {0}", l->BOUNTY_UNLOCK_LEVEL);
        return;
    }
    Show(ViewState::Leaderboards);
}
