// The review sheet and the screens' table test: every screen of the game in each of its states,
// drawn headless at 640 x 1136 and at the window shapes 9 : 16 and 9 : 21, one PNG each under
// build/screenshots/review/<shape>/, a contact sheet of them all beside them
// (contact_sheet.png), and every frame audited for what a player would see wrong across all that
// is drawn (see support/render/screen_audit.h); the faults are listed beside the pictures
// (<group>_faults.txt) and fail the test.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "config/data_manager.h"
#include "config/pacing_charts.h"
#include "config/player_level_config.h"
#include "engine/game_object.h"
#include "engine/input.h"
#include "engine/scene.h"
#include "engine/tween/tweener.h"
#include "framework/action_manager.h"
#include "framework/game_manager.h"
#include "meta/bounty_on_boarding.h"
#include "meta/kestrel_ranking_manager.h"
#include "meta/trigger_next_step_event.h"
#include "meta/league_type.h"
#include "meta/unclaimed_reward_data.h"
#include "engine/ui/sprite.h"
#include "engine/ui/ui_texture.h"
#include "profile/daily_challenge_data.h"
#include "profile/drone_data.h"
#include "profile/player_data.h"
#include "profile/player_schema.h"
#include "profile/vehicle_data.h"
#include "entities/effects.h"
#include "entities/hazard.h"
#include "entities/marker.h"
#include "entities/vehicle.h"
#include "entities/visual.h"
#include "race/bounty_portrait.h"
#include "race/avatar.h"
#include "race/director.h"
#include "race/entity_manager.h"
#include "race/game.h"
#include "race/marker_manager.h"
#include "race/scenarios.h"
#include "screens/shell/alert_popup_script.h"
#include "screens/run/boss_scenario_overlay.h"
#include "screens/shop/in_game_shop.h"
#include "screens/run/in_game_ui_controller.h"
#include "screens/run/revive_popup.h"
#include "screens/run/zv_ui_widget.h"
#include "screens/chests/case_reward_script.h"
#include "screens/chests/chest_reward_script.h"
#include "screens/chests/chest_templates.h"
#include "screens/run/consumable.h"
#include "screens/run/consumable_manager.h"
#include "screens/progress/leaderboard_ranking_script.h"
#include "screens/garage/drone_evo_container.h"
#include "screens/garage/drones_menu_script.h"
#include "screens/shell/hud_manager.h"
#include "screens/progress/leaderboard_script.h"
#include "screens/menu/main_menu_script.h"
#include "screens/shell/notification_data.h"
#include "screens/garage/pickup_item_script.h"
#include "screens/garage/pickups_shop_script.h"
#include "screens/garage/upgrades_menu_script.h"
#include "screens/shell/view_state.h"
#include "screens/shell/zv_notifications.h"
#include "support/menu_fixture.h"
#include "support/render/contact_sheet.h"
#include "support/render/screen_audit.h"
#include "support/render/screen_capture.h"
#include "support/render/window_shapes.h"

namespace zvtest {
namespace {

// What on the road tells the player something: the distance signs, the bars over cars, a
// missile's warning, a bounty's reticle and portrait. Their shadows are the road's.
bool IsSignal(const engine::GameObject* go) {
    if (go->GetComponent<Entities::EntityShadow>()) return false;
    auto is = [](const engine::Component* c, const engine::GameObject* g) { return c && c->gameObject() == g; };
    for (const engine::GameObject* g = go; g; g = g->parent()) {
        if (g->GetComponent<Entities::Marker>() || g->GetComponent<Entities::HealthBar>()) return true;
        const engine::GameObject* up = g->parent();
        if (!up) break;
        if (const auto* h = up->GetComponent<Entities::Hazard>(); h && is(h->warning, g)) return true;
        if (const auto* v = up->GetComponent<Entities::Vehicle>(); v && (is(v->reticle, g) || is(v->portrait, g)))
            return true;
    }
    return false;
}

// What slides over the screen for a moment: the banners.
bool IsBanner(const engine::GameObject* go) {
    return go->GetComponent<Utils::ZVNotifications>() != nullptr;
}

class ReviewSheet : public MenuFixture, public ::testing::WithParamInterface<Shape> {
  protected:
    void SetUp() override {
        MenuFixture::SetUp();
        engine::Screen::SetSize(GetParam().width, GetParam().height);
        dir_ = std::filesystem::path(ZV_SCREENSHOT_DIR) / "review" / GetParam().name;
        std::filesystem::create_directories(dir_);
    }

