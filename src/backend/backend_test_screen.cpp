/*
 * Builds a screen of buttons for trying out backend calls and sync tasks with sample values.
 * RegisterContent supplies the button template and the scene; when the scene's tester starts, it
 * lists its tests by label, and PopulateButtons makes a button from the template for each entry
 * and hands it the action that calls the matching test. RegisterContent has to come before the
 * scene is loaded, and the tester's grid has to be set by the time Start runs, or no buttons
 * appear.
 */
#include "backend/backend_test_screen.h"

#include "backend/kestrel_api.h"
#include "backend/kestrel_sync_manager.h"
#include "engine/game_object.h"
#include "engine/scene.h"
#include "engine/templates.h"
#include "engine/ui/button.h"
#include "engine/ui/grid.h"
#include "engine/ui/label.h"
#include "framework/utils.h"
#include "profile/player_data.h"

// Called on a freshly made button. A missing label or Button is passed over: the first leaves it
// without text, the second without a click.
void AnalyticsButton::Set(const std::string& label, std::function<void()> action) {
    label_ = label;
    action_ = std::move(action);
    if (auto* text = gameObject()->GetComponentInChildren<engine::Label>(true)) text->SetPlainText(label);
    if (auto* button = gameObject()->GetComponent<engine::Button>()) button->onClick.Add(this, [this] { Tap(); });
}

void KestrelAPITester::Start() {
    // Binds a member function to this tester, so the list is only usable while the tester lives.
    // The order of the calls is the order the buttons are made in.
    const auto add = [this](const char* label, void (KestrelAPITester::*test)()) {
        analyticsMethods.emplace_back(label, [this, test] { (this->*test)(); });
    };
    add("Register", &KestrelAPITester::RegisterTest);
    add("Login", &KestrelAPITester::LoginTest);
    add("Player Get", &KestrelAPITester::PlayerGetTest);
    add("Player Set", &KestrelAPITester::PlayerSetTest);
    add("Achievement", &KestrelAPITester::AchievementTest);
    add("AdAnalytics", &KestrelAPITester::AdAnalyticsTest);
    add("DailyChallenge", &KestrelAPITester::DailyChallengeTest);
    add("DroneUpgrade", &KestrelAPITester::DroneUpgradeTest);
    add("DroneEvolution", &KestrelAPITester::DroneEvolutionTest);
    add("GachaAnalytics", &KestrelAPITester::GachaTest);
    add("LevelUp", &KestrelAPITester::LevelUpTest);
    add("Mission", &KestrelAPITester::MissionTest);
    add("CoinsGained", &KestrelAPITester::CoinsGainedTest);
    add("CoinsSpent", &KestrelAPITester::CoinsSpentTest);
    add("GemsGaines", &KestrelAPITester::GemsGainedTest);
    add("GemsSpent", &KestrelAPITester::GemsSpentTest);
    add("Revive", &KestrelAPITester::ReviveTest);
    add("Race", &KestrelAPITester::RaceTest);
    add("DailyReward", &KestrelAPITester::DailyRewardTest);
    add("Vehicle", &KestrelAPITester::VehicleTest);
    PopulateButtons();
}

void KestrelAPITester::PopulateButtons() {
    if (!grid) return;
    for (const auto& [label, action] : analyticsMethods) {
        engine::GameObject* go = engine::Instantiate(analyticsButtonTemplate, grid->gameObject());
        if (!go) continue;
        // Set after parenting, so the button's local scale and place do not depend on what the
        // template or the parent brought along.
        go->transform().localScale = engine::Vector3::one();
        go->transform().localPosition = {};
        if (auto* button = go->GetComponent<AnalyticsButton>()) button->Set(label, action);
    }
    // Once, after the loop, so that the layout takes in every button made above.
    grid->Reposition();
}

namespace {
// Handlers log the nickname and failures only; the token never reaches the log.
KestrelAPI::LoginSuccess OnSignedIn() {
    // The unnamed first argument cannot slip into the log text. Registering and logging in share
    // these handlers; the line each test logs beforehand tells them apart.
    return [](const std::string&, const std::string& nickname) {
        Utils::Log("PlayerRegister Callback. nickname: " + nickname);
    };
}
KestrelAPI::Failure OnSignInFailed() {
    return [](int32_t code, const std::string& reason) {
        Utils::Log("PlayerRegister callback. Failure code: " + std::to_string(code) + " Reason: " + reason);
    };
}
std::optional<SyncDrone> TestDrone() {
    // The lookup is a hook that may be unset; that is logged here, while a lookup that finds no
    // drone just returns none. Either way the drone tests queue nothing.
    if (SyncProfile::GetPlayerDroneById) return SyncProfile::GetPlayerDroneById(1);
    Utils::Log("No drone configuration for the drone test");
    return std::nullopt;
}
}  // namespace

