// The director: difficulty and blended pacing values, the speed ramp and the revive recovery,
// the scenario picks and their gates.
#include "race/director.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <tuple>
#include <vector>

#include "config/data_manager.h"
#include "config/pacing_charts.h"
#include "engine/math.h"
#include "entities/barricade.h"
#include "entities/vehicle.h"
#include "framework/action_manager.h"
#include "profile/drone_data.h"
#include "profile/player_data.h"
#include "profile/vehicle_data.h"
#include "race/avatar.h"
#include "race/entity_manager.h"
#include "race/game.h"
#include "race/scenarios.h"
#include "race/spawner.h"
#include "support/run_fixture.h"
#include "support/traffic_texts.h"

namespace zvtest {
namespace {

class DirectorTest : public RunFixture {
  protected:
    void StartRun() {
        UseTexts(TrafficTexts());
        ASSERT_NO_FATAL_FAILURE(BootAndLoad());
        ASSERT_NO_FATAL_FAILURE(TapToStart());
        avatar().ToggleCollider(false);  // traffic passes through: no hit slows or ends the run
    }
    static GameDirector& director() { return *GameDirector::Instance(); }
    static GameSpawner& spawner() { return *GameSpawner::Instance(); }
    static DataManager& data() { return *DataManager::Instance(); }

