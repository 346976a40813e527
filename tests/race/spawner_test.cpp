// The lane spawner: the lane test and its caps, lane timers and blocks, the hazard clock, the
// chart clock, car speeds and bounty cars.
#include "race/spawner.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "config/data_manager.h"
#include "config/enemy_configs.h"
#include "config/pacing_charts.h"
#include "config/vehicle_configs.h"
#include "entities/lane.h"
#include "entities/vehicle.h"
#include "framework/action_manager.h"
#include "profile/player_data.h"
#include "profile/player_ranking.h"
#include "race/avatar.h"
#include "race/director.h"
#include "race/entity_manager.h"
#include "race/game.h"
#include "support/run_fixture.h"
#include "support/traffic_texts.h"

namespace zvtest {
namespace {

class SpawnerTest : public RunFixture {
  protected:
    void StartRun(std::map<std::string, std::string> texts = TrafficTexts()) {
        UseTexts(texts);
        ASSERT_NO_FATAL_FAILURE(BootAndLoad());
        ASSERT_NO_FATAL_FAILURE(TapToStart());
    }
    static GameSpawner& spawner() { return *GameSpawner::Instance(); }
    static VehicleSpawnChartConfig& chart() {
        return *DataManager::Instance()->vehicleSpawnChartConfigs.front();
    }
    static Entities::Lane& lane(int i) { return *LaneManager::Instance()->GetLane(i); }
    static float Scaled() { return game().gameSpeedK * static_cast<float>(kFrame); }
    // Every car off the road, back to the pool.
    static void ClearRoad() {
        const std::vector<Entities::Vehicle*> cars = entities().vehicles;
        for (Entities::Vehicle* v : cars) v->DestroyThis();
    }
    // A chart in which only the given types may come, each every time it is drawn.
    static void OnlyTypes(const std::vector<int>& types) {
        chart().odds.assign(14, 0);
        chart().max.assign(14, 0);
        for (int t : types) {
            chart().odds[static_cast<size_t>(t)] = 2;
            chart().max[static_cast<size_t>(t)] = 5;
        }
    }
};

TEST_F(SpawnerTest, TheLaneTestKeepsTheHighestPassingTypeWithinTheCaps) {
    ASSERT_NO_FATAL_FAILURE(StartRun());
    spawner().DisableSpawn();
    OnlyTypes({1, 2, 4});
    lane(3).delay = lane(3).delay2 = 100;
    EXPECT_EQ(spawner().shouldLaneSpawn(3), 4);  // three pass their draws, the last is kept
    game().vehicleSpawnedType[4] = 5;            // type 4 at its cap
    EXPECT_EQ(spawner().shouldLaneSpawn(3), 2);
    // a type not seen for timeMin is out; one not seen for timeMax always passes
    chart().timeMin.assign(14, 0);
    chart().timeMin[2] = 1000;
    chart().odds[1] = 0.0001f;
    chart().timeMax.assign(14, 0);
    chart().timeMax[1] = 0.01f;
    game().duration = 10;
    game().vehicleSpawnedTime.fill(10);
    EXPECT_EQ(spawner().shouldLaneSpawn(3), -1);  // type 1 seen just now: its tiny odds fail
    game().vehicleSpawnedTime[1] = 0;
    EXPECT_EQ(spawner().shouldLaneSpawn(3), 1);
    // the lane's own timers and the road's total
    game().vehicleSpawnedType[4] = 0;
    lane(3).delay2 = 0.1f;
    EXPECT_EQ(spawner().shouldLaneSpawn(3), -1);
    lane(3).delay2 = 100;
    chart().maxTotal = static_cast<int32_t>(entities().vehicles.size());
    EXPECT_EQ(spawner().shouldLaneSpawn(3), -1);
    chart().maxTotal = 100;
    EXPECT_EQ(spawner().shouldLaneSpawn(3), 4);
    spawner().laneEnabled[3] = false;
    EXPECT_EQ(spawner().shouldLaneSpawn(3), -1);
    spawner().EnableAllLanes();
    spawner().DisableLaneFor(3, 0.5f);
    EXPECT_EQ(spawner().shouldLaneSpawn(3), -1);
}

TEST_F(SpawnerTest, PastTheLastChartRowNoTrafficComes) {
    ASSERT_NO_FATAL_FAILURE(StartRun());
    chart().duration = 5;
    spawner().vehicleChartTime = 5;
    spawner().SetVehicleChartMax(5);  // the clock stands at the end of the only row
    for (int i = 0; i < GameSpawner::kLanes; ++i) lane(i).delay = lane(i).delay2 = 100;
    const size_t before = entities().vehicles.size();
    for (int i = 0; i < GameSpawner::kLanes; ++i) EXPECT_EQ(spawner().shouldLaneSpawn(i), -1);
    Step(120);
    EXPECT_LE(entities().vehicles.size(), before);
}

TEST_F(SpawnerTest, LaneTimersRunOnGameSpeedAndABlockOnRunTime) {
    ASSERT_NO_FATAL_FAILURE(StartRun());
    GameDirector::Instance()->DisableUpdateSpeedK();
    game().SetGameSpeedK(2);
    chart().maxTotal = 0;  // nothing spawns while the timers are watched
    ClearRoad();
    Step();
    lane(1).delay = lane(1).delay2 = 0;  // away from 10000, where a float step loses precision
    const float d0 = lane(1).delay, c0 = lane(1).delay2;
    Step(30);
    EXPECT_NEAR(lane(1).delay - d0, 30 * 2 * kFrame, 1e-3);
    EXPECT_NEAR(lane(1).delay2 - c0, 30 * 2 * kFrame, 1e-3);

    // a block of 1.5 s lasts 1.5 s of run time, however fast the game runs
    OnlyTypes({1});
    chart().maxTotal = 100;
    chart().spawnDelay = {};
    chart().spawnDelay2 = {};
    spawner().DisableLaneFor(2, 1.5f);
    int frames = 0;
    while (spawner().laneDisableTimer[2] > 0) {
        for (const Entities::Vehicle* v : entities().vehicles) ASSERT_NE(v->lane, 2) << "frame " << frames;
        Step();
        ++frames;
    }
    EXPECT_NEAR(frames * kFrame, 1.5, 2 * kFrame);
    Step(10);  // the lanes are examined in turn
    EXPECT_FALSE(lane(2).vehicles.empty());
    // a car whose top is above -50 holds the lane's clear timer at 0
    const Entities::Vehicle* car = lane(2).vehicles.front();
    ASSERT_GT(car->GetTop(), Game::LANE_SPAWN_DELAY_2_VEHICLE_MAX_Y);
    EXPECT_FLOAT_EQ(lane(2).delay2, 0);
}

TEST_F(SpawnerTest, AHazardComesWhenTheClearRoadClockPassesItsMinimum) {
    auto texts = TrafficTexts();
    texts["HAZARD_SPAWN_CHART"] =
        R"({"HazardSpawnChart": [{"duration": 1000000, "templates": ["MISSILE_TEMPLATE_01"],
            "timeMin": 5, "timeMax": 20, "odds": 0.1}]})";
    ASSERT_NO_FATAL_FAILURE(StartRun(texts));
    EXPECT_TRUE(entities().hazards.empty());
    // on a clear road the clock runs at twice the scaled time
    float scaled = spawner().GetHazardTimer() / 2;
    while (entities().hazards.empty() && scaled < 4) {
        scaled += Scaled();
        Step();
    }
    ASSERT_EQ(entities().hazards.size(), 1u);
    EXPECT_NEAR(scaled, 2.5f, 0.05f);
    EXPECT_FLOAT_EQ(spawner().GetHazardTimer(), 0);
    // while it is on the road the clock stays at 0, so no scenario can start either
    Step(60);
    EXPECT_FLOAT_EQ(spawner().GetHazardTimer(), 0);
    EXPECT_EQ(entities().hazards.size(), 1u);
}

