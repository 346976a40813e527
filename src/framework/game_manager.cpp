/*
 * Runs the application-wide start and keeps state that outlasts a scene. Awake publishes the
 * instance and adds the transaction manager a frame later; the start sequence waits for it before
 * it records the launch, sets up push messages and begins the endless connectivity probe.
 * Separately, the event that the managers are ready leads to ManagersLoaded, which pays what is
 * still owed and then ends the first-run state. The chest and reward timers live in the local
 * store, not in members, so each getter reads them there and each setter saves at once.
 */
#include "framework/game_manager.h"

#include "analytics/analytics_events.h"
#include "engine/game_object.h"
#include "engine/scene.h"
#include "framework/action_manager.h"
#include "framework/local_storage.h"
#include "framework/local_store_key.h"
#include "framework/utils.h"
#include "meta/bounty_manager.h"
#include "meta/onboarding_manager.h"
#include "platform/numbers.h"
#include "platform/save_worker.h"
#include "platform/services/push_notification_service.h"
#include "platform/services/services.h"
#include "platform/web_request.h"
#include "profile/player_data.h"
#include "profile/player_schema.h"
#include "profile/transaction_manager.h"
#include "zv_settings.h"

namespace {
LocalStorage& GameStore() { return LocalStorage::GetLocalStorage(AnalyticsEvents::APP_NAME); }
constexpr const char* kOutOfDate = "//player/out_of_date";
}  // namespace

// Null without an instance, and also between Awake and the moment AddManagers has added the
// component, so callers must check.
Managers::TransactionManager* GameManager::TransactionManager() {
    return _instance ? _instance->transactionManager : nullptr;
}

std::string GameManager::ZV_CONFIG_TEST() { return zv::settings::kConfigKey; }

void GameManager::ResetForTests() {
    _instance = nullptr;
    IsForceUpdateAvailable = false;
    IsSoftUpdateAvailable = false;
    ProbeUrl = zv::settings::kProbeUrl;
}

void GameManager::Awake() {
    _instance = this;
    StartRoutine(AddManagers());
}

void GameManager::OnDestroy() {
    // A later instance may have taken the pointer over in its Awake; destroying the older one must
    // not clear it.
    if (_instance == this) _instance = nullptr;
}

engine::Routine GameManager::AddManagers() {
    co_await engine::NextFrame();
    transactionManager = gameObject()->AddComponent<Managers::TransactionManager>();
}

void GameManager::OnApplicationPause(bool paused) {
    if (paused) platform::SaveWorker::Shared().FlushAll();  // the system may end a paused game unasked
}

void GameManager::OnApplicationQuit() { platform::SaveWorker::Shared().FlushAll(); }

void GameManager::OnEnable() {
    // Must be true before ManagersLoaded runs: SetIsFirstRun(false) raises its event only on a
    // change from true. Enabling the object again sets it again.
    _isFirstRun = true;
    ZVActionManager::GameInit::OnManagersInitComplete.Add(this, &GameManager::ManagersLoaded);
    MessageBroker::Subscribe(kOutOfDate, this, &GameManager::HandlePlayerDataOutOfDate);
}

void GameManager::OnDisable() {
    // Removal matches owner and method, so these must be the same pairs OnEnable added; a handler
    // left behind would run twice after the next enable.
    ZVActionManager::GameInit::OnManagersInitComplete.Remove(this, &GameManager::ManagersLoaded);
    MessageBroker::UnSubscribe(kOutOfDate, this, &GameManager::HandlePlayerDataOutOfDate);
}

void GameManager::Start() { StartRoutine(StartSequence()); }

engine::Routine GameManager::StartSequence() {
    while (!transactionManager) co_await engine::NextFrame();
    RecordLaunch();
    InitializeOneSignal();
    StartRoutine("ConnectivityProbe", ConnectivityProbe());
}

