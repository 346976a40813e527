// The whole game from a first launch, headless, against the fake backend: the splash registers,
// the walk-through and its run, a second run with a revive and a level-up chest, a part upgraded
// in the garage, the missions opened, and back on the menu every queued record reaches the
// backend once.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "backend/kestrel_api.h"
#include "backend/kestrel_sync_manager.h"
#include "backend/login_manager.h"
#include "backend/www_request_executor.h"
#include "config/data_manager.h"
#include "config/player_level_config.h"
#include "engine/game_object.h"
#include "engine/main_thread_queue.h"
#include "engine/scene.h"
#include "engine/tween/tweener.h"
#include "engine/ui/button.h"
#include "entities/game_constants.h"
#include "entities/vehicle.h"
#include "framework/game_init.h"
#include "framework/game_manager.h"
#include "framework/local_store_key.h"
#include "framework/utils.h"
#include "meta/gacha_manager.h"
#include "meta/mission_data.h"
#include "meta/onboarding_manager.h"
#include "platform/clock.h"
#include "platform/services/services.h"
#include "platform/web_request.h"
#include "profile/player_data.h"
#include "profile/player_schema.h"
#include "profile/vehicle_data.h"
#include "race/app_data.h"
#include "race/avatar.h"
#include "race/entity_manager.h"
#include "race/game.h"
#include "race/spawner.h"
#include "screens/chests/case_reward_script.h"
#include "screens/chests/chest_animation_prefab_script.h"
#include "screens/chests/chest_reward_script.h"
#include "screens/garage/card_script.h"
#include "screens/garage/upgrades_menu_script.h"
#include "screens/menu/main_menu_script.h"
#include "screens/progress/missions_script.h"
#include "screens/run/in_game_ui_controller.h"
#include "screens/run/revive_popup.h"
#include "screens/shell/hud_manager.h"
#include "screens/shell/mission_goal_ui_element.h"
#include "support/fake_ads.h"
#include "support/fake_backend.h"
#include "support/fake_server.h"
#include "support/menu_fixture.h"

namespace zvtest {
namespace {

using URL = KestrelAPI::EndPoints::AnalyticsURL;

// What the scripted game relies on in the shipped data (checked against the loaded tables):
// missions open at level 2, and level 3 opens revives and grants a chest of its own.
constexpr int32_t kMissionLevel = 2;
constexpr int32_t kReviveLevel = 3;
constexpr int32_t kChestLevel = 3;
constexpr const char* kChestId = "CH_FREE_02";
// Levels 2 and 3 need 358 and then 532 experience, and one run never passes more than one
// level; the scripted runs into traffic (seed 12345) score some 380 to 740, so the walk-through's
// run reaches the missions and a run or two more the chest and the revive, used by the run after.
constexpr int kRunsToChest = 4;

class WholeGame : public MenuFixture {
  protected:
    void SetUp() override {
        MenuFixture::SetUp();
        ResetBackendStatics();
        ads = std::make_shared<RecordingRewardedVideoService>();
        platform::Services::SetAds(ads);
        platform::WebRequest::SetTransport(nullptr);  // the real client, to the local server
        ASSERT_TRUE(backend.Start());
        KestrelAPI::EndPoints::BASE_URL = backend.BaseUrl();
        // as in a headless run: each reply on the sixth frame after its request, so the frames
        // the game plays do not depend on how fast the machine answers
        engine::MainThreadQueue::SetAnswerFrames(6);
        // the first token runs out early, so the game has to log in again later
        backend.SetTokenExpiry(static_cast<int64_t>(kFixedNow) + 600);
    }
    void TearDown() override {
        engine::MainThreadQueue::SetAnswerFrames(0);
        engine_.reset();
        backend.Stop();
        KestrelAPI::EndPoints::BASE_URL = zv::settings::kBackendBaseUrl;
        AppData::ResetForTests();
        MenuFixture::TearDown();
        ResetBackendStatics();
    }
    static void ResetBackendStatics() {
        KestrelAPI::ResetForTests();
        LoginManager::ResetForTests();
        WWWRequestExecutor::ResetForTests();
    }