    // Drops the pictures an earlier run of this group left.
    void Clear(const std::string& group) {
        for (const auto& e : std::filesystem::directory_iterator(dir_))
            if (e.path().filename().string().rfind(group + "_", 0) == 0) std::filesystem::remove(e.path());
        group_ = group;
    }

    // One frame drawn, saved as <group>_<nn>_<name>.png and audited. Only this frame is drawn:
    // software drawing of every stepped frame would cost most of the tour's time.
    void Snap(const std::string& name) {
        ASSERT_TRUE(shot_);
        shot_->Attach(*engine_);
        Step();
        char number[16];
        std::snprintf(number, sizeof number, "%02d", ++count_);
        const std::string file = group_ + "_" + number + "_" + name;
        ASSERT_TRUE(shot_->Save("review/" + std::string(GetParam().name) + "/" + file));
        for (const AuditFault& f : AuditFrame(*shot_, audit_)) faults_.push_back(file + ": " + Describe(f));
        shot_->Detach();
    }

    // The faults found, one line each, beside the pictures; the sheet of every picture there now.
    void Finish() {
        std::ofstream(dir_ / (group_ + "_faults.txt")) << Joined();
        std::vector<SheetEntry> entries;
        for (const auto& e : std::filesystem::directory_iterator(dir_))
            if (e.path().extension() == ".png" && e.path().stem() != "contact_sheet")
                entries.push_back({e.path().stem().string(), e.path().string()});
        std::sort(entries.begin(), entries.end(), [](const SheetEntry& a, const SheetEntry& b) { return a.name < b.name; });
        // written aside and moved in whole: the other groups may write theirs at the same time
        const std::filesystem::path tmp = dir_ / ("contact_sheet." + group_ + ".tmp");
        ASSERT_TRUE(WriteContactSheet(entries, tmp.string()));
        std::filesystem::rename(tmp, dir_ / "contact_sheet.png");
        for (const std::string& f : faults_) ADD_FAILURE() << f;
    }

    std::string Joined() const {
        std::string all;
        for (const std::string& f : faults_) all += f + "\n";
        return all;
    }

    void Attach() {
        shot_ = std::make_unique<ScreenCapture>(GetParam().width, GetParam().height);
        ASSERT_TRUE(shot_->ok());
    }
    void TearDown() override {
        if (shot_) shot_->Detach();
        shot_.reset();
        MenuFixture::TearDown();
    }