TEST_F(SpawnerTest, TheChartClockCatchesUpThenSlowsToItsMaximum) {
    ASSERT_NO_FATAL_FAILURE(StartRun());
    GameSpawner& s = spawner();
    s.vehicleChartTime = 0;
    s.SetVehicleChartCatchupK(3);
    s.SetVehicleChartTarget(10);
    s.SetVehicleChartMax(20);
    s.vehicleChartSlowK = 0.5f;
    s.UpdateVehicleChartTime(0.1f);
    EXPECT_FLOAT_EQ(s.vehicleChartTime, 0.3f);  // at the catch-up rate
    s.vehicleChartTime = 5;
    s.UpdateVehicleChartTime(0.1f);
    EXPECT_FLOAT_EQ(s.vehicleChartTime, 5.2f);  // halfway to the target: rate 2
    s.vehicleChartTime = 15;
    s.UpdateVehicleChartTime(0.1f);
    EXPECT_FLOAT_EQ(s.vehicleChartTime, 15.075f);  // halfway to the maximum: rate 0.75
    s.vehicleChartTime = 19.99f;
    s.UpdateVehicleChartTime(1);
    EXPECT_FLOAT_EQ(s.vehicleChartTime, 20);
    s.UpdateVehicleChartTime(1);
    EXPECT_FLOAT_EQ(s.vehicleChartTime, 20);
    // a target of 0 and a maximum at the target divide by nothing
    s.vehicleChartTime = 0;
    s.SetVehicleChartTarget(0);
    s.SetVehicleChartMax(0.5f);
    s.UpdateVehicleChartTime(0.1f);
    EXPECT_TRUE(std::isfinite(s.vehicleChartTime));
    // while spawning is off the clock stands
    const float t = s.vehicleChartTime;
    s.DisableSpawn();
    Step(10);
    EXPECT_FLOAT_EQ(s.vehicleChartTime, t);
}