    std::string Scene() const { return engine_->activeSceneName(); }
    static MainMenuScript* menu() { return dynamic_cast<MainMenuScript*>(hud()->MainContainer); }
    static OnboardingManager& onboarding() { return *OnboardingManager::Instance(); }

    // Steps until done holds; false after `frames`.
    bool StepWhileNot(const std::function<bool()>& done, int frames) {
        for (int i = 0; i < frames && !done(); ++i) {
            Step();
            WatchUploadQueue();
        }
        return done();
    }
    // Steps frames until done holds or the real-time limit passes (the network is real).
    bool StepForNetwork(const std::function<bool()>& done, double realSeconds = 10) {
        return StepUntil(
            *engine_,
            [&] {
                WatchUploadQueue();
                return done();
            },
            realSeconds);
    }

    void WaitForMenu() {
        ASSERT_TRUE(StepWhileNot(
            [&] { return Scene() == GameConstants::Scenes::MAIN_MENU && hud() && hud()->started(); },
            60 * 20))
            << "still in " << Scene();
        StepUntilIdle();
        Step(5);
    }
    void WaitForRun() {
        ASSERT_TRUE(StepWhileNot(
            [&] {
                return Scene() == GameConstants::Scenes::GAME && Game::Instance() && Game::Instance()->avatar;
            },
            600));
    }

    // Every record that ever stood in the upload queue, by code, as its body shows it; a record is
    // known by its place in memory and its text, so a new one at a reused place still counts.
    void WatchUploadQueue() {
        KestrelSyncManager* q = KestrelSyncManager::Instance();
        if (!q) return;
        auto watch = [this](const std::string& code, const KestrelSyncTask& task) {
            const std::string text = platform::SerializeJSON(task.Data->ToDictionary());
            if (live_.insert({&task, code, text}).second) queued_[code].push_back(text);
        };
        for (const auto& [code, tasks] : q->KestrelSyncTasks)
            for (const auto& task : tasks) watch(code, *task);
        for (const auto& [day, tasks] : q->ActivityTasks)
            for (const auto& task : tasks) watch(URL::ActivityAnalyticsCode, *task);
    }
    size_t QueueSize() const {
        const KestrelSyncManager* q = KestrelSyncManager::Instance();
        if (!q) return 0;
        size_t n = 0;
        for (const auto& [code, tasks] : q->KestrelSyncTasks) n += tasks.size();
        for (const auto& [day, tasks] : q->ActivityTasks) n += tasks.size();
        return n + q->RaceSyncTasks.size();
    }

    // The vehicle steered into the car ahead, the finger above the firing line; with `fire`, a
    // second finger holds in the firing zone. Until the run is over or the revive offer shows.
    void DriveIntoTraffic(bool fire) {
        engine::Vector2 finger = ScreenOf({0, 200});
        FingerDown(0, finger);
        if (fire) FingerDown(1, ScreenOf({0, -300}));
        InGameUIController* ui = InGameUIController::Instance();
        auto* revive = engine_->FindObjectOfType<UI::RevivePopup>();
        for (int i = 0; i < 60 * 120 && !ui->isOver && !(revive && revive->IsShown()); ++i) {
            if (const Entities::Vehicle* car = CarAhead()) {
                const float dx = car->transform().localPosition.x - avatar().transform().localPosition.x;
                finger.x += std::clamp(dx, -6.0f, 6.0f);
                FingerMove(0, finger);
            }
            Step();
            WatchUploadQueue();
        }
        FingerUp(0);
        if (fire) FingerUp(1);
        Step();
    }

