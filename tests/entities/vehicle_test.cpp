// Enemy cars on the road of a run: set-up from the configuration, falling behind the player,
// leaving off the bottom, the bounty reticle, and the helicopter's rail.
#include "entities/vehicle.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "config/data_manager.h"
#include "config/enemy_configs.h"
#include "config/scenario_configs.h"
#include "engine/game_object.h"
#include "engine/ui/ui_texture.h"
#include "entities/lane.h"
#include "entities/vehicle_chopper.h"
#include "entities/visual.h"
#include "framework/action_manager.h"
#include "race/entity_manager.h"
#include "race/game.h"
#include "race/spawner.h"
#include "support/run_fixture.h"
#include "support/traffic_texts.h"

namespace zvtest {
namespace {

class VehicleTest : public RunFixture {
  protected:
    void SetUp() override {
        RunFixture::SetUp();
        UseTexts(TrafficTexts());
        ASSERT_NO_FATAL_FAILURE(BootAndLoad());
        ASSERT_NO_FATAL_FAILURE(TapToStart());
        GameSpawner::Instance()->DisableSpawn();  // the tests place their own cars
        const std::vector<Entities::Vehicle*> cars = entities().vehicles;
        for (Entities::Vehicle* v : cars) v->DestroyThis();
    }
    static std::shared_ptr<EnemyConfig> Enemy(const std::string& id) {
        return DataManager::Instance()->GetEnemyVehicleConfig(id);
    }
    // A copy of a shipped car with a plain motion of its own.
    static std::shared_ptr<EnemyConfig> PlainCar() {
        auto c = std::make_shared<EnemyConfig>(*Enemy("TEMPLATE_ENEMY_SEDAN_A"));
        c->speed = {0, 300};
        c->speedRnd = {0, 50};
        c->speedMin = {-400, -500};
        c->speedMinRnd = {0, 20};
        c->speedMax = {400, 1000};
        c->speedMaxRnd = {0, 30};
        c->accel = {0, 0};
        c->avatarSpeedK = 0.5f;
        return c;
    }
};

TEST_F(VehicleTest, InitTakesTheSpeedWholeAndDrawsTheBounds) {
    auto config = PlainCar();
    Entities::Vehicle* v = entities().SpawnVehicle(config, -120, 400, 0, 2, 1);
    EXPECT_EQ(v->GetSpeed(), engine::Vector2(0, 350));
    EXPECT_FLOAT_EQ(v->GetSpeedMinX(), -400);
    EXPECT_GE(v->GetSpeedMinY(), -500);
    EXPECT_LE(v->GetSpeedMinY(), -480);
    EXPECT_FLOAT_EQ(v->GetSpeedMaxX(), 400);
    EXPECT_GE(v->GetSpeedMaxY(), 1000);
    EXPECT_LE(v->GetSpeedMaxY(), 1030);
    EXPECT_FLOAT_EQ(v->GetAvatarSpeedKY(), 0.5f);
    // one car height above the given place
    EXPECT_EQ(v->transform().localPosition.xy(),
              engine::Vector2(-120, 400 + static_cast<float>(config->height)));
    EXPECT_EQ(v->type, 2);
    EXPECT_EQ(v->lane, 1);
    EXPECT_EQ(game().vehicleSpawnedType[2], 1);
    EXPECT_EQ(LaneManager::Instance()->GetLane(1)->vehicles, std::vector<Entities::Vehicle*>{v});

    // set up again without configured upper bounds, a car keeps the ones it had
    auto unbounded = PlainCar();
    unbounded->speedMax = std::vector<int32_t>{};
    v->Init(unbounded, 0, 0, 2, 1, 0);
    EXPECT_GE(v->GetSpeedMaxY(), 1000);
    EXPECT_EQ(v->GetSpeed(), engine::Vector2(0, 350));
}

TEST_F(VehicleTest, ACarBehindThePlayerHalvesItsOwnSpeedEveryStep) {
    Entities::Vehicle* v = entities().SpawnVehicle(PlainCar(), 0, 0, 0, 1, 0);
    const float below = std::min(game().GetAvatarLocY(), 0.0f) - 100;
    v->SetLocAndTransform(0, below);
    v->SetSpeedY(320);
    std::vector<float> speeds;
    for (int i = 0; i < 3; ++i) {
        Step();
        speeds.push_back(v->GetSpeed().y);
    }
    EXPECT_EQ(speeds, (std::vector<float>{160, 80, 40}));

    // ahead of the player it keeps its speed
    Entities::Vehicle* ahead = entities().SpawnVehicle(PlainCar(), 0, 200, 0, 1, 2);
    ahead->SetSpeedY(320);
    Step();
    EXPECT_FLOAT_EQ(ahead->GetSpeed().y, 320);
}

TEST_F(VehicleTest, OffTheBottomACarIsMissedOnceAndPooled) {
    std::vector<std::string> missed, removed;
    ZVActionManager::Game::EnemyMissed.Add(this, "m", [&](const std::string& t) { missed.push_back(t); });
    ZVActionManager::Game::BountyVehicleRemoved.Add(this, "r",
                                                    [&](const std::string& id) { removed.push_back(id); });
    auto rival = PlainCar();
    rival->mirelId = "rival-7";
    Entities::Vehicle* plain = entities().SpawnVehicle(PlainCar(), 0, 0, 0, 3, 4);
    Entities::Vehicle* bounty = entities().SpawnVehicle(rival, 0, 0, 0, 3, 2);
    Entities::Vehicle* boss = entities().SpawnVehicle(PlainCar(), 0, 0, 0, 1, -1);
    EXPECT_EQ(game().vehicleSpawnedType[3], 2);
    for (Entities::Vehicle* v : {plain, bounty, boss}) v->SetLocAndTransform(0, Game::MIN_Y - v->GetHeight());
    Step(3);
    EXPECT_EQ(missed, (std::vector<std::string>(3, PlainCar()->type)));
    EXPECT_EQ(removed, std::vector<std::string>{"rival-7"});
    EXPECT_TRUE(entities().vehicles.empty());
    EXPECT_EQ(game().vehicleSpawnedType[3], 0);
    EXPECT_EQ(game().vehicleSpawnedType[1], 0);
    for (int l = 0; l < GameSpawner::kLanes; ++l)
        EXPECT_TRUE(LaneManager::Instance()->GetLane(l)->vehicles.empty());
    EXPECT_FALSE(plain->gameObject()->activeSelf());  // back in the pool
}

TEST_F(VehicleTest, ABountyCarsReticleStampsInOnceInViewThenSpins) {
    auto rival = PlainCar();
    rival->mirelId = "rival-7";
    Entities::Vehicle* v = entities().SpawnVehicle(rival, 0, 0, 0, 1, 2);
    v->SetSpeed(0, 0);
    v->SetAvatarSpeedK(0, 0);  // it stays in view
    ASSERT_NE(v->reticle, nullptr);
    EXPECT_TRUE(v->reticle->gameObject()->activeSelf());
    Step(10);
    EXPECT_FALSE(v->showReticle);  // 0.25 s in view first
    EXPECT_FLOAT_EQ(v->stampTime, Entities::Vehicle::kStampTime);
    Step(8);
    ASSERT_TRUE(v->showReticle);
    Step(9);  // about half way: from five times its size down to its own
    EXPECT_GT(v->reticle->transform().localScale.x, 1.5f);
    EXPECT_LT(v->reticle->transform().localScale.x, 4.5f);
    Step(12);
    EXPECT_FLOAT_EQ(v->stampTime, -1);
    EXPECT_EQ(v->reticle->transform().localScale, engine::Vector3::one());
    const float turned = v->reticle->transform().localRotationZ();
    Step(30);
    EXPECT_NEAR(v->reticle->transform().localRotationZ() - turned, 90, 1);  // half a second of a 2 s turn

    // an ordinary car has none
    Entities::Vehicle* plain = entities().SpawnVehicle(PlainCar(), 0, 0, 0, 1, 3);
    EXPECT_FALSE(plain->reticle->gameObject()->activeSelf());
}

TEST_F(VehicleTest, TheHelicopterFliesItsRailLegByLegAndLeavesAtItsEnd) {
    // arrival times 1 s and 3 s; 300 degrees is -60, reached from 90 the short way
    std::vector<RailConfig> rail = {{0, 600, 0, 0}, {100, 200, 1, 90}, {-50, 300, 3, 300}};
    Entities::VehicleChopper* c =
        entities().SpawnVehicleChopper(Enemy("TEMPLATE_DAILY_CHOPPER"), 0, 0, 0, rail);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->type, Entities::Vehicle::kChopperType);
    EXPECT_EQ(c->lane, -1);
    EXPECT_EQ(c->transform().localPosition.xy(), engine::Vector2(0, 600));
    EXPECT_EQ(c->railIndex, 1);
    EXPECT_EQ(entities().vehicles.back(), c);
    EXPECT_EQ(game().vehicleSpawnedType, (std::array<int32_t, Game::kVehicleTypes>{}));  // counted in no type