// Launch count, first launch, versions and the drone tutorial flags, written in queue order.
void GameManager::RecordLaunch() {
    using Misc = Vireo::MiscellaneousSchema;
    const int32_t launches = PlayerData::GetSavedIntValue(Misc::LaunchCount);
    int64_t firstLaunch = PlayerData::GetSavedLongValue(Misc::FirstLaunchTime);
    // Zero counts as not recorded yet. Once a time is stored, later launches write the same one
    // back.
    if (firstLaunch == 0) firstLaunch = Utils::CurrentUTCTimestamp();
    std::string firstVersion = PlayerData::GetSavedStringValue(Misc::FirstVersion).value_or("");
    if (firstVersion.empty()) firstVersion = Utils::AppVersion();
    const bool left = PlayerData::GetSavedBoolValue(Misc::LeftDroneTutorial);
    const bool right = PlayerData::GetSavedBoolValue(Misc::RightDroneTutorial);

    PlayerData::SaveData(Misc::LaunchCount, launches + 1, false);
    PlayerData::SaveData(Misc::FirstLaunchTime, firstLaunch, false);
    PlayerData::SaveData(Misc::FirstVersion, firstVersion, true);
    // Overwritten at each launch, unlike the first version: a profile begun on 1.2 and started on
    // 1.3 keeps 1.2 as first and gets 1.3 as current.
    PlayerData::SaveData(Misc::CurrentVersion, Utils::AppVersion(), true);
    PlayerData::SaveData(Misc::LeftDroneTutorial, left, true);
    PlayerData::SaveData(Misc::RightDroneTutorial, right, true);
}

engine::Routine GameManager::ConnectivityProbe() {
    // one request sent again and again: a frame that sends or hears the probe allocates nothing
    std::shared_ptr<platform::WebRequest> request;
    for (;;) {
        // A changed ProbeUrl is noticed here, at the start of the next round, and gets a request
        // of its own with the time-out set again.
        if (!request || request->url() != ProbeUrl) {
            request = platform::WebRequest::Create(ProbeUrl, "GET");
            request->SetTimeout(kProbeTimeoutSeconds);
        }
        co_await request->SendAgain();
        // Online needs a real answer: an HTTP error or a response code of 0 counts as offline,
        // just as a network error does.
        IsInternetAvailable = !request->isNetworkError() && !request->isHttpError() && request->responseCode() != 0;
        // The wait begins when the request ends, so a request that takes 3 seconds puts 13 seconds
        // between two sends.
        co_await engine::Seconds(kProbeInterval);
    }
}

bool GameManager::IsGameRunning() { return engine::SceneManager::ActiveSceneName() == "GameScene"; }

void GameManager::ReloadGame() {
    PlayerDataOutOfDate = false;
    // The profile is initialised again before the menu scene is requested, so that the menu does
    // not start from the outdated data.
    PlayerData::Init();
    if (OnboardingManager* onboarding = OnboardingManager::Instance()) onboarding->MarkAsFinished();
    engine::SceneManager::LoadSceneAsync("MainMenuScene");
}

void GameManager::SetIsFirstRun(bool value) {
    if (_isFirstRun && !value) {
        // Raised before the flag is stored, so handlers that ask IsFirstRun still get true.
        if (auto& e = ZVActionManager::Scene::MainMenuSceneLoaded) e.Invoke();
    }
    _isFirstRun = value;
}

void GameManager::ManagersLoaded() {
    // grants whose state was saved but whose payment was not, when the last session ended early
    PlayerData::PayPendingGrants();
    if (BountyManager* bounties = BountyManager::Instance()) bounties->PayReadyEntries();
    // Comes last, so listeners of MainMenuSceneLoaded run after both payment calls have returned.
    SetIsFirstRun(false);
}

int64_t GameManager::FreeChestClaimTimestamp() const {
    return GameStore().GetLongOrDefault(LocalStoreKey::FreeChestClaimTimestamp);
}

void GameManager::SetFreeChestClaimTimestamp(int64_t value) {
    GameStore().SetLong(LocalStoreKey::FreeChestClaimTimestamp, value);
    GameStore().Save();
}

