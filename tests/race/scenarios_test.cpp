// The light scenarios driven on a started run: the barricade wall and its clear-road wait, the
// missile strike's launches and end, and the daily helicopter's switches.
#include "race/scenarios.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "config/scenario_configs.h"
#include "engine/game_object.h"
#include "entities/barricade.h"
#include "entities/hazard.h"
#include "entities/vehicle.h"
#include "entities/vehicle_chopper.h"
#include "race/entity_manager.h"
#include "race/game.h"
#include "race/spawner.h"
#include "support/combat_fixture.h"

namespace zvtest {
namespace {

// The tests build their scenario objects directly and call OnUpdate with a chosen time step, so
// each one decides exactly how much time a scenario sees.
class Scenarios : public CombatFixture {
  protected:
    static GameSpawner& spawner() { return *GameSpawner::Instance(); }
    // Puts one barricade in each lane from 0 up, so a count of 3 fills lanes 0, 1 and 2. A count
    // of 0 leaves the list empty, which the wall's ending test relies on.
    static std::shared_ptr<ScenarioBarricadeConfig> Wall(int count, bool wait) {
        auto c = std::make_shared<ScenarioBarricadeConfig>();
        c->waitNoVehicle = wait;
        c->factory = "GameScenarioBarricade";
        for (int i = 0; i < count; ++i) {
            SpecificBarricadeConfig b;
            b.lane = i;
            b.deltaY = 100;
            b.template_ = "BARRICADE_TEMPLATE_01";
            c->scenarioBarricadesConfigs.push_back(b);
        }
        return c;
    }
    // The delay is used up by the time passed to OnUpdate: 0.05 runs out within one step of 0.1,
    // while 5 stays pending through the few steps a test makes.
    static SpecificHazardConfig Missile(int lane, float delay) {
        SpecificHazardConfig h;
        h.lane = lane;
        h.delay = delay;
        h.hazardTpl = "MISSILE_TEMPLATE_01";
        return h;
    }
};

TEST_F(Scenarios, WaitingWallHoldsTrafficUntilTheRoadIsClearThenPlacesAboveTheScreen) {
    // Spawning is turned on first, so finding it off below shows that constructing the wall did
    // it.
    spawner().EnableSpawn();
    Entities::Vehicle* high = Car(0, 50);  // its top is above y = 0
    GameScenarioBarricade wall(Wall(3, true));
    EXPECT_TRUE(wall.waiting);
    EXPECT_FALSE(spawner().spawnEnabled);
    EXPECT_EQ(wall.bottomScreen, Game::MIN_Y);
    EXPECT_EQ(wall.factory, "GameScenarioBarricade");
    // The wait has no effect on the road: while the high car stays, further updates place nothing.
    for (int i = 0; i < 5; ++i) wall.OnUpdate(1.0f / 60);
    EXPECT_TRUE(wall.waiting);
    EXPECT_TRUE(wall.barricades.empty());

    high->SetLocAndTransform(0, Game::MIN_Y + 100);  // now low and standing: clear
    wall.OnUpdate(1.0f / 60);
    EXPECT_FALSE(wall.waiting);
    ASSERT_EQ(wall.barricades.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        // The wall's own list and the entity manager's must hold the same objects, so the search
        // compares pointers.
        Entities::Barricade* b = wall.barricades[static_cast<size_t>(i)].get();
        EXPECT_NE(std::find(entities().barricades.begin(), entities().barricades.end(), b), entities().barricades.end());
    }
    EXPECT_FALSE(wall.isDone());
}

TEST_F(Scenarios, ClearRoadTestTakesTopAndTimeToLeave) {
    GameScenarioBarricade wall(Wall(1, true));
    Entities::Vehicle* car = Car(0, Game::MIN_Y + 100);  // standing low on the road
    EXPECT_TRUE(wall.RoadClear());
    car->SetSpeedY(-1);  // down so slowly it needs far more than 3.5 s
    car->SetSpeedMinY(-1000);
    EXPECT_FALSE(wall.RoadClear());
    car->SetSpeedY(100);  // up the screen: never holds it
    car->SetSpeedMaxY(1000);
    EXPECT_TRUE(wall.RoadClear());
}

TEST_F(Scenarios, WallEndsWhenEveryBarricadeIsDoneAndGivesTrafficAndLanesBack) {
    // Without the wait the constructor places the barricades itself, before any update.
    GameScenarioBarricade wall(Wall(2, false));
    EXPECT_FALSE(wall.waiting);
    ASSERT_EQ(wall.barricades.size(), 2u);
    // Closed by hand so that OnDone has a lane to reopen.
    spawner().laneEnabled[1] = false;
    wall.barricades[0]->done = true;
    wall.OnUpdate(0.1f);
    EXPECT_FALSE(wall.isDone());
    wall.barricades[1]->done = true;
    wall.OnUpdate(0.1f);
    EXPECT_TRUE(wall.isDone());
    wall.OnDone();
    EXPECT_TRUE(spawner().spawnEnabled);
    EXPECT_TRUE(spawner().laneEnabled[1]);

    // With no barricades there is nothing left to wait for, so a single update finishes the wall.
    auto empty = Wall(0, false);
    GameScenarioBarricade none(empty);
    none.OnUpdate(0.1f);
    EXPECT_TRUE(none.isDone());
}

// The director keeps a finished strike for the next: set up again it is a new strike.
TEST_F(Scenarios, AStrikeSetUpAgainStartsAsNew) {
    spawner().EnableSpawn();
    auto first = std::make_shared<ScenarioHazardConfig>();
    first->specificHazardConfigs = {Missile(3, 0.05f), Missile(1, 0.05f), Missile(2, 0.05f)};
    GameScenarioHazard strike(first);
    // All three delays run out in the first step of 0.1, but a step launches only one missile, so
    // it takes three steps to bring the pending count to 0.
    for (int i = 0; i < 3; ++i) strike.OnUpdate(0.1f);
    ASSERT_EQ(strike.pendingLaunches(), 0u);
    entities().hazards.clear();
    ASSERT_TRUE(strike.isDone());
    strike.OnDone();
    ASSERT_TRUE(spawner().spawnEnabled);

    auto second = std::make_shared<ScenarioHazardConfig>();
    // Two missiles instead of three, in other lanes: a delay or launched flag kept from the first
    // strike would upset the counts checked below.
    second->specificHazardConfigs = {Missile(4, 0.05f), Missile(0, 5)};
    strike.Reset(second);
    EXPECT_FALSE(spawner().spawnEnabled);
    EXPECT_FLOAT_EQ(strike.age, 0);
    ASSERT_EQ(strike.delays.size(), 2u);
    EXPECT_EQ(strike.pendingLaunches(), 2u);
    EXPECT_FALSE(strike.isDone());
    strike.OnUpdate(0.1f);
    ASSERT_EQ(entities().hazards.size(), 1u);
    EXPECT_FLOAT_EQ(entities().hazards[0]->GetLocX(), game().GetLaneLocX(4));
    EXPECT_EQ(strike.pendingLaunches(), 1u);
}

TEST_F(Scenarios, StrikeLaunchesOnePerStepInOrderAndEndsOnlyWhenNoMissileIsLeft) {
    spawner().EnableSpawn();
    auto c = std::make_shared<ScenarioHazardConfig>();
    // The lanes are deliberately not in ascending order, so the launches below show that the
    // config's order decides which missile goes first.
    c->specificHazardConfigs = {Missile(3, 0.05f), Missile(1, 0.05f), Missile(2, 5)};
    GameScenarioHazard strike(c);
    EXPECT_FALSE(spawner().spawnEnabled);
    ASSERT_EQ(strike.delays.size(), 3u);

    strike.OnUpdate(0.1f);  // both short ones run out; only the first goes
    ASSERT_EQ(entities().hazards.size(), 1u);
    EXPECT_FLOAT_EQ(entities().hazards[0]->GetLocX(), game().GetLaneLocX(3));
    EXPECT_TRUE(strike.launched[0]);
    EXPECT_EQ(strike.pendingLaunches(), 2u);
    EXPECT_FLOAT_EQ(strike.delays[2], 5);  // not stepped past the launch
    strike.OnUpdate(0.1f);
    ASSERT_EQ(entities().hazards.size(), 2u);
    EXPECT_FLOAT_EQ(entities().hazards[1]->GetLocX(), game().GetLaneLocX(1));
    EXPECT_FALSE(strike.isDone());

    // Setting the flag avoids running out the delay of 5. Nothing is pending now, yet two missiles
    // remain, which separates the two conditions for ending.
    strike.launched[2] = true;  // as if the last had gone too
    EXPECT_FALSE(strike.isDone());           // missiles still on the road
    entities().hazards.clear();
    EXPECT_TRUE(strike.isDone());
    strike.OnDone();
    EXPECT_TRUE(spawner().spawnEnabled);
}

TEST_F(Scenarios, DailyHelicopterHoldsHazardsUntilItsChopperIsGone) {
    auto c = std::make_shared<ScenarioDailyConfig>();
    c->rail = {{0, 0, 0, 0}, {0, 100, 30, 0}};
    GameScenarioDaily daily(c);
    // Construction alone stops the hazards and creates the chopper; the warning sound is checked
    // only after the first update.
    EXPECT_FALSE(spawner().hazardEnabled);
    ASSERT_NE(daily.chopper, nullptr);
    daily.OnUpdate(1.0f / 60);
    EXPECT_TRUE(daily.warningSound);
    EXPECT_FALSE(daily.isDone());
    daily.chopper->AddDamageValue(1e9f);  // shot down
    // These frames advance the run, not the scenario by a direct call, and isDone then reports the
    // chopper gone.
    Step(3);
    EXPECT_TRUE(daily.isDone());
    // Ending is a separate call: OnDone must leave hazards and traffic enabled and the warning
    // sound off.
    daily.OnDone();
    EXPECT_TRUE(spawner().hazardEnabled);
    EXPECT_TRUE(spawner().spawnEnabled);
    EXPECT_FALSE(daily.warningSound);
}

}  // namespace
}  // namespace zvtest