    // Frames with the fingers' reports, for the seconds given.
    void Wait(double seconds) { Step(static_cast<int>(seconds * 60 + 0.5)); }
    static MainMenuScript* menu() { return dynamic_cast<MainMenuScript*>(hud()->MainContainer); }
    void ShowView(ViewState v) {
        hud()->ShowView(v, false);
        StepUntilIdle();
        Wait(1.0);
    }
    // The menu scene anew, as coming back from a run: what the level unlocks, no tutorial left over.
    void ReloadMenu() {
        engine::SceneManager::LoadScene("MainMenuScene");
        Step(2);
        StepUntilIdle();
        Wait(1.2);  // the badges' first read
    }
    static void SetAllTutorialsSeen() {
        using Keys = Vireo::MiscellaneousSchema;
        for (const char* key : {Keys::LeftDroneTutorial, Keys::RightDroneTutorial, Keys::DailyChallengeTutorial,
                                Keys::MissionTutorial, Keys::BountyTutorial, Keys::LeagueTutorial})
            PlayerData::UpdateSavedValue(key, platform::JSONNode(platform::JsonValue(true)));
        // the upgrade walk waits for an unupgraded main weapon
        PlayerData::CurrentVehicle()->MainWeapon.Stars = 2;
    }
    // Every scenario chart offers only this scenario (none for ""), due at once.
    static void OnlyScenario(const std::string& id) {
        for (const auto& chart : DataManager::Instance()->GetScenarioChartConfigs()) {
            chart->templates = id.empty() ? std::vector<std::string>{} : std::vector<std::string>{id};
            chart->odds = id.empty() ? std::vector<float>{} : std::vector<float>{1};
        }
        if (GameDirector* d = GameDirector::Instance(); d && !id.empty()) d->scenarioInterval = 0;
    }
    // Steps until the condition holds, at most the seconds given.
    template <class F>
    bool StepUntil(F done, double seconds) {
        for (int i = 0; i < seconds * 60; ++i) {
            if (done()) return true;
            Step();
        }
        return done();
    }
    template <class S>
    bool StepUntilScenario(double seconds) {
        return StepUntil([] { return dynamic_cast<const S*>(GameDirector::Instance()->scenario.get()) != nullptr; },
                         seconds);
    }
    // The profile's experience a little short of the next level, so a run's score lifts it.
    static void SetXPShortOfTheNextLevel(int32_t level) {
        const int64_t need = DataManager::Instance()->playerLevelConfig->GetExpRequired(level + 1);
        platform::JSONNode profile = PlayerData::ToJSON();
        profile.Set(Vireo::NewPlayerSchema::XP, need - 5);
        PlayerData::FromJSON(profile);
    }
    // Drags the list's content up by the distance, then lets it settle.
    void DragUp(engine::GameObject* list, float distance) {
        ASSERT_NE(list, nullptr);
        const engine::Vector2 from = ScreenOfWidget(list);
        FingerDown(4, from);
        Step();
        for (int i = 1; i <= 20; ++i) {
            FingerMove(4, {from.x, from.y + distance * float(i) / 20});
            Step();
        }
        FingerUp(4);
        Wait(1);
    }
    void PressBack() {
        engine::Input::InjectKeyDown(engine::KeyCode::Escape);
        Step();
        engine::Input::InjectKeyUp(engine::KeyCode::Escape);
        Step();
    }
    // Gold II with the week over: rivals scored 100 x (19 .. 1), the player's best 1850.
    static void WeekOver() {
        ASSERT_NO_FATAL_FAILURE(SetLevel(15));
        PlayerData::SetLeagueIndex(static_cast<int32_t>(LeagueType::Gold));
        PlayerData::SetDivisionIndex(1);
        SetHighScore(1850);
        KestrelRankingManager* rankings = KestrelRankingManager::Instance();
        ASSERT_NE(rankings, nullptr);
        rankings->LeaderboardRanking.clear();
        const auto& guests = DataManager::Instance()->guests;
        for (int i = 19; i >= 1; --i) {
            const std::string id = guests.empty() ? "guest" + std::to_string(i)
                                                  : guests.at(static_cast<size_t>(i) % guests.size())->accountId;
            rankings->LeaderboardRanking.push_back(KestrelRankingManager::CreatePlayerRanking(id, 100 * i, 15));
        }
        rankings->weeklyReset = true;
        GameManager::Instance()->IsInternetAvailable = true;
    }
    static void RaiseBanner(const std::string& title, const std::string& message, const std::string& icon) {
        if (auto& e = ZVActionManager::Game::ShowNotification) e.Invoke(Utils::NotificationData(title, message, icon));
    }
    // The chest panel with a drawn reward: closed, or opened to its reveal.
    void Reveal(const std::string& name, CaseRewardType type, int count, const std::string& id, ChestType chest,
                bool open) {
        ChestRewardScript* panel = hud()->rewardScript;
        Models::ChestRewardItem item(type, count, id);
        // kept unclaimed as a draw keeps it, unless it is never opened (the next menu would show it)
        if (open) ZVActionManager::PlayerDataEvents::UpdateChestRewardClaim.Invoke("CH_HEROIC_01", item);
        panel->Init(item, chest, GachaChestSource::Purchase);
        panel->gameObject()->SetActive(true);
        Wait(0.5);
        if (!open) {
            Snap(name);
            panel->gameObject()->SetActive(false);
            Step();
            return;
        }
        Click(panel->OpenButton);
        Wait(UI::kCaseOpenTime + 1.0);
        Snap(name);
        // continue claims it and the panel closes once the claim's sequence has played
        auto* reveal = panel->caseInstance()->GetComponentInChildren<UI::CaseRewardScript>();
        ASSERT_NE(reveal, nullptr);
        Click(reveal->ContinueButton);
        for (int i = 0; i < 60 * 8 && panel->gameObject()->activeSelf(); ++i) Step();
        panel->gameObject()->SetActive(false);
        Step();
    }