    // The vehicle's three weapons at one level (1 to 15).
    static void SetWeaponLevel(int32_t level) {
        DataSchema::VehicleData& v = *PlayerData::CurrentVehicle();
        for (DataSchema::BaseData* part :
             std::vector<DataSchema::BaseData*>{&v.MainWeapon, &v.SideWeapon, &v.Turret}) {
            part->Tier = (level - 1) / 5 + 1;
            part->Stars = level - (part->Tier - 1) * 5;
        }
    }
    static void EquipDrones(int32_t rarity, int32_t level) {
        PlayerData::SetCurrentLeftDroneId("D1");
        PlayerData::SetCurrentRightDroneId("D2");
        for (const char* id : {"D1", "D2"}) {
            DataSchema::DroneData* d = PlayerData::GetPlayerDroneById(id);
            ASSERT_NE(d, nullptr) << id;
            d->rarity = rarity;
            d->Tier = (level - 1) / 5 + 1;
            d->Stars = level - (d->Tier - 1) * 5;
        }
    }
};

TEST_F(DirectorTest, DifficultyIsClampedAndEveryValueIsBlendedBetweenItsEnds) {
    ASSERT_NO_FATAL_FAILURE(StartRun());
    struct Case {
        int32_t weapon, droneRarity, droneLevel;
        float difficulty;
    };
    const Case cases[] = {
        {1, 0, 0, 0},          // the new vehicle and no drones: the easy ends
        {8, 0, 0, 0.5f},       // (8 - 1) / 14
        {15, 5, 15, 1},        // 1 + 2 from the drones, clamped: the hard ends
        {1, 1, 1, 2.0f / 75},  // two drones of rarity 1 at level 1 add 1/75 each
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.weapon);
        SetWeaponLevel(c.weapon);
        if (c.droneRarity > 0) {
            ASSERT_NO_FATAL_FAILURE(EquipDrones(c.droneRarity, c.droneLevel));
        }
        director().OnStarted();
        EXPECT_NEAR(director().difficulty, c.difficulty, 1e-6);
        const GameDirectorConfig& cfg = *data().GetGameDirectorConfig(PlayerData::CurrentPlayerLevel());
        const auto blend = [&c](const std::vector<float>& p) {
            return engine::Mathf::Lerp(p[0], p[1], c.difficulty);
        };
        EXPECT_FLOAT_EQ(game().gameSpeedK, blend(cfg.gameSpeedStart));
        EXPECT_FLOAT_EQ(director().gameSpeedKAccel, blend(cfg.gameSpeedAccel));
        EXPECT_FLOAT_EQ(director().gameSpeedMax, blend(cfg.gameSpeedMax));
        EXPECT_FLOAT_EQ(spawner().vehicleSpeedDropStart, blend(cfg.vehicleSpeedDrop));
        EXPECT_FLOAT_EQ(spawner().vehicleChartCatchupK, blend(cfg.vehicleChartCatchup));
        EXPECT_FLOAT_EQ(spawner().vehicleChartTarget, blend(cfg.vehicleChartTarget));
        EXPECT_FLOAT_EQ(spawner().vehicleChartMax, blend(cfg.vehicleChartMax));
        EXPECT_FLOAT_EQ(director().scenarioHazardTimerMin, blend(cfg.scenarioHazardTimerMin));
        EXPECT_FLOAT_EQ(director().scenarioChartK, blend(cfg.scenarioChart));
        EXPECT_GE(director().scenarioInterval, blend(cfg.scenarioIntervalMin));
        EXPECT_LE(director().scenarioInterval, blend(cfg.scenarioIntervalMax));
        EXPECT_FLOAT_EQ(game().GetDistanceScoreK(),
                        blend(data().GetGameDistanceScoreConfig()->GameDistanceScore));
        if (c.difficulty == 0) {
            EXPECT_FLOAT_EQ(director().gameSpeedMax, cfg.gameSpeedMax[0]);
        }
        if (c.difficulty == 1) {
            EXPECT_FLOAT_EQ(director().gameSpeedMax, cfg.gameSpeedMax[1]);
        }
    }
}

TEST_F(DirectorTest, TheRampAdvancesWhilePausedAndTheReviveRecoveryDoesNot) {
    ASSERT_NO_FATAL_FAILURE(StartRun());
    GameDirector& d = director();
    ZVActionManager::Game::AvatarRevive.Invoke(ReviveMethod::Ad, 0);
    EXPECT_FLOAT_EQ(d.reviveSlowGameSpeedK, GameDirector::REVIVE_SLOW_GAMESPEED_K);

    game().SetPause(true);
    const float before = d.gameSpeedK;
    Step(60);
    // one second of engine time at its rate, slowed at most to half near the top
    const float climbed = d.gameSpeedK - before;
    EXPECT_GT(climbed, 0.5f * d.gameSpeedKAccel * 0.99f);
    EXPECT_LE(climbed, d.gameSpeedKAccel * 1.01f);
    EXPECT_FLOAT_EQ(d.reviveSlowGameSpeedK, 0.75f);
    EXPECT_FLOAT_EQ(game().gameSpeedK, d.gameSpeedK * 0.75f);

    game().SetPause(false);
    Step(60);  // a second of run time recovers 1/60
    EXPECT_NEAR(d.reviveSlowGameSpeedK, 0.75f + 1.0f / 60, 1e-4);
    EXPECT_FLOAT_EQ(game().gameSpeedK, d.gameSpeedK * d.reviveSlowGameSpeedK);
    Step(14 * 60 - 1);
    EXPECT_LT(d.reviveSlowGameSpeedK, 1);
    Step(2);  // 15 s of run time after the revive
    EXPECT_FLOAT_EQ(d.reviveSlowGameSpeedK, 1);
    EXPECT_FLOAT_EQ(game().gameSpeedK, d.gameSpeedK);

    // with the ramp off neither moves, and the game's factor is left to whoever switched it off
    d.DisableUpdateSpeedK();
    ZVActionManager::Game::AvatarRevive.Invoke(ReviveMethod::Gems, 30);
    game().SetGameSpeedK(0.5f);
    const float held = d.gameSpeedK;
    Step(30);
    EXPECT_FLOAT_EQ(d.gameSpeedK, held);
    EXPECT_FLOAT_EQ(d.reviveSlowGameSpeedK, 0.75f);
    EXPECT_FLOAT_EQ(game().gameSpeedK, 0.5f);
}

TEST_F(DirectorTest, ARampWithoutRiseHoldsItsSpeed) {
    ASSERT_NO_FATAL_FAILURE(StartRun());
    // a row the data checker refuses: the ramp would divide by zero
    GameDirectorConfig& cfg = *data().GetGameDirectorConfig(PlayerData::CurrentPlayerLevel());
    cfg.gameSpeedStart = {1.2f, 1.2f};
    cfg.gameSpeedMax = {1.2f, 1.2f};
    director().OnStarted();
    Step(120);
    EXPECT_FLOAT_EQ(director().gameSpeedK, 1.2f);
    EXPECT_FLOAT_EQ(game().gameSpeedK, 1.2f);
}

TEST_F(DirectorTest, AScenarioWaitsForItsIntervalAndTheHazardTimerAndARefusedPickIsDrawnAgain) {
    ASSERT_NO_FATAL_FAILURE(StartRun());
    GameDirector& d = director();
    ScenarioChartConfig& chart = *data().scenarioChartConfigs.front();
    // The boss waits for more than four runs since the last boss fight; this is the first.
    chart.templates = {"TEMPLATE_SCENARIO_BOSS"};
    chart.odds = {1};

    // before the interval nothing is drawn
    d.scenarioTimer = 0;
    const float interval = d.scenarioInterval;
    Step(10);
    EXPECT_FLOAT_EQ(d.scenarioInterval, interval);

    // past any interval, but with the hazard timer below its minimum, still nothing
    d.scenarioTimer = 1000;
    spawner().hazardTimer = -1000;
    Step(2);
    EXPECT_FLOAT_EQ(d.scenarioInterval, interval);

    // every frame then draws a new interval (which the timer is still past) and picks again
    spawner().hazardTimer = 1000;
    std::vector<float> intervals;
    for (int i = 0; i < 4; ++i) {
        Step();
        EXPECT_EQ(d.scenario, nullptr);
        intervals.push_back(d.scenarioInterval);
    }
    EXPECT_GT(d.scenarioTimer, 1000);  // the timer was not reset
    for (size_t i = 1; i < intervals.size(); ++i) EXPECT_NE(intervals[i], intervals[i - 1]);

    // an accepted pick runs until it is done, then the timer starts again
    chart.templates = {"TEMPLATE_SCENARIO_BARRICADE_01"};
    Step();
    ASSERT_NE(d.scenario, nullptr);
    auto* wall = dynamic_cast<GameScenarioBarricade*>(d.scenario.get());
    ASSERT_NE(wall, nullptr);
    EXPECT_FALSE(d.IsBossScenario());
    Step();
    ASSERT_EQ(d.scenario.get(), wall);  // waiting for the road to clear, or its barricades still on it
    const std::vector<Entities::Vehicle*> cars = entities().vehicles;
    for (Entities::Vehicle* v : cars) v->DestroyThis();
    for (int i = 0; i < 10 && d.scenario; ++i) {
        for (const auto& b : wall->barricades) b->done = true;  // all gone off the bottom
        Step();
    }
    EXPECT_EQ(d.scenario, nullptr);
    EXPECT_FLOAT_EQ(d.scenarioTimer, 0);
}

TEST_F(DirectorTest, RunTimesPastTheLastScenarioChartPickNothing) {
    ASSERT_NO_FATAL_FAILURE(StartRun());
    ScenarioChartConfig& chart = *data().scenarioChartConfigs.back();
    chart.templates = {"TEMPLATE_SCENARIO_BARRICADE_01"};
    chart.odds = {1};
    chart.duration = 50;
    EXPECT_EQ(director().PickScenario(), "TEMPLATE_SCENARIO_BARRICADE_01");
    game().duration = 50 / director().scenarioChartK;
    EXPECT_EQ(director().GetScenarioChart(), nullptr);
    EXPECT_EQ(director().PickScenario(), "");
}

// The developer's --boss-run: a run opens at its boss, past the chart and the boss gates (a new
// player, no runs since a boss); the first-run walk-through's run is left alone.
TEST_F(DirectorTest, TheActivateInitializeAndPickupStepsChangeNothing) {
    ASSERT_NO_FATAL_FAILURE(StartRun());
    StepSeconds(1);
    GameDirector& d = director();
    const auto before =
        std::make_tuple(d.config, d.difficulty, d.gameSpeedK, d.reviveSlowGameSpeedK, d.scenarioTimer,
                        d.scenarioInterval, d.updateGameSpeedKEnabled, d.scenario.get());
    const auto otherBand = data().GetGameDirectorConfig(25);  // another band than the run's
    ASSERT_NE(otherBand, nullptr);
    d.OnActivate();
    d.Initialize(*otherBand);
    d.OnAvatarPickedUp(nullptr);
    EXPECT_EQ(std::make_tuple(d.config, d.difficulty, d.gameSpeedK, d.reviveSlowGameSpeedK, d.scenarioTimer,
                              d.scenarioInterval, d.updateGameSpeedKEnabled, d.scenario.get()),
              before);
}

struct BossRunSwitch {
    BossRunSwitch() { GameDirector::startScenario = GameDirector::BOSS_SCENARIO; }
    ~BossRunSwitch() { GameDirector::startScenario.clear(); }
};

TEST_F(DirectorTest, TheBossRunSwitchOpensARunWithItsBoss) {
    const BossRunSwitch on;
    ASSERT_NO_FATAL_FAILURE(StartRun());
    EXPECT_TRUE(director().IsBossScenario());
    EXPECT_FALSE(spawner().spawnEnabled);  // the encounter holds the traffic from its first frame
}

TEST_F(DirectorTest, TheBossRunSwitchLeavesTheWalkThroughsRunAlone) {
    const BossRunSwitch on;
    UseTexts(TrafficTexts());
    ASSERT_NO_FATAL_FAILURE(Boot(std::nullopt));  // a fresh install
    ASSERT_NO_FATAL_FAILURE(LoadGameScene());
    for (int i = 0; i < 120 && !game().started; ++i) Step();
    ASSERT_TRUE(game().started);
    EXPECT_FALSE(director().IsBossScenario());
}

}  // namespace
}  // namespace zvtest