TEST_F(SpawnerTest, TheFirstCarOfATemplateFixesItsLevelSpeed) {
    ASSERT_NO_FATAL_FAILURE(StartRun());
    spawner().DisableSpawn();
    DataManager& data = *DataManager::Instance();
    const auto muscle = data.GetEnemyVehicleConfig("TEMPLATE_ENEMY_MUSCLE_A");
    ASSERT_TRUE(muscle->useLevelSpeed);
    spawner().vehcSpeedMap.clear();  // forget the cars of the run's first frames
    const float sMax = avatar().GetSpeedMaxY(), g = game().gameSpeedK;
    spawner().age = 30;
    Entities::Vehicle* first = entities().SpawnVehicle(muscle, 0, Game::MAX_Y, 0, 1, 2);
    spawner().AdjustVehicleSpeed(*first, false);
    const float level =
        muscle->avatarSpeedK * (spawner().vehicleSpeedDropStart + 30.0f / 180 * -600 + sMax * g);
    ASSERT_EQ(spawner().vehcSpeedMap.count(muscle.get()), 1u);
    EXPECT_FLOAT_EQ(spawner().vehcSpeedMap[muscle.get()], level);
    EXPECT_GE(first->GetSpeed().y, level);
    EXPECT_LE(first->GetSpeed().y, level + 50);
    // later cars of the template keep it, whatever the spawner's age; a bounty car goes at 3/4
    spawner().age = 170;
    Entities::Vehicle* second = entities().SpawnVehicle(muscle, 0, Game::MAX_Y, 0, 1, 3);
    spawner().AdjustVehicleSpeed(*second, false);
    EXPECT_GE(second->GetSpeed().y, level);
    EXPECT_LE(second->GetSpeed().y, level + 50);
    Entities::Vehicle* bounty = entities().SpawnVehicle(muscle, 0, Game::MAX_Y, 0, 1, 4);
    spawner().AdjustVehicleSpeed(*bounty, true);
    EXPECT_GE(bounty->GetSpeed().y, level * 0.75f);
    EXPECT_LE(bounty->GetSpeed().y, level * 0.75f + 50);

    // start-speed traffic follows the player's top speed; other traffic keeps its own
    const auto truck = data.GetEnemyVehicleConfig("TEMPLATE_ENEMY_ARMOR_TRUCK_A");
    ASSERT_TRUE(truck->useAvatarStartSpeed);
    Entities::Vehicle* t = entities().SpawnVehicle(truck, 0, Game::MAX_Y, 0, 13, 0);
    spawner().AdjustVehicleSpeed(*t, false);
    const float start = truck->avatarSpeedK * sMax * g + truck->useAvatarStartSpeedDelta;
    EXPECT_GE(t->GetSpeed().y, start);
    EXPECT_LE(t->GetSpeed().y, start + 50);
    auto plain = std::make_shared<EnemyConfig>(*muscle);
    plain->useLevelSpeed = false;
    Entities::Vehicle* p = entities().SpawnVehicle(plain, 0, Game::MAX_Y, 0, 1, 1);
    const float own = p->GetSpeed().y;
    spawner().AdjustVehicleSpeed(*p, false);
    EXPECT_FLOAT_EQ(p->GetSpeed().y, own);
}