    std::filesystem::path dir_;
    std::string group_;
    int count_ = 0;
    std::unique_ptr<ScreenCapture> shot_;
    AuditOptions audit_{{}, IsSignal, IsBanner};
    std::vector<std::string> faults_;
};

TEST_P(ReviewSheet, TheMenuScreens) {
    Clear("menu");
    ASSERT_NO_FATAL_FAILURE(Attach());  // the pictures load from the boot on, as in the game
    ASSERT_NO_FATAL_FAILURE(BootAndLoadMenu());
    StepUntilIdle();
    // a player well into the game, every feature open and no tutorial waiting
    ASSERT_NO_FATAL_FAILURE(SetLevel(20));
    SetAllTutorialsSeen();
    SetWallet(12500, 340);
    // two drones of each side owned, one of each equipped
    for (const char* id : {"D1", "D2", "D3", "D4"}) {
        DataSchema::DroneData& d = *PlayerData::GetPlayerDroneById(id);
        d.rarity = 1;
        d.Tier = 1;
        d.Stars = 1;
        d.UpdateMaxCards();
    }
    PlayerData::SetCurrentLeftDroneId("D3");
    PlayerData::SetCurrentRightDroneId("D4");
    ReloadMenu();
    Snap("main_menu");
    // a view change half-way: the cover grown over most of the screen
    hud()->ShowView(ViewState::Achievement, false);
    Step(10);
    Snap("view_change");
    StepUntilIdle();
    hud()->ShowView(ViewState::MainMenu, false);
    StepUntilIdle();

    // the popups of the main menu
    Click(menu()->SettingsButton);
    Wait(0.8);
    Snap("settings");
    menu()->SettingsContainer->SetActive(false);
    Click(menu()->MissionsButton);
    Wait(0.8);
    Snap("missions");
    menu()->MissionsContainer->SetActive(false);
    PlayerData::DailyChallengeData().dailyRewardGem = 2;
    Click(menu()->DailyChallengeButton);
    Wait(0.8);
    Snap("daily_challenge");
    menu()->DailyChallengeContainer->SetActive(false);
    Wait(5);  // the collected reward's banner has gone
    Click(menu()->PlayerAvatar->gameObject());
    Wait(0.8);
    Snap("avatar_picker");
    DragUp(menu()->AvatarSelectionContainer->FindChild("Window/List"), 600);
    Snap("avatar_picker_scrolled");
    menu()->AvatarSelectionContainer->SetActive(false);

    // the views
    ShowView(ViewState::UpgradesMenu);
    Snap("garage");
    auto* garage = dynamic_cast<UI::UpgradesMenuScript*>(hud()->UpgradesContainer);
    garage->CenterVehicle(1);
    Wait(1.0);
    Snap("garage_locked_car");
    // the same car above the player's level: the panel names the level on its header band
    ASSERT_NO_FATAL_FAILURE(SetLevel(1));
    garage->CenterVehicle(1);
    Wait(1.0);
    Snap("garage_car_above_level");
    ASSERT_NO_FATAL_FAILURE(SetLevel(20));
    garage->CenterVehicle(0);
    ShowView(ViewState::DronesMenu);
    Snap("drones");
    {
        // a garage without drones: each side says where one comes from
        const std::string left = PlayerData::CurrentLeftDroneId(), right = PlayerData::CurrentRightDroneId();
        for (const char* id : {"D1", "D2", "D3", "D4"}) {
            PlayerData::GetPlayerDroneById(id)->rarity = 0;
            PlayerData::GetPlayerDroneById(id)->Stars = 0;
        }
        ReloadMenu();
        ShowView(ViewState::DronesMenu);
        Snap("drones_none");
        for (const char* id : {"D1", "D2", "D3", "D4"}) {
            PlayerData::GetPlayerDroneById(id)->rarity = 1;
            PlayerData::GetPlayerDroneById(id)->Stars = 1;
        }
        PlayerData::SetCurrentLeftDroneId(left);
        PlayerData::SetCurrentRightDroneId(right);
        ReloadMenu();
    }
    ShowView(ViewState::PickupsShop);
    Snap("pickups");
    auto* pickups = dynamic_cast<UI::PickupsShopScript*>(hud()->PickupsShopContainer);
    Click(pickups->ScoreMod->InfoButton);
    Wait(0.5);
    Snap("pickup_info");
    pickups->PickupInfoPopup->SetActive(false);
    ShowView(ViewState::DailyRewards);
    Snap("daily_rewards");
    ShowView(ViewState::Achievement);
    Snap("achievements");
    ShowView(ViewState::Leaderboards);
    Snap("leaderboards");
    auto* board = dynamic_cast<UI::LeaderboardScript*>(hud()->LeaderboardsContainer);
    Click(board->InfoButton);
    Wait(0.5);
    Snap("leaderboards_leagues");
    board->InfoButtonOnTap();
    Wait(0.5);
    Click(board->FriendsTab);
    Wait(0.8);
    Snap("leaderboards_friends");
    GameManager::Instance()->IsInternetAvailable = false;
    ShowView(ViewState::MainMenu);
    ShowView(ViewState::Leaderboards);
    Snap("leaderboards_offline");
    GameManager::Instance()->IsInternetAvailable = true;
    ShowView(ViewState::Shop);
    Snap("shop_chests");
    hud()->OpenCoinsShop();
    Wait(1.5);
    Snap("shop_coins");
    hud()->OpenGemsShop();
    Wait(1.5);
    Snap("shop_gems");
    hud()->OpenKeysShop();
    Wait(1.5);
    Snap("shop_keys");
    ShowView(ViewState::MainMenu);

    // dialogs and the loading panel
    hud()->ShowAlert("Offline", "Please connect to the internet to see the league results.");
    Wait(0.5);
    Snap("alert");
    Click(hud()->AlertPopup->OkButton);
    Wait(0.5);
    hud()->ShowConfirmDialog("Insufficient Gems", "Get more gems?", "Yes", "No", nullptr);
    Wait(0.5);
    Snap("confirm");
    Click(hud()->AlertPopup->CancelButton);
    Wait(0.5);
    hud()->ShowLoading("Loading...");
    Wait(0.3);
    Snap("loading");
    hud()->HideLoading();
    PressBack();  // on the bare menu: the quit question
    Wait(0.5);
    Snap("quit_dialog");
    Click(hud()->AlertPopup->CancelButton);
    Wait(0.5);
    hud()->ShowSoftUpdate();
    Wait(0.5);
    Snap("update_dialog");
    Click(hud()->AlertPopup->CancelButton);
    Wait(0.5);

    // banners
    RaiseBanner("Mission Goal Reward Collected! ", "25 Gold", "resources/Notification/toast_Coins.png");
    Wait(0.6);
    Snap("banner_mission_goal");
    Wait(5);
    RaiseBanner("ACHIEVEMENT COMPLETE", "Road Warrior", "resources/Notification/toast_Goal.png");
    Wait(0.6);
    Snap("banner_achievement");
    Wait(5);

    // the chest reward panel: the closed chest, the reveal of each kind of reward
    Reveal("chest_closed", CaseRewardType::Gold, 1, "", ChestType::heroic, false);
    Reveal("chest_gold", CaseRewardType::Gold, 1, "", ChestType::heroic, true);
    Reveal("chest_drone", CaseRewardType::DroneLPart, 2, "D1", ChestType::heroic, true);
    Reveal("chest_full_drone", CaseRewardType::FullDrone, 1, "D2", ChestType::drone, true);
    Reveal("chest_part", CaseRewardType::SideWeaponPart, 3, PlayerData::CurrentVehicle()->Id().value_or(""),
           ChestType::epic, true);

    // the drone evolution
    auto* drones = dynamic_cast<UI::DronesMenuScript*>(hud()->DronesContainer);
    DataSchema::DroneData& evolving = *PlayerData::GetPlayerDroneById("D3");
    evolving.rarity = 3;
    drones->evoContainer->InitEvoScreen(evolving);
    Click(drones->evoContainer->gameObject()->FindChild("Shade"));
    Wait(1.6);
    Snap("drone_evolution");
    drones->evoContainer->gameObject()->SetActive(false);

    // the week's end: the league results over the menu
    ASSERT_NO_FATAL_FAILURE(WeekOver());
    hud()->MainContainer->ToggleView(false);
    hud()->MainContainer->ToggleView(true);
    Wait(0.8);
    Snap("league_results");
    menu()->rankingScript->gameObject()->SetActive(false);
    Wait(0.5);

    // each tutorial at the level it comes
    using Keys = Vireo::MiscellaneousSchema;
    const PlayerLevelConfig& levels = *DataManager::Instance()->playerLevelConfig;
    const struct {
        const char* name;
        int32_t level;
        const char* flag;
        bool upgrade;
    } tutorials[] = {
        {"tutorial_missions", levels.MISSION_UNLOCK_LEVEL, Keys::MissionTutorial, false},
        {"tutorial_daily_challenge", levels.DAILY_UNLOCK_LEVEL, Keys::DailyChallengeTutorial, false},
        {"tutorial_new_car", levels.GetCarUnlockLevel("V2"), nullptr, false},
        {"tutorial_drones", levels.DRONE_UNLOCK_LEVEL, Keys::LeftDroneTutorial, false},
        {"tutorial_bounty", levels.BOUNTY_UNLOCK_LEVEL, Keys::BountyTutorial, false},
        {"tutorial_league", levels.LEAGUE_UNLOCK_LEVEL, Keys::LeagueTutorial, false},
        {"tutorial_weapon_upgrade", 2, nullptr, true},
    };
    for (const auto& t : tutorials) {
        SCOPED_TRACE(t.name);
        SetAllTutorialsSeen();
        ASSERT_NO_FATAL_FAILURE(SetLevel(t.level));
        if (t.flag) PlayerData::UpdateSavedValue(t.flag, platform::JSONNode(platform::JsonValue(false)));
        if (t.upgrade) {
            PlayerData::CurrentVehicle()->MainWeapon.Stars = 1;
            Wallet().SetFreeAmount(ResourceType::gold, 100000);
        }
        ReloadMenu();
        ZVActionManager::PlayerDataEvents::RecheckOnboarding.Invoke();
        Wait(3);  // typed out
        Snap(t.name);
        if (std::string(t.name) == "tutorial_bounty") {
            // the second step, which waits for the leaderboards button
            auto* bounty = engine_->FindObjectOfType<Tutorials::BountyOnBoarding>();
            ASSERT_NE(bounty, nullptr);
            Click(bounty->nextStep->gameObject()->FindChild("Hit"));
            Wait(3);
            Snap("tutorial_bounty_second");
        }
    }
    SetAllTutorialsSeen();

    // the drones garage of a player who owns no drone yet: both mounts open, then only the left
    for (const auto& drone : PlayerData::AllPlayerDrones()) drone->rarity = 0;
    PlayerData::SetCurrentLeftDroneId("");
    PlayerData::SetCurrentRightDroneId("");
    for (const auto& [name, level] : {std::pair{"drones_none", 20}, std::pair{"drones_right_locked",
                                                                           levels.DRONE_UNLOCK_LEVEL}}) {
        ASSERT_NO_FATAL_FAILURE(SetLevel(level));
        ReloadMenu();
        ShowView(ViewState::DronesMenu);
        Snap(name);
    }
    ShowView(ViewState::MainMenu);

    // a fresh player's menu: most features locked
    ASSERT_NO_FATAL_FAILURE(SetLevel(1));
    ReloadMenu();
    Snap("main_menu_level_1");
    Finish();
}

// A fresh install: the splash, the menu's welcome and the first run's walk-through.
TEST_P(ReviewSheet, TheFirstRun) {
    Clear("first");
    ASSERT_NO_FATAL_FAILURE(Attach());
    ASSERT_NO_FATAL_FAILURE(Boot(std::nullopt));
    Step(60);
    Snap("splash");
    ASSERT_TRUE(StepUntil([this] { return engine_->activeSceneName() == "MainMenuScene" && hud(); }, 12))
        << "the splash never opened the menu";
    StepUntilIdle();
    Wait(3);  // the welcome typed out
    Snap("welcome");
    TapAt(menu()->PlayButton);
    ASSERT_TRUE(StepUntil([this] { return engine_->activeSceneName() == "GameScene" && Game::Instance() &&
                                          Game::Instance()->avatar; },
                          10));
    Wait(3);
    Snap("hold_to_shoot");
    FingerDown(0, ScreenOf({0, -300}));
    Wait(3);
    Snap("swipe");
    for (float x = 0; x <= 90; x += 5) {
        FingerMove(0, ScreenOf({x / 1.33f, -300}));
        Step();
    }
    for (float x = 90; x >= -90; x -= 5) {
        FingerMove(0, ScreenOf({x / 1.33f, -300}));
        Step();
    }
    FingerMove(0, ScreenOf({0, -300}));
    Wait(6);
    Snap("after_the_walk_through");
    FingerUp(0);
    Finish();
}

// The run at its moments, from the tap to start to the results and the level-up.
TEST_P(ReviewSheet, TheRun) {
    Clear("run");
    ASSERT_NO_FATAL_FAILURE(Attach());
    ASSERT_NO_FATAL_FAILURE(Boot());
    ASSERT_NO_FATAL_FAILURE(SetLevel(20));  // revive, drones and the boss unlocked
    SetAllTutorialsSeen();
    SetWallet(500, 0);
    PlayerData::SetCurrentLeftDroneId("D1");
    PlayerData::SetCurrentRightDroneId("D2");
    PlayerData::SaveData(Vireo::MiscellaneousSchema::BossGames, int32_t{9}, true);
    SetXPShortOfTheNextLevel(20);
    OnlyScenario("");  // the scenarios come when the tour asks for them
    ASSERT_NO_FATAL_FAILURE(LoadGameScene());
    engine::Random::InitState(20240701);
    Step(30);
    // the run's score shows once the run has started: blank before it on purpose (not the gold)
    audit_.blankOnPurpose = {InGameUIController::Instance()->scoreLabel};
    Snap("tap_to_start");
    // one boost equipped with the player's last gems: paid as the run starts, then none are left
    // and the gem revive sends the player to the shop
    Managers::ConsumableManager* boosts = Managers::ConsumableManager::Instance();
    ASSERT_NE(boosts, nullptr);
    ASSERT_FALSE(boosts->consumables.empty());
    SetWallet(500, boosts->consumables[0]->templateConfig->cost.gem);
    Click(boosts->consumables[0]->gameObject());
    Step(10);
    Snap("boost_equipped");
    audit_.blankOnPurpose.clear();
    ASSERT_NO_FATAL_FAILURE(TapToStart());
    // the guns fire from a finger held low on the road; the vehicle stays out of harm's way
    avatar().ToggleCollider(false);
    FingerDown(0, ScreenOf({0, -300}));
    Step(90);
    Snap("start");

    ASSERT_TRUE(StepUntil([] { return CarAhead() != nullptr && ScreenOf({0, CarAhead()->GetLocY()}).y < engine::Screen::height() * 0.88f; }, 40));
    Snap("traffic");
    int kills = 0;
    ZVActionManager::Game::EnemyVehicleKilled.Add(this, "tour", [&kills](const Missions::VehicleKillData&) { ++kills; });
    ASSERT_TRUE(StepUntil([&kills] { return kills > 0; }, 60)) << "no car was shot";
    Step(8);
    Snap("kill");
    ZVActionManager::Game::EnemyVehicleKilled.Remove(this, "tour");

    const auto templates = DataManager::Instance()->GetPickupTemplates();
    const float x = avatar().transform().localPosition.x, y = game().GetAvatarLocY();
    for (size_t i = 0; i < templates.size() && i < 5; ++i)
        entities().SpawnPickup(templates[i], -200 + 100.0f * float(i), y + 380 + 40.0f * float(i % 2), 0, 1, nullptr);
    Step(20);
    Snap("pickups");
    (void)x;

    ASSERT_TRUE(StepUntil([] {
        for (const engine::Handle<Entities::Marker>& m : MarkerManager::Instance()->markers)
            if (m && m->isVisible && ScreenOf({0, m->transform().localPosition.y}).y < engine::Screen::height() * 0.8f) return true;
        return false;
    }, 120)) << "no distance sign came";
    Snap("sign");

    OnlyScenario("TEMPLATE_SCENARIO_MISSILE_01");
    ASSERT_TRUE(StepUntilScenario<GameScenarioHazard>(60));
    Step(40);
    Snap("missile_warning");
    Step(60);
    Snap("missiles");
    ASSERT_TRUE(StepUntil([] { return !GameDirector::Instance()->scenario; }, 60));

    OnlyScenario("TEMPLATE_SCENARIO_BARRICADE_01");
    ASSERT_TRUE(StepUntilScenario<GameScenarioBarricade>(60));
    Step(120);
    Snap("barricade");
    ASSERT_TRUE(StepUntil([] { return !GameDirector::Instance()->scenario; }, 60));

    OnlyScenario("TEMPLATE_SCENARIO_BOSS");
    ASSERT_TRUE(StepUntilScenario<GameScenarioBoss>(60));
    ASSERT_TRUE(StepUntil([this] {
        auto* overlay = engine_->FindObjectOfType<UI::BossScenarioOverlay>();
        return overlay && overlay->warningText && overlay->warningText->gameObject()->activeInHierarchy();
    }, 30));
    Step(30);
    Snap("boss_warning");
    ASSERT_TRUE(StepUntil([] {
        auto* boss = dynamic_cast<const GameScenarioBoss*>(GameDirector::Instance()->scenario.get());
        return boss && boss->Tank() && ScreenOf({0, boss->Tank()->GetLocY()}).y < engine::Screen::height() * 0.88f;
    }, 40));
    Step(60);
    Snap("boss");
    OnlyScenario("");

    RaiseBanner("Mission Goal Reward Collected! ", "25 Gold", "resources/Notification/toast_Coins.png");
    Step(40);
    Snap("banner");
    Step(240);

    InGameUIController& hud = *InGameUIController::Instance();
    hud.OnPauseButtonClicked();
    Step(30);
    Snap("pause");
    Click(hud.pausePanel->FindChild("Window/SettingsButton"));
    Step(20);
    Snap("pause_settings");
    hud.OnResumeButtonClicked();
    Step(40);
    Snap("resume_countdown");
    Step(200);

    avatar().OnDamage(avatar().GetHealthMax() * 0.35f);
    Step(8);
    Snap("damage");
    FingerUp(0);
    avatar().OnDamage(avatar().GetHealthMax() * 10);
    Step(20);
    Snap("death");
    auto* offer = engine_->FindObjectOfType<UI::RevivePopup>();
    ASSERT_TRUE(StepUntil([offer] { return offer->IsShown(); }, 5));
    Step(100);  // the clock's fill past the middle, where the digit stands
    Snap("revive_offer");
    Click(offer->GemButton);  // no gems: the in-run shop
    Step(30);
    Snap("revive_insufficient_gems");
    if (UI::InGameShop* shop = UI::InGameShop::Instance(); shop && shop->IsShopOpen) {
        Click(engine_->FindObjectOfType<AlertPopupScript>()->OkButton);
        Step(40);
        Snap("shop");
        shop->BackButtonOnTap();
        Step(20);
    }
    if (offer->AdsButton && offer->AdsButton->activeInHierarchy()) {
        Click(offer->AdsButton);
        Step(40);
        Snap("revive_video");
        ASSERT_TRUE(StepUntil([&] { return !avatar().IsDead(); }, 10)) << "the video revive did not come";
        Step(6);
        Snap("revive_ring");
    }

    avatar().OnDamage(avatar().GetHealthMax() * 10);
    ASSERT_TRUE(StepUntil([&hud] { return hud.isOver; }, 20)) << "the run did not end";
    ASSERT_TRUE(StepUntil([&hud] { return hud.resultPanel->activeInHierarchy(); }, 12));
    Step(90);
    Snap("results");
    // the level-up popup comes over the results once the experience bar has filled
    ASSERT_TRUE(StepUntil([&hud] { return hud.unlockedPopup->activeInHierarchy(); }, 12)) << "no level-up";
    Step(60);
    Snap("level_up");
    Finish();
}

INSTANTIATE_TEST_SUITE_P(Shapes, ReviewSheet, ::testing::ValuesIn(kShapes));

}  // namespace
}  // namespace zvtest