    void StartRunFromMenu() {
        runLevel_ = PlayerData::CurrentPlayerLevel();
        ++runs_;
        TapAt(menu()->PlayButton);
        ASSERT_NO_FATAL_FAILURE(WaitForRun());
        Step(2);
        ASSERT_NO_FATAL_FAILURE(TapToStart());
    }
    // From a run that is over to the menu: continue, or the level-up popup's OPEN and, with a
    // level chest, the chest opened and its reward claimed.
    void LeaveResult() {
        InGameUIController* ui = InGameUIController::Instance();
        ASSERT_TRUE(StepWhileNot(
            [&] {
                return ui->openButtonTween->transform().localScale.x >= 0.99f || Shown(ui->unlockedPopup);
            },
            60 * 15))
            << "the result screen offers no way on";
        const AppData& results = *AppData::Instance();
        EXPECT_EQ(results.levelUp, PlayerData::CurrentPlayerLevel() > runLevel_);
        // the levels these runs reach have no chest but the one at kChestLevel
        const bool chestLevel = results.levelUp && PlayerData::CurrentPlayerLevel() == kChestLevel;
        EXPECT_EQ(results.item.has_value(), chestLevel) << "score " << results.lastGameScore;
        if (!Shown(ui->unlockedPopup)) {
            ASSERT_FALSE(results.levelUp);
            TapAt(ui->openButtonTween->gameObject());
            ASSERT_NO_FATAL_FAILURE(WaitForMenu());
            return;
        }
        Step(30);
        engine::Transform* openAt = ui->unlockedPopup->transform().Find("Window/OpenButton");
        ASSERT_NE(openAt, nullptr);
        TapAt(openAt->gameObject());
        if (results.item) {
            ChestRewardScript* chest = ui->chestRewardScript;
            ASSERT_TRUE(Shown(chest->gameObject()));
            Step(10);
            TapAt(chest->OpenButton);
            ASSERT_NE(chest->caseInstance(), nullptr);
            UI::CaseRewardScript* reveal =
                chest->caseInstance()->GetComponent<UI::ChestAnimationPrefabScript>()->RewardScript;
            ASSERT_TRUE(StepWhileNot([&] { return Shown(reveal->ContinueButton); }, 60 * 10))
                << "the case never opened";
            TapAt(reveal->ContinueButton);
            chestOpened_ = true;
        }
        ASSERT_NO_FATAL_FAILURE(WaitForMenu());
    }
    static PlayerLevelConfig& Levels() { return *DataManager::Instance()->playerLevelConfig; }
    static bool Shown(const engine::GameObject* go) { return go && go->activeInHierarchy(); }