void KestrelAPITester::RegisterTest() {
    Utils::Log("RegisterTest");
    if (KestrelAPI* api = KestrelAPI::Instance()) api->PlayerRegister(OnSignedIn(), OnSignInFailed());
}
void KestrelAPITester::LoginTest() {
    Utils::Log("LoginTest");
    if (KestrelAPI* api = KestrelAPI::Instance()) api->PlayerLogin(OnSignedIn(), OnSignInFailed());
}
void KestrelAPITester::PlayerGetTest() {
    Utils::Log("PlayerGetTest");
    if (KestrelAPI* api = KestrelAPI::Instance()) api->PlayerGet([] {}, [](int32_t, const std::string&) {});
}
void KestrelAPITester::PlayerSetTest() {
    Utils::Log("PlayerSetTest");
    KestrelAPI* api = KestrelAPI::Instance();
    const std::optional<platform::JsonDict> profile = PlayerData::ToDictionary();
    // The profile is turned into a dictionary first; without it, or without an API instance,
    // nothing is sent.
    if (!api || !profile) return;
    api->PlayerSet(
        *profile, [](int64_t uts) { Utils::Log("uts: " + std::to_string(uts)); },
        [](int32_t code, const std::string& reason) {
            Utils::Log("Player data set failure code: " + std::to_string(code) + " reason: " + reason);
        });
}
void KestrelAPITester::AchievementTest() {
    Utils::Log("AchievementTest");
    // Two things can be absent: the hook itself, tested first because calling an empty one would
    // fail, and the achievement it looks up.
    if (!SyncProfile::GetAchievementById) return;
    if (const std::optional<SyncAchievement> achievement = SyncProfile::GetAchievementById("achv-score"))
        KestrelSyncManager::AddAchievementSyncTask(*achievement);
}
void KestrelAPITester::AdAnalyticsTest() {
    Utils::Log("AdAnalyticsTest");
    KestrelSyncManager::AddAdSyncTask(AdEventSource::EpicChest2x);
}
void KestrelAPITester::DailyChallengeTest() {
    Utils::Log("DailyChallengeTest");
    KestrelSyncManager::AddDailyChallengeSyncTask(1);
}
void KestrelAPITester::DroneUpgradeTest() {
    Utils::Log("DroneUpgradeTest");
    if (const auto drone = TestDrone())
        KestrelSyncManager::AddDroneSyncTask(*drone, DroneAction::Upgrade, DroneActionMethod::Coins, 200);
}
void KestrelAPITester::DroneEvolutionTest() {
    Utils::Log("DroneEvolutionTest");
    if (const auto drone = TestDrone())
        KestrelSyncManager::AddDroneSyncTask(*drone, DroneAction::Evolution, DroneActionMethod::Gems, 200);
}
void KestrelAPITester::GachaTest() {
    Utils::Log("GachaTest");
    KestrelSyncManager::AddGachaSyncTask(ChestType::epic, CaseRewardType::ArmorPart, 10, GachaChestSource::LevelUp);
}
void KestrelAPITester::LevelUpTest() {
    Utils::Log("LevelUpTest");
    // The level, the time and the vehicle are read at the moment of the test; the numbers between
    // are fixed samples.
    KestrelSyncManager::AddLevelSyncTask(PlayerData::CurrentPlayerLevel(), 100, 300, 300000, 540809, 100, 3400, 400,
                                         4000, 12, 240, Utils::CurrentUTCTimestamp(), SyncProfile::Vehicle());
}
void KestrelAPITester::MissionTest() {
    Utils::Log("MissionTest");
    using G = MissionGoalProgressState;
    // Three goals, each a state followed by a number, then a time 1000 timestamp units before now.
    KestrelSyncManager::AddMissionSyncTask(1, MissionState::Complete, G::Complete, 1, G::Complete, 1, G::Complete, 1,
                                           Utils::CurrentUTCTimestamp() - 1000);
}
void KestrelAPITester::CoinsGainedTest() {
    Utils::Log("CoinsGainedTest");
    KestrelSyncManager::AddItemSyncTask(ResourceChangeReason::CoinsSourceLevelUp, 100);
}
void KestrelAPITester::CoinsSpentTest() {
    Utils::Log("CoinsSpentTest");
    // Gains and spendings share this call and both pass positive amounts: 150 spent goes in as
    // 150, not -150, and the reason alone tells the direction.
    KestrelSyncManager::AddItemSyncTask(ResourceChangeReason::CoinsSinkArmorUpgrade, 150);
}
void KestrelAPITester::GemsGainedTest() {
    Utils::Log("GemsGainedTest");
    KestrelSyncManager::AddItemSyncTask(ResourceChangeReason::GemsSourceInAppPurchase, 200);
}
void KestrelAPITester::GemsSpentTest() {
    Utils::Log("GemsSpentTest");
    KestrelSyncManager::AddItemSyncTask(ResourceChangeReason::GemsSinkDroneEvolution, 200);
}
void KestrelAPITester::ReviveTest() {
    Utils::Log("ReviveTest");
    KestrelSyncManager::AddReviveSyncTask(ReviveMethod::Ad, 1);
}
void KestrelAPITester::RaceTest() { Utils::Log("RaceTest"); }
void KestrelAPITester::DailyRewardTest() {
    Utils::Log("DailyRewardTest");
    KestrelSyncManager::AddDailyRewardSyncTask(DailyRewardType::ArmorPart, 10, 2);
}
void KestrelAPITester::VehicleTest() {
    Utils::Log("VehicleTest");
    KestrelSyncManager::AddVehicleSyncTask(SyncProfile::Vehicle());
}

void KestrelAPITester::RegisterContent() {
    // The root carries both components that PopulateButtons and Set look up on the button itself;
    // the label sits on a child, where Set searches for it.
    engine::Templates::Register(kButtonTemplate, [](engine::GameObject& root) {
        root.AddComponent<engine::Button>();
        root.AddComponent<AnalyticsButton>();
        engine::GameObject* text = engine::GameObject::Create("Label");
        text->SetParent(&root, false);
        text->AddComponent<engine::Label>();
    });
    engine::SceneRegistry::Register(kSceneName, [] {
        engine::GameObject* screen = engine::GameObject::Create("KestrelAPITester");
        engine::GameObject* gridObject = engine::GameObject::Create("Grid");
        gridObject->SetParent(screen, false);
        auto* tester = screen->AddComponent<KestrelAPITester>();
        // Filled in after AddComponent returns, so Start must not have run yet: it would find no
        // grid and make no buttons.
        tester->grid = gridObject->AddComponent<engine::Grid>();
        tester->grid->maxPerLine = 4;
    });
}
