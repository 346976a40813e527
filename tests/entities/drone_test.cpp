// Drones: the one-axis following with its 256 catch-up, the mirrored right mount, the respawn
// cycle, and the gun drone's bursts, sound rotation and damage scaled to the main gun, in a run
// with two equipped drones.
#include <gtest/gtest.h>

#include <cmath>

#include "config/drone_configs.h"
#include "engine/random.h"
#include "entities/drone_boost.h"
#include "entities/drone_gun.h"
#include "framework/action_manager.h"
#include "meta/vehicle_kill_data.h"
#include "entities/drone_missile.h"
#include "entities/vehicle.h"
#include "support/combat_fixture.h"
#include "entities/projectile.h"
#include "meta/drone_manager.h"
#include "profile/drone_data.h"
#include "profile/player_data.h"
#include "race/app_data.h"
#include "race/avatar.h"
#include "race/entity_manager.h"
#include "race/game.h"
#include "race/spawner.h"
#include "support/run_fixture.h"
#include "support/traffic_texts.h"

namespace zvtest {
namespace {

using Entities::Drone;
using Entities::DroneGun;
constexpr float kDt = 1.0f / 64;

TEST(DroneFollow, OneAxisNeverOvershootsAndCatchesUpTo256) {
    const float slow[2] = {100, 500};
    const float fast[2] = {1e6f, 1e6f};
    struct Case {
        float p, t;
        const float* speed;
        float dt, want;
    };
    const Case cases[] = {
        {50, 50, slow, 1, 50},            // on the target it stays
        {-1000, 0, slow, kDt, -256},      // far left: pulled to 256 short, whatever the speed
        {1000, 0, slow, kDt, 256},        // the same from the right
        {-128, 0, slow, 0.1f, -98},       // 128 away: 300 units per second
        {-300, 0, slow, 0.01f, -256},     // 300 away: 500 u/s, but the step ends at 256
        {-10, 0, fast, 1, 0},             // a huge step lands on the target, not past it
        {10, 0, fast, 1, 0},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(Drone::calcNewPos(c.p, c.t, 256, c.speed, c.dt), c.want, 1e-3f) << c.p << " -> " << c.t;
}

TEST(DroneDamage, ADivisorOfZeroGivesNoDamageInsteadOfADivision) {
    EXPECT_NEAR(Drone::ScaledDamage(4, 20, 5, 1, 3), 4 * 20 / 4.0f / 3, 1e-4f);
    EXPECT_EQ(Drone::ScaledDamage(4, 20, 2, 2, 3), 0);  // R = S
    EXPECT_EQ(Drone::ScaledDamage(4, 20, 5, 1, 0), 0);  // a rate rounded to 0
    EXPECT_EQ(Drone::Clamped({}, 3), 0);
    EXPECT_EQ(Drone::Clamped({1, 2, 3}, 9), 3);
}

class DroneRun : public RunFixture {
  protected:
    // Two equipped drones of these ids at rarity 2, level 3, in a run without traffic.
    void Start(const char* left, const char* right) {
        UseTexts(TrafficTexts());
        ASSERT_NO_FATAL_FAILURE(Boot());
        PlayerData::SetCurrentLeftDroneId(left);
        PlayerData::SetCurrentRightDroneId(right);
        for (const char* id : {left, right}) {
            DataSchema::DroneData* d = PlayerData::GetPlayerDroneById(id);
            ASSERT_NE(d, nullptr) << id;
            d->rarity = 2;
            d->Tier = 1;
            d->Stars = 3;
        }
        ASSERT_NO_FATAL_FAILURE(LoadGameScene());
        engine::Random::InitState(20261219);
        ASSERT_NO_FATAL_FAILURE(TapToStart());
        avatar().ToggleCollider(false);
    }
    static engine::Vector2 Target(const Drone& d) {
        engine::Vector2 a;
        EXPECT_TRUE(Drone::AvatarRoadPosition(a));
        return {a.x + d.offset[0], a.y + d.offset[1]};
    }
};

TEST_F(DroneRun, GunDronesFollowMirroredAndFireBurstsScaledToTheMainGun) {
    ASSERT_NO_FATAL_FAILURE(Start("D1", "D2"));
    auto* left = dynamic_cast<DroneGun*>(avatar().leftDrone);
    auto* right = dynamic_cast<DroneGun*>(avatar().rightDrone);
    ASSERT_NE(left, nullptr);
    ASSERT_NE(right, nullptr);

    // The right mount mirrors its file's x offset; the left keeps it.
    const DroneConfig* cfg = PlayerData::GetPlayerDroneById("D2")->Config.get();
    DroneManager* dm = DroneManager::Instance();
    const DroneGunBaseConfig rightBase = DroneGunBaseConfig::FromJSON(dm->GetDroneBaseData("D2", *cfg));
    EXPECT_EQ(right->offset[0], -rightBase.offset[0]);
    EXPECT_EQ(right->offset[1], rightBase.offset[1]);
    const DroneGunBaseConfig leftBase =
        DroneGunBaseConfig::FromJSON(dm->GetDroneBaseData("D1", *PlayerData::GetPlayerDroneById("D1")->Config));
    EXPECT_EQ(left->offset[0], leftBase.offset[0]);

    // Shot damage: damage x (M / (R - S)) / rate, R by rarity 2, S by level 3.
    const DroneStatConfig& stats = dm->GetStatsData("gun");
    const float rate = static_cast<float>(left->config.RateOfFire());
    const float want = leftBase.projectile.damage * (AppData::GetCurrentPlayerMainWeaponMaxDPS() /
                                                     (Drone::Clamped(stats.rarity, 2) - Drone::Clamped(stats.level, 3))) /
                       rate;
    ASSERT_GT(rate, 0);
    EXPECT_NEAR(left->config.projectile.damage, want, 1e-3f);

    // Pushed far off, the drone is back within 256 of its target on both axes after one step,
    // and inside the screen cushion.
    left->PlaceAtRoad(Game::MIN_X - 2000, Game::MIN_Y);
    Step();
    const engine::Vector2 p = left->RoadPosition();
    const engine::Vector2 t = Target(*left);
    EXPECT_LE(std::fabs(p.x - t.x), 256.01f);
    EXPECT_LE(std::fabs(p.y - t.y), 256.01f);
    EXPECT_GE(p.x, Game::MIN_X + Drone::SCREEN_WIDTH_CUSHION - 0.01f);

    // Finger up: no shots. Finger down: bursts of bulletCount shots with the sounds in turn.
    const int startSfx = left->sfxIndex;
    const size_t before = entities().projectiles.size();
    for (int i = 0; i < 64; ++i) Step();
    EXPECT_EQ(entities().projectiles.size(), before);
    EXPECT_EQ(left->sfxIndex, startSfx);
    FingerDown(0, ScreenOf({0, -200}));
    int fired = 0, bursts = 0;
    for (int i = 0; i < 64 * 6; ++i) {
        const int counter = left->bulletCounter;
        const int sfx = left->sfxIndex;
        Step();
        if (left->sfxIndex != sfx) {
            ++fired;
            EXPECT_EQ(left->sfxIndex, (sfx + 1) % 3);
            if (left->bulletCounter == left->config.bulletCount && counter == 1) ++bursts;
        }
    }
    FingerUp(0);
    Step();
    EXPECT_GE(bursts, 2);
    EXPECT_GE(fired, 2 * left->config.bulletCount);
    EXPECT_GT(entities().projectiles.size(), before);
    EXPECT_EQ(left->state, Drone::DRONE_READY);
    EXPECT_EQ(right->state, Drone::DRONE_READY);
}

TEST_F(DroneRun, RespawnEndsNearTheTargetOnEitherSideOfTheRoadOriginAndCooldownCountsOnlyParked) {
    ASSERT_NO_FATAL_FAILURE(Start("D1", "D2"));
    Drone* d = avatar().leftDrone;
    ASSERT_NE(d, nullptr);
    // The vehicle high on the road: its target lies above y = 0, and the drone still arrives.
    for (float shift : {-400.0f, 400.0f}) {
        engine::Vector2 a;
        ASSERT_TRUE(Drone::AvatarRoadPosition(a));
        d->offset[1] = shift - a.y;  // target y = shift
        d->respawnTRng[0] = d->respawnTRng[1] = 2;
        d->respawnTimer = 2;
        d->OnRespawnBegin();
        d->state = Drone::DRONE_RESPAWN_COOLDOWN;
        EXPECT_NEAR(d->RoadPosition().y, Game::MIN_Y - 256, 0.01f);
        int frames = 0;
        while (d->state == Drone::DRONE_RESPAWN_COOLDOWN && frames < 1000) {
            d->OnUpdate(kDt, 0, false, false);
            ++frames;
        }
        EXPECT_EQ(frames, 128) << shift;  // 2 s of parked steps
        EXPECT_NEAR(d->RoadPosition().y, Game::MIN_Y - 256, 0.01f);  // parked, not following
        ASSERT_EQ(d->state, Drone::DRONE_RESPAWN);
        for (int i = 0; i < 64 * 10 && d->state != Drone::DRONE_READY; ++i) d->OnUpdate(kDt, 0, false, false);
        EXPECT_EQ(d->state, Drone::DRONE_READY) << shift;
        EXPECT_LE(std::fabs(d->RoadPosition().y - shift), 0.05f * std::fabs(shift) + 30) << shift;
    }
}

// A car high above the drone: one salvo of one rocket per pod on consecutive frames, then the
// drone parks below the screen, waits its cooldown and flies back to "ready" to aim again.
class MissileDroneRun : public CombatFixture {};

TEST_F(MissileDroneRun, SalvoOneRocketPerFrameThenParkRespawnAndReadyAgain) {
    // Equipped after the fixture's run: a second load on each mount replaces the drone.
    PlayerData::SetCurrentLeftDroneId("D7");
    PlayerData::SetCurrentRightDroneId("D8");
    for (const char* id : {"D7", "D8"}) {
        DataSchema::DroneData* d = PlayerData::GetPlayerDroneById(id);
        ASSERT_NE(d, nullptr);
        d->rarity = 5;
        d->Tier = 1;
        d->Stars = 1;
    }
    avatar().LoadLeftDrone();
    avatar().LoadRightDrone();
    auto* left = dynamic_cast<Entities::DroneMissile*>(avatar().leftDrone);
    auto* right = dynamic_cast<Entities::DroneMissile*>(avatar().rightDrone);
    ASSERT_NE(left, nullptr);
    ASSERT_NE(right, nullptr);
    ASSERT_EQ(left->bulletOffset.size(), 4u);  // rarity 5 has four pods
    for (size_t i = 0; i < 4; ++i) EXPECT_EQ(right->bulletOffset[i].x, -left->bulletOffset[i].x);
    EXPECT_EQ(right->screenWidthBound[1], Game::MAX_X - Drone::SCREEN_WIDTH_CUSHION - right->dx);
    EXPECT_EQ(left->screenWidthBound[0], Game::MIN_X + Drone::SCREEN_WIDTH_CUSHION + left->dx);
    ASSERT_NE(left->config.explosion.damage, std::nullopt);
    EXPECT_EQ(left->config.explosion.damage->vehicleVal, left->config.projectile.damage);

    engine::Vector2 a;
    ASSERT_TRUE(Drone::AvatarRoadPosition(a));
    Entities::Vehicle* car = Car(left->RoadPosition().x, Game::MAX_Y - 60, CarConfig(1000000));
    ASSERT_NE(car, nullptr);
    FingerDown(0, ScreenOf({a.x, a.y}));
    std::vector<int> rocketFrames;
    int parkedFrame = -1, readyAgain = -1;
    for (int f = 0; f < 64 * 20 && readyAgain < 0; ++f) {
        const int before = left->bulletCounter;
        const std::string was = left->state;
        Step();
        if (left->state == Drone::DRONE_READY && was == Drone::DRONE_READY && left->bulletCounter == before - 1)
            rocketFrames.push_back(f);
        if (was == Drone::DRONE_READY && left->state == Drone::DRONE_RESPAWN_COOLDOWN) {
            rocketFrames.push_back(f);
            parkedFrame = f;
            EXPECT_LT(left->RoadPosition().y, Game::MIN_Y);
        }
        if (parkedFrame >= 0 && was == Drone::DRONE_RESPAWN && left->state == Drone::DRONE_READY) readyAgain = f;
    }
    FingerUp(0);
    ASSERT_EQ(rocketFrames.size(), 4u);
    for (size_t i = 1; i < rocketFrames.size(); ++i) EXPECT_EQ(rocketFrames[i], rocketFrames[0] + static_cast<int>(i));
    EXPECT_GE(readyAgain, 0) << "the drone came back from below and is ready to aim";
    EXPECT_EQ(left->offsetIndex, 0);
    EXPECT_EQ(left->bulletCounter, 4);
}

// Two boost drones a kill short of their thresholds: one kill charges both; the left one boosts
// first, the right one waits in standby until that boost is over and no dash is held.
TEST_F(DroneRun, BoostDronesChargeOnKillsAndTakeTurns) {
    ASSERT_NO_FATAL_FAILURE(Start("D5", "D6"));
    auto* left = dynamic_cast<Entities::DroneBoost*>(avatar().leftDrone);
    auto* right = dynamic_cast<Entities::DroneBoost*>(avatar().rightDrone);
    ASSERT_NE(left, nullptr);
    ASSERT_NE(right, nullptr);
    const DroneStatConfig& stats = DroneManager::Instance()->GetStatsData("boost");
    EXPECT_EQ(left->config.chargeThreshold, Drone::Clamped(stats.level, 3));
    EXPECT_EQ(left->config.tplPowerup.duration, Drone::Clamped(stats.rarity, 2));
    for (auto* d : {left, right}) {
        d->config.chargeThreshold = 2;
        d->config.tplPowerup.duration = 1;
        d->config.initTime = 0.25f;
        d->config.abilityCooldown = 0.5f;
    }
    const Missions::VehicleKillData kill(nullptr, {}, 0, 0);
    ZVActionManager::Game::EnemyVehicleKilled.Invoke(kill);
    EXPECT_EQ(left->state, Drone::DRONE_READY);
    EXPECT_TRUE(left->pipTracker[0]);  // q = 0.5: one chevron and one pip lit
    EXPECT_FALSE(left->pipTracker[1]);
    ZVActionManager::Game::EnemyVehicleKilled.Invoke(kill);
    EXPECT_EQ(left->state, Entities::DroneBoost::DRONE_CHARGED_INIT);
    EXPECT_EQ(right->state, Entities::DroneBoost::DRONE_CHARGED_STANDBY);
    ZVActionManager::Game::EnemyVehicleKilled.Invoke(kill);  // charged: not counted
    EXPECT_EQ(left->chargeCounter, 2);

    int leftBoost = -1, leftDone = -1, rightBoost = -1;
    for (int f = 0; f < 64 * 6 && rightBoost < 0; ++f) {
        Step();
        if (leftBoost < 0 && left->state == Entities::DroneBoost::DRONE_CHARGED_BOOSTING) {
            leftBoost = f;
            EXPECT_TRUE(avatar().IsSpeedBurstOn());
        }
        if (leftBoost >= 0 && leftDone < 0 && left->state == Drone::DRONE_READY) leftDone = f;
        if (right->state == Entities::DroneBoost::DRONE_CHARGED_BOOSTING) rightBoost = f;
        if (rightBoost < 0) {
            EXPECT_NE(right->state, Drone::DRONE_READY);
        }
    }
    EXPECT_NEAR(leftBoost, 16, 2);  // initTime 0.25 s
    ASSERT_GE(leftDone, 0);
    EXPECT_EQ(left->chargeCounter, 0);
    ASSERT_GE(rightBoost, 0) << "the right drone boosted after the left one";
    EXPECT_GE(rightBoost, leftDone + 32 - 1);  // and only after its own cooldown of 0.5 s
}

}  // namespace
}  // namespace zvtest