TEST_F(SpawnerTest, ARivalIsQueuedOnceARunAndComesAsABountyCar) {
    ASSERT_NO_FATAL_FAILURE(StartRun());
    spawner().DisableSpawn();
    const DataSchema::PlayerRanking rival("rival-1", 5000, 4000, 3, 0);
    EXPECT_FALSE(spawner().QueueBounty(nullptr));
    const DataSchema::PlayerRanking scoreless("rival-0", 0, 0, 1, 0);
    EXPECT_FALSE(spawner().QueueBounty(&scoreless));
    ASSERT_TRUE(spawner().QueueBounty(&rival));
    EXPECT_FALSE(spawner().QueueBounty(&rival));  // waiting already

    // the next car is the rival's
    OnlyTypes({1});
    spawner().EnableSpawn();
    std::vector<std::string> removed;
    ZVActionManager::Game::BountyVehicleRemoved.Add(this, "removed",
                                                    [&](const std::string& id) { removed.push_back(id); });
    for (int i = 0; i < 600 && !spawner().bountySpawnList->empty(); ++i) Step();
    spawner().DisableSpawn();
    const auto it = std::find_if(entities().vehicles.begin(), entities().vehicles.end(),
                                 [](const Entities::Vehicle* v) { return !v->config->mirelId.empty(); });
    ASSERT_NE(it, entities().vehicles.end());
    Entities::Vehicle* car = *it;
    const EnemyConfig& c = *car->config;
    EXPECT_EQ(c.mirelId, "rival-1");
    EXPECT_TRUE(spawner().bountySpawnList->empty());
    DataManager& data = *DataManager::Instance();
    const auto paint = data.GetVehiclePaintJob("V1", 1);
    EXPECT_EQ(c.texture, paint->texture);
    EXPECT_EQ(c.width, static_cast<int32_t>(paint->width));
    EXPECT_EQ(c.vehcArmor, data.GetVehicleArmorConfig("V1", 3));
    EXPECT_EQ(c.drop, (std::vector<int32_t>{1, 1}));
    EXPECT_EQ(c.specialDropIndex, (std::vector<int32_t>{11}));
    EXPECT_FLOAT_EQ(c.specialDropOdds, 1);
    EXPECT_EQ(c.speedK, (std::vector<float>{2, 4}));
    const auto muscle = data.GetEnemyVehicleConfig("TEMPLATE_ENEMY_MUSCLE_A");
    EXPECT_EQ(c.score, muscle->score);
    EXPECT_EQ(c.damageToAvatar, muscle->damageToAvatar);
    EXPECT_FLOAT_EQ(c.avatarSpeedK, 1);

    // gone off the bottom, the rival still cannot come again in this run
    car->SetLocAndTransform(car->GetLocX(), Game::MIN_Y - car->GetHeight());
    Step();
    EXPECT_EQ(removed, (std::vector<std::string>{"rival-1"}));
    EXPECT_FALSE(spawner().QueueBounty(&rival));
}

}  // namespace
}  // namespace zvtest