int32_t GameManager::FreeChestClaimTimeRemainingInSeconds() const {
    const int64_t claimed = FreeChestClaimTimestamp();
    // Zero means no claim is stored, so there is nothing to wait for.
    if (claimed == 0) return 0;
    const double remaining =
        static_cast<double>(claimed + FreeChestGenerationTimeInSeconds) - static_cast<double>(Utils::CurrentUTCTimestamp());
    // Claimed at 1000000 and asked at 1010000, this is 1014400 - 1010000 = 4400 seconds. At
    // 1020000 it is -5600, which the next line turns into 0.
    const int32_t rounded = platform::RoundToInt32(remaining);
    return rounded > 0 ? rounded : 0;
}

int32_t GameManager::FreeChestFreeVideoCount() const {
    return GameStore().GetIntOrDefault(LocalStoreKey::FreeChestFreeVideoCount);
}

void GameManager::SetFreeChestFreeVideoCount(int32_t value) {
    GameStore().SetInt(LocalStoreKey::FreeChestFreeVideoCount, value);
    GameStore().Save();
}

int32_t GameManager::DailyRewardLastClaimedDay() const {
    return GameStore().GetIntOrDefault(LocalStoreKey::DailyRewardLastClaimedDay);
}

void GameManager::SetDailyRewardLastClaimedDay(int32_t value) {
    GameStore().SetInt(LocalStoreKey::DailyRewardLastClaimedDay, value);
    GameStore().Save();
}

int64_t GameManager::DailyRewardLastClaimedTimestamp() const {
    return GameStore().GetLongOrDefault(LocalStoreKey::DailyRewardLastClaimedTimestamp);
}

void GameManager::SetDailyRewardLastClaimedTimestamp(int64_t value) {
    GameStore().SetLong(LocalStoreKey::DailyRewardLastClaimedTimestamp, value);
    GameStore().Save();
}

int32_t GameManager::DailyRewardCurrentDay() const {
    const int64_t claimed = DailyRewardLastClaimedTimestamp();
    if (claimed == 0) return 1;
    const double days = static_cast<double>(Utils::CurrentUTCTimestamp() - claimed) / 86400.0;
    // Counts elapsed time since the claim, not calendar days, and rounds to the nearest day: 30
    // hours are 1.25 and give 1, 40 hours are about 1.67 and give 2. Soon after a claim the result
    // is 0, while a profile without a claim gets 1 above.
    return platform::RoundToInt32(days);
}

void GameManager::SetDailyRewardClaimed(int32_t day) {
    // The day and the time are stored together, so that DailyRewardCurrentDay counts from this
    // claim.
    SetDailyRewardLastClaimedDay(day);
    SetDailyRewardLastClaimedTimestamp(Utils::CurrentUTCTimestamp());
}

void GameManager::HandlePlayerDataOutOfDate(const std::string&, const MessageParameters*) {
    Utils::Log("GameManager. Received Player data out of date message. About to show popup.");
    // Set before the event, so its handlers already see the flag; it stays set until ReloadGame.
    PlayerDataOutOfDate = true;
    if (auto& e = ZVActionManager::PlayerDataEvents::DataOutOfSync) e.Invoke();
}

void GameManager::InitializeOneSignal() {
    auto push = platform::Services::Push();
    if (!push) return;
    // The service may call back after this manager is destroyed, so the callback holds a handle
    // instead of the bare pointer and does nothing when that yields null.
    engine::Handle<GameManager> self(this);
    push->Init(zv::settings::kPushAppId, [self](const platform::NotificationOpenedResult& result) {
        if (auto* me = self.get()) me->HandleNotificationOpened(result);
    });
    push->SetInFocusDisplaying(platform::InFocusDisplaying::Notification);
}

void GameManager::HandleNotificationOpened(const platform::NotificationOpenedResult&) {
    // The result is not looked at: opening any notification marks the session source the same way.
    AnalyticsEvents::session_src = "push_notif";
    Utils::Log("Onesignal notification handler");
}