    FakeBackend backend;
    std::shared_ptr<RecordingRewardedVideoService> ads;
    std::set<std::tuple<const void*, std::string, std::string>> live_;
    std::map<std::string, std::vector<std::string>> queued_;
    int32_t runLevel_ = 1;  // the level a run started at
    bool chestOpened_ = false;
    int64_t runs_ = 1;  // the walk-through's run and those started from the menu
};

TEST_F(WholeGame, AFirstLaunchPlaysThroughRunsLevelsUpAndSyncsEveryRecordOnce) {
    // ---- first launch: the splash checks the version, registers and opens the menu
    ASSERT_NO_FATAL_FAILURE(Boot(std::nullopt));
    ASSERT_TRUE(StepForNetwork([&] { return Scene() == GameConstants::Scenes::MAIN_MENU; }, 20))
        << "the splash never left";
    ASSERT_NO_FATAL_FAILURE(WaitForMenu());
    EXPECT_EQ(backend.Requests("GET", "/status/check/a").size(), 1u);
    ASSERT_TRUE(StepForNetwork([&] { return PlayerData::IsRegistered(); }));
    EXPECT_EQ(backend.Requests("POST", "/account/register").size(), 1u);
    EXPECT_TRUE(backend.HasAccount(Utils::DeviceId()));
    // the sign-in sends the profile
    // (the server records a request before answering it, so wait for what it stored)
    ASSERT_TRUE(StepForNetwork([&] { return backend.Profile().has_value(); }));
    EXPECT_FALSE(backend.Requests("POST", "/player/value").empty());
    EXPECT_EQ(Levels().MISSION_UNLOCK_LEVEL, kMissionLevel);
    EXPECT_EQ(Levels().REVIVE_UNLOCK_LEVEL, kReviveLevel);
    EXPECT_EQ(Levels().GetExpRequired(2), 358);
    EXPECT_EQ(Levels().GetExpRequired(3), 532);
    {
        bool specific = false;
        const auto chest = Managers::GachaManager::Instance()->GetLevelUpChest(kChestLevel, specific);
        ASSERT_TRUE(specific && chest);
        EXPECT_EQ(chest->Id, kChestId);
    }

    // ---- the walk-through: welcome, Play, hold to shoot, a swipe past both sides
    ASSERT_EQ(onboarding().CurrentStepRunning(), OnboardStep::Welcome);
    const int32_t keys = Wallet().CurrentKeys();
    ASSERT_GT(keys, 0);
    TapAt(menu()->PlayButton);
    EXPECT_EQ(Wallet().CurrentKeys(), keys - 1);
    ASSERT_NO_FATAL_FAILURE(WaitForRun());
    Step();
    ASSERT_TRUE(game().started);
    ASSERT_EQ(onboarding().CurrentStepRunning(), OnboardStep::TapShoot);
    FingerDown(0, ScreenOf({0, -300}));
    ASSERT_TRUE(
        StepWhileNot([&] { return onboarding().CurrentStepRunning() == OnboardStep::SwipeMove; }, 60));
    for (float x = 0; x <= 120 && onboarding().IsStepRunning(); x += 5) {
        FingerMove(0, ScreenOf({x, -300}));
        Step();
    }
    for (float x = 120; x >= -120 && onboarding().IsStepRunning(); x -= 5) {
        FingerMove(0, ScreenOf({x, -300}));
        Step();
    }
    FingerUp(0);
    Step();
    ASSERT_FALSE(onboarding().IsStepRunning());
    EXPECT_EQ(Store().GetStringOrDefault(LocalStoreKey::OnboardStep), "SwipeMove");
    EXPECT_TRUE(GameSpawner::Instance()->spawnEnabled);

    // ---- the walk-through's run goes on into the traffic; at level 1 a death ends it
    ASSERT_LT(PlayerData::CurrentPlayerLevel(), kReviveLevel);
    ASSERT_NO_FATAL_FAILURE(DriveIntoTraffic(true));
    ASSERT_TRUE(InGameUIController::Instance()->isOver) << "no revive offer below level " << kReviveLevel;
    const int64_t firstScore = AppData::Instance()->lastGameScore;
    EXPECT_GT(firstScore, 0);
    ASSERT_NO_FATAL_FAILURE(LeaveResult());
    EXPECT_EQ(PlayerData::GetSavedLongValue(Vireo::MiscellaneousSchema::HighScore), firstScore);
    ASSERT_EQ(PlayerData::CurrentPlayerLevel(), kMissionLevel) << "the first run scored " << firstScore;

    // ---- more runs, each started by a tap and ended by a death, until a result levels up into
    // the level chest
    for (int run = 2; PlayerData::CurrentPlayerLevel() < kChestLevel; ++run) {
        ASSERT_LE(run, kRunsToChest) << "the runs never reached level " << kChestLevel;
        ASSERT_NO_FATAL_FAILURE(StartRunFromMenu());
        ASSERT_NO_FATAL_FAILURE(DriveIntoTraffic(true));
        ASSERT_TRUE(InGameUIController::Instance()->isOver);
        ASSERT_NO_FATAL_FAILURE(LeaveResult());
    }
    EXPECT_TRUE(chestOpened_);

    // ---- the next run: a death, a revive by video, a death at the end
    ASSERT_GE(PlayerData::CurrentPlayerLevel(), kReviveLevel);
    ASSERT_NO_FATAL_FAILURE(StartRunFromMenu());
    ASSERT_NO_FATAL_FAILURE(DriveIntoTraffic(true));
    InGameUIController* ui = InGameUIController::Instance();
    auto* revive = engine_->FindObjectOfType<UI::RevivePopup>();
    ASSERT_NE(revive, nullptr);
    ASSERT_TRUE(revive->IsShown()) << "no revive offer at level " << PlayerData::CurrentPlayerLevel();
    ASSERT_FALSE(ui->isOver);
    ASSERT_TRUE(Shown(revive->AdsButton));
    StepSeconds(UI::RevivePopup::kOpenTime + 0.05);  // it opens by scaling up
    TapAt(revive->AdsButton);
    ASSERT_TRUE(StepWhileNot([&] { return !revive->IsShown(); }, 30));
    EXPECT_EQ(ads->Count("ShowRewardedVideo"), 1u);
    Step(60);
    EXPECT_FALSE(ui->isOver);
    ASSERT_NO_FATAL_FAILURE(DriveIntoTraffic(true));
    if (revive->IsShown()) StepWhileNot([&] { return ui->isOver; }, 60 * 5);  // the offer runs out
    ASSERT_TRUE(ui->isOver);
    ASSERT_NO_FATAL_FAILURE(LeaveResult());

    // ---- the garage: a part upgraded
    queue = GameManager::TransactionManager();
    RunQueue();
    TapAt(menu()->UpgradesButton);
    auto* garage = dynamic_cast<UI::UpgradesMenuScript*>(hud()->UpgradesContainer);
    ASSERT_TRUE(StepWhileNot([&] { return garage && !garage->UpgradesVehicles.empty(); }, 120));
    StepUntilIdle();
    Step(10);
    DataSchema::BaseData& armor = PlayerData::GetPlayerVehicleById(PlayerData::CurrentVehicleId())->Armor;
    const int32_t armorLevel = armor.CurrentLevel();
    TapAt(garage->ArmorCard->UpgradeButton);
    EXPECT_EQ(armor.CurrentLevel(), armorLevel + 1);
    RunQueue();
    Step(90);
    TapAt(hud()->BackButton);
    StepUntilIdle();
    Step(10);
    EXPECT_EQ(hud()->CurrentViewState(), ViewState::MainMenu);

    // ---- the missions: the current mission has started and shows its goals
    TapAt(menu()->MissionsButton);
    auto* missions = menu()->MissionsContainer->GetComponent<MissionsScript>();
    ASSERT_TRUE(Shown(missions->gameObject()));
    Step(10);
    EXPECT_FALSE(PlayerData::CurrentMission().currentMissionId.empty());
    EXPECT_LE(PlayerData::CurrentMission().activationTime, Utils::CurrentUTCTimestamp());
    EXPECT_TRUE(Shown(missions->goalElements[0]->gameObject()));
    TapAt(missions->CloseButton);
    Step(30);
    EXPECT_FALSE(Shown(missions->gameObject()));

    // ---- back on the menu: the token runs out, the game logs in again and the queue drains
    backend.SetTokenExpiry(static_cast<int64_t>(kFixedNow) + 100000);
    platform::Clock::Advance(900);
    ASSERT_TRUE(StepForNetwork([&] { return !backend.Requests("POST", "/account/login").empty(); }, 30))
        << "the game never logged in again";
    ASSERT_TRUE(StepForNetwork([&] { return QueueSize() == 0 && LoginManager::IsLoggedIn(); }, 30));
    StepSeconds(35);
    ASSERT_TRUE(StepForNetwork([&] { return QueueSize() == 0; }, 10));
    EXPECT_GE(backend.Requests("POST", "/player/value").size(), 2u);
    ASSERT_FALSE(queued_.empty());

    for (const auto& [code, path] : FakeBackend::UploadPaths()) {
        std::multiset<std::string> sent;
        for (const std::string& body : backend.Uploads(code))
            for (const auto& record : platform::JsonValue::parse(body))
                sent.insert(platform::SerializeJSON(record));
        if (code == URL::RaceAnalyticsCode) {
            // races are one record a day that counts them; every run is counted once
            int64_t races = 0;
            for (const std::string& record : sent) races += platform::JsonValue::parse(record).value("r", 0);
            EXPECT_EQ(races, runs_);
            continue;
        }
        const auto& records = queued_[code];
        EXPECT_EQ(sent, std::multiset<std::string>(records.begin(), records.end())) << "code " << code;
    }
    // what the game did shows in the records: its levels, a revive, the chest and the part
    for (const char* code : {URL::LevelAnalyticsCode, URL::ReviveAnalyticsCode, URL::GachaAnalyticsCode,
                             URL::VehiclePartAnalyticsCode})
        EXPECT_FALSE(queued_[code].empty()) << "code " << code;
    EXPECT_EQ(Scene(), GameConstants::Scenes::MAIN_MENU);
}

}  // namespace
}  // namespace zvtest