    // a frame that advances nothing (a paused run) does not end the leg
    c->OnUpdate(0, 0);
    EXPECT_EQ(c->railIndex, 1);
    Step(30);
    const engine::Vector2 half = c->transform().localPosition.xy();
    EXPECT_GT(half.x, 0);
    EXPECT_LT(half.x, 100);
    Step(31);  // the first leg is over, the second has just begun
    EXPECT_EQ(c->railIndex, 2);
    EXPECT_NEAR(c->transform().localPosition.x, 100, 3);
    EXPECT_NEAR(c->transform().localPosition.y, 200, 3);
    EXPECT_NEAR(c->transform().localRotationZ(), 90, 3);
    Step(60);
    const float a = c->transform().localRotationZ();
    EXPECT_TRUE(a > -60 && a < 90) << a;
    EXPECT_LT(c->transform().localPosition.x, 100);
    // the rotor turns at its configured rate
    EXPECT_NEAR(c->bladeSpin, Enemy("TEMPLATE_DAILY_CHOPPER")->blade->spin * 121 * kFrame, 1);
    EXPECT_FLOAT_EQ(c->blade->GetFaceAngle(), c->bladeSpin);
    Step(55);  // nearly at the last way point
    EXPECT_NEAR(c->transform().localRotationZ(), -60, 0.5f);
    EXPECT_NEAR(c->transform().localPosition.x, -50, 1);
    const engine::Handle<engine::GameObject> node(c->gameObject());
    Step(10);
    EXPECT_TRUE(std::find(entities().vehicles.begin(), entities().vehicles.end(), c) ==
                entities().vehicles.end());
    EXPECT_FALSE(node);  // destroyed, not pooled
}

TEST_F(VehicleTest, AHelicopterOfOneWayPointHovers) {
    Entities::VehicleChopper* c =
        entities().SpawnVehicleChopper(Enemy("TEMPLATE_DAILY_CHOPPER"), 0, 0, 0, {{20, 300, 0, 45}});
    Step(120);
    ASSERT_EQ(entities().vehicles.back(), c);
    EXPECT_EQ(c->transform().localPosition.xy(), engine::Vector2(20, 300));
    // until it is killed
    c->OnDamage(c->GetHitPoints() + 1);
    Step();
    EXPECT_TRUE(entities().vehicles.empty());
}

}  // namespace
}  // namespace zvtest
