// Drones: the one-axis following with its 256 catch-up, the mirrored right mount, the respawn
// cycle, the gun drone's bursts, sound rotation and damage scaled to the main gun, the laser
// drone's beam cycle and damage, runs with two equipped drones where every kind acts, and the
// body drawn as one picture's half and its mirror.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "config/drone_configs.h"
#include "engine/random.h"
#include "entities/drone_boost.h"
#include "entities/drone_gun.h"
#include "entities/drone_laser.h"
#include "entities/visual.h"
#include "engine/templates.h"
#include "engine/ui/ui_texture.h"
#include "screens/shell/audio_manager.h"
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
    auto* left = dynamic_cast<DroneGun*>(avatar().leftDrone.get());
    auto* right = dynamic_cast<DroneGun*>(avatar().rightDrone.get());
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
    Drone* d = avatar().leftDrone.get();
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
    auto* left = dynamic_cast<Entities::DroneMissile*>(avatar().leftDrone.get());
    auto* right = dynamic_cast<Entities::DroneMissile*>(avatar().rightDrone.get());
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
    auto* left = dynamic_cast<Entities::DroneBoost*>(avatar().leftDrone.get());
    auto* right = dynamic_cast<Entities::DroneBoost*>(avatar().rightDrone.get());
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

// ---- the laser drone

using Entities::DroneLaser;
using Entities::ZVVisualProp;

float Alpha(const ZVVisualProp* p) { return p && p->texture ? p->texture->alpha() : 0; }
float AngleGap(float a, float b) { return std::fabs(std::remainder(a - b, 360.0f)); }

// A cycle from a reset with the finger held, shortened to a 1 s sweep and a 2 s major beam.
DroneLaser* ShortCycleLaser(Drone* d) {
    auto* laser = dynamic_cast<DroneLaser*>(d);
    if (!laser) return nullptr;
    laser->config.shootDelay = 1;
    laser->config.mainBeamDuration = 2;
    laser->beamMajorTimer = 2;  // no major beam running
    laser->OnUpdate(kDt, 0, false, false);  // finger up: the cycle starts over
    return laser;
}

TEST_F(DroneRun, LaserCycleFollowsItsTimelineWithTheFingerHeld) {
    ASSERT_NO_FATAL_FAILURE(Start("D3", "D4"));
    DroneLaser* d = ShortCycleLaser(avatar().leftDrone.get());
    ASSERT_NE(d, nullptr);
    ASSERT_EQ(d->UsedMinors(), 2u);  // rarity 2
    ASSERT_EQ(d->beamState, DroneLaser::BEAM_STATE_ALL_OFF);
    ASSERT_NE(AudioManager::Instance(), nullptr);
    const DroneConfig& cfg = *PlayerData::GetPlayerDroneById("D3")->Config;
    const auto ability = DroneLaserAbilityConfig::FromJSON(DroneManager::Instance()->GetDroneAbilityData("D3", cfg));
    const float angle[2] = {ability.beamOffset[1][0][2], ability.beamOffset[1][1][2]};
    ASSERT_NE(angle[0], 0);

    struct Phase {
        std::string state;
        float start;
    };
    const Phase want[] = {
        {DroneLaser::BEAM_STATE_MINOR_EXTEND, 1.8167f}, {DroneLaser::BEAM_STATE_MINOR_ROT, 2.15f},
        {DroneLaser::BEAM_STATE_MINOR_RETURN, 3.15f},   {DroneLaser::BEAM_STATE_ALL_PAUSE, 3.25f},
        {DroneLaser::BEAM_STATE_MAJOR_EXTEND, 3.2833f}, {DroneLaser::BEAM_STATE_MAJOR_PULSE, 3.6167f},
        {DroneLaser::BEAM_STATE_MAJOR_FADE, 4.95f},     {DroneLaser::BEAM_STATE_ALL_OFF, 5.2833f},
        {DroneLaser::BEAM_STATE_MINOR_EXTEND, 7.0667f},
    };
    std::vector<Phase> seen;
    int loopStarts = 0, minorVolleys = 0, majorShots = 0, sweepSteps = 0;
    bool looping = false;
    float lastSweep[2] = {angle[0], angle[1]};
    for (int n = 1; n <= 64 * 8 && seen.size() < std::size(want); ++n) {
        const std::string was = d->beamState;
        const float rot[2] = {d->beamMinors[0]->transform().rotationZ(), d->beamMinors[1]->transform().rotationZ()};
        const engine::Vector3 majorAt = d->beamMajor->transform().position();
        const float glowX = d->glow->transform().localScale.x;
        const float sparkRot = d->spark->transform().localRotationZ();
        const size_t before = entities().projectiles.size();
        d->OnUpdate(kDt, 0, false, true);
        const std::string& s = d->beamState;
        if (seen.empty() ? s != DroneLaser::BEAM_STATE_ALL_OFF : s != seen.back().state) seen.push_back({s, n * kDt});

        const bool minor = s == DroneLaser::BEAM_STATE_MINOR_EXTEND || s == DroneLaser::BEAM_STATE_MINOR_ROT ||
                           s == DroneLaser::BEAM_STATE_MINOR_RETURN;
        const bool major = s == DroneLaser::BEAM_STATE_MAJOR_EXTEND || s == DroneLaser::BEAM_STATE_MAJOR_PULSE;
        for (size_t i = 0; i < 2; ++i) {
            const float r = d->beamMinors[i]->transform().localRotationZ();
            EXPECT_EQ(Alpha(d->beamMinors[i]) > 0, minor) << s << " at step " << n;
            if (s == DroneLaser::BEAM_STATE_MINOR_EXTEND) {
                EXPECT_EQ(r, angle[i]);
            }
            if (s == DroneLaser::BEAM_STATE_MINOR_RETURN) {
                EXPECT_EQ(r, 0);
            }
            if (s == DroneLaser::BEAM_STATE_MINOR_ROT) {  // turns toward straight up, never past it
                EXPECT_LE(std::fabs(r), std::fabs(lastSweep[i]));
                EXPECT_GE(r * angle[i], 0);
                lastSweep[i] = r;
            }
        }
        if (s != DroneLaser::BEAM_STATE_MAJOR_FADE) {
            EXPECT_EQ(Alpha(d->beamMajor) > 0, major) << s << " at step " << n;
        }

        // Shots come from last step's beams: one per minor beam along it, or one major shot straight up.
        const auto& shots = entities().projectiles;
        if (shots.size() > before) {
            if (was == DroneLaser::BEAM_STATE_MINOR_ROT) {
                ++minorVolleys;
                ASSERT_EQ(shots.size() - before, 2u);
                for (size_t i = 0; i < 2; ++i) {
                    EXPECT_LT(AngleGap(shots[before + i]->GetMoveAngle(), rot[i]), 1e-3f);
                    EXPECT_EQ(shots[before + i]->config.damage, d->config.projectile.damage);
                }
            } else {
                ASSERT_TRUE(was == DroneLaser::BEAM_STATE_MAJOR_EXTEND || was == DroneLaser::BEAM_STATE_MAJOR_PULSE) << was;
                ASSERT_EQ(shots.size() - before, 1u);
                ++majorShots;
                EXPECT_EQ(shots[before]->GetMoveAngle(), 0);
                EXPECT_EQ(shots[before]->config.damage, d->config.projectileM->damage);
                EXPECT_NEAR(shots[before]->transform().position().x, majorAt.x, 1e-3f);
            }
        }
        // The glow is mirrored on alternate steps and the spark turns a full turn a second.
        if (was == DroneLaser::BEAM_STATE_MINOR_ROT && s == was) {
            ++sweepSteps;
            EXPECT_NE(std::signbit(glowX), std::signbit(d->glow->transform().localScale.x));
            EXPECT_LT(AngleGap(d->spark->transform().localRotationZ(), sparkRot + 360 * kDt), 1e-3f);
            EXPECT_GT(Alpha(d->glow), 0);
        }
        // "LaserDroneFire" and the loop come once per major beam; the loop stops when it fades.
        const bool now = AudioManager::Instance()->IsLooping(DroneLaser::kLoopKey);
        if (now && !looping) {
            ++loopStarts;
            EXPECT_EQ(s, DroneLaser::BEAM_STATE_MAJOR_EXTEND);
        }
        if (!now && looping) {
            EXPECT_EQ(s, DroneLaser::BEAM_STATE_MAJOR_FADE);
        }
        looping = now;
    }
    ASSERT_EQ(seen.size(), std::size(want));
    for (size_t i = 0; i < seen.size(); ++i) {
        EXPECT_EQ(seen[i].state, want[i].state) << i;
        EXPECT_NEAR(seen[i].start, want[i].start, 2 * kDt) << seen[i].state;
    }
    EXPECT_EQ(loopStarts, 1);
    EXPECT_GE(sweepSteps, 60);
    for (float a : lastSweep) EXPECT_LT(std::fabs(a), 30 * 2 * kDt);  // swept to straight up
    EXPECT_NEAR(minorVolleys, 10, 1);  // a 1 s sweep, a pulse every 0.1 s
    EXPECT_NEAR(majorShots, 16, 1);    // 2 s less the 1/3 s fade, which fires nothing
}

TEST_F(DroneRun, LaserLiftedFingerSwitchesOffAtOnceButAMajorBeamRunsItsCourse) {
    ASSERT_NO_FATAL_FAILURE(Start("D3", "D4"));
    DroneLaser* d = ShortCycleLaser(avatar().leftDrone.get());
    ASSERT_NE(d, nullptr);
    const float reset = 1 + 1 + 1.0f / 30 + 1.25f;
    EXPECT_NEAR(d->shootTimer, reset, 1e-5f);
    const auto until = [&](const char* state) {
        for (int i = 0; i < 64 * 8 && d->beamState != state; ++i) d->OnUpdate(kDt, 0, false, true);
        ASSERT_EQ(d->beamState, state);
    };
    const auto dark = [&] {
        for (ZVVisualProp* p : {d->beamMinors[0], d->beamMinors[1], d->beamMajor, d->glow, d->spark,
                                d->muzzleFlash[0], d->muzzleFlash[1]})
            if (Alpha(p) != 0) return false;
        return true;
    };

    ASSERT_NO_FATAL_FAILURE(until(DroneLaser::BEAM_STATE_MINOR_ROT));
    for (int i = 0; i < 16; ++i) d->OnUpdate(kDt, 0, false, true);
    d->OnUpdate(kDt, 0, false, false);
    EXPECT_EQ(d->beamState, DroneLaser::BEAM_STATE_ALL_OFF);
    EXPECT_TRUE(dark());
    EXPECT_NEAR(d->shootTimer, reset, 1e-5f);

    ASSERT_NO_FATAL_FAILURE(until(DroneLaser::BEAM_STATE_MAJOR_PULSE));
    int steps = 0;
    bool faded = false;
    while (d->beamState != DroneLaser::BEAM_STATE_ALL_OFF && steps < 64 * 3) {
        d->OnUpdate(kDt, 0, false, false);
        faded = faded || d->beamState == DroneLaser::BEAM_STATE_MAJOR_FADE;
        ++steps;
    }
    EXPECT_TRUE(faded);
    EXPECT_NEAR(steps, (2 - 1.0f / 3) * 64, 2);  // the rest of the 2 s beam
    EXPECT_LT(d->shootTimer, reset);             // re-armed at the end of the beam...
    d->OnUpdate(kDt, 0, false, false);
    EXPECT_NEAR(d->shootTimer, reset, 1e-5f);  // ...and reset on the first step after it
    EXPECT_FALSE(AudioManager::Instance()->IsLooping(DroneLaser::kLoopKey));

    // The vehicle destroyed mid-beam: the beam, frozen on dt 0, is not drawn until the revive.
    ASSERT_NO_FATAL_FAILURE(until(DroneLaser::BEAM_STATE_MAJOR_PULSE));
    d->HideAndSpawnExplosion();
    for (int i = 0; i < 3; ++i) d->OnUpdate(0, 0, false, false);
    EXPECT_EQ(d->beamState, DroneLaser::BEAM_STATE_MAJOR_PULSE);
    EXPECT_TRUE(dark());
    EXPECT_EQ(d->leftTexture->alpha(), 0);
    d->ShowDrone();
    d->OnUpdate(kDt, 0, false, false);
    EXPECT_GT(Alpha(d->beamMajor), 0);
    EXPECT_EQ(d->leftTexture->alpha(), 1);
}

// A body picture is the drone's left half, its middle at the picture's right edge; the right half
// widget draws the same picture mirrored, so the halves meet at the middle as one symmetric drone.
// The missile drone's pods are small bodies drawn the same way.
TEST_F(DroneRun, TheRightHalfOfEveryBodyIsTheLeftHalfMirroredAboutItsMiddle) {
    ASSERT_NO_FATAL_FAILURE(Start("D7", "D1"));
    auto* missile = dynamic_cast<Entities::DroneMissile*>(avatar().leftDrone.get());
    Drone* gun = avatar().rightDrone.get();
    ASSERT_NE(missile, nullptr);
    ASSERT_NE(gun, nullptr);
    Step();
    struct Pair {
        std::string what;
        const engine::UITexture *left, *right;
    };
    std::vector<Pair> pairs = {{"gun body", gun->leftTexture, gun->rightTexture}};
    for (size_t i = 0; i < missile->proxyL.size(); ++i)
        if (missile->proxyL[i]->gameObject()->activeSelf())
            pairs.push_back(
                {"pod " + std::to_string(i), missile->proxyL[i]->texture, missile->proxyR[i]->texture});
    ASSERT_EQ(pairs.size(), 3u);  // rarity 2: two pods
    for (const Pair& p : pairs) {
        SCOPED_TRACE(p.what);
        ASSERT_FALSE(p.left->texturePath.empty());
        EXPECT_EQ(p.left->texturePath, p.right->texturePath);
        EXPECT_EQ(p.left->width(), p.right->width());
        const auto l = p.left->worldCorners(), r = p.right->worldCorners();
        const float mid = std::max(l[2].x, l[0].x);  // the left half's inner edge
        EXPECT_GT(mid, std::min(l[2].x, l[0].x));
        if (p.left == gun->leftTexture) {
            EXPECT_NEAR(mid, gun->transform().position().x, 1e-3f);
        }
        // corner i of a widget is the same texel corner in both: mirrored in x about the middle
        for (size_t i = 0; i < 4; ++i) {
            EXPECT_NEAR(r[i].x - mid, mid - l[i].x, 1e-3f) << i;
            EXPECT_NEAR(r[i].y, l[i].y, 1e-3f) << i;
        }
    }
}

TEST_F(DroneRun, LaserDamageFollowsTheMainGunAndEachMountTakesItsOwnDrone) {
    ASSERT_NO_FATAL_FAILURE(Start("D3", "D4"));
    PlayerData::GetPlayerDroneById("D4")->rarity = 5;  // the right drone only
    avatar().LoadRightDrone();
    auto* left = dynamic_cast<DroneLaser*>(avatar().leftDrone.get());
    auto* right = dynamic_cast<DroneLaser*>(avatar().rightDrone.get());
    ASSERT_NE(left, nullptr);
    ASSERT_NE(right, nullptr);
    DroneManager* dm = DroneManager::Instance();
    const DroneStatConfig& stats = dm->GetStatsData("laser");
    const float M = AppData::GetCurrentPlayerMainWeaponMaxDPS();
    ASSERT_GT(M, 0);
    struct Case {
        DroneLaser* d;
        const char* id;
        size_t k;  // rarity - 1
    };
    for (const Case& c : {Case{left, "D3", 1}, Case{right, "D4", 4}}) {
        const DroneConfig& cfg = *PlayerData::GetPlayerDroneById(c.id)->Config;
        const auto base = DroneLaserBaseConfig::FromJSON(dm->GetDroneBaseData(c.id, cfg));
        const auto ability = DroneLaserAbilityConfig::FromJSON(dm->GetDroneAbilityData(c.id, cfg));
        const int32_t N = ability.beamCount[c.k];
        EXPECT_EQ(c.d->config.bulletCount, N) << c.id;
        EXPECT_EQ(c.d->UsedMinors(), static_cast<size_t>(N));
        EXPECT_EQ(c.d->config.mainBeamDuration, ability.beamMajorDuration[c.k]);
        const float rate = std::nearbyint(static_cast<float>(N) / (base.shootDelay + base.bulletDelay * static_cast<float>(N)));
        ASSERT_GT(rate, 0);
        const float want = base.projectile.damage * (M / (stats.rarity[c.k] - Drone::Clamped(stats.level, 3))) / rate;
        EXPECT_NEAR(c.d->config.projectile.damage, want, 1e-4f) << c.id;
        EXPECT_EQ(c.d->config.projectile.texture, "");  // not drawn: the beams are
        EXPECT_EQ(c.d->config.projectile.hitMarker->texture, ability.impact[c.k]);
        const ProjectileConfig& m = *c.d->config.projectileM;
        EXPECT_NEAR(m.damage, want * static_cast<float>(N) * 3, 1e-3f);
        EXPECT_FLOAT_EQ(m.width, ability.beamMajorWidth[c.k] * 0.3f);
        EXPECT_FLOAT_EQ(m.height, ability.beamMajorWidth[c.k] * 0.15f);
        EXPECT_EQ(m.collisionWidth, static_cast<int32_t>(m.width));
        EXPECT_EQ(m.explosion, nullptr);
        ASSERT_NE(m.hitMarker, nullptr);
        EXPECT_NE(m.hitMarker, c.d->config.projectile.hitMarker);  // its own copy
        EXPECT_EQ(m.hitMarker->texture, ability.impact[c.k]);
    }
    EXPECT_EQ(right->offset[0], -left->offset[0]);
}

// Bad tables give a harmless laser, not a division by zero, and its cycle still runs.
TEST_F(DroneRun, LaserWithAZeroDivisorDealsNoDamageAndStillCycles) {
    ASSERT_NO_FATAL_FAILURE(Start("D3", "D4"));
    const char* ability = R"({"beamCount":[2],"beamOffset":[[[-6,10,20],[6,10,-20]]],"muzzleFlashScale":[[2,2]],
                              "beamMajorWidth":[20],"beamMajorDuration":[1]})";
    struct Case {
        const char* what;
        const char* base;
        std::vector<float> rarity, level;
    };
    const Case cases[] = {
        {"a cycle of no length", R"("shootDelay":0,"bulletDelay":0)", {30}, {0}},
        {"a rate rounding to 0", R"("shootDelay":4,"bulletDelay":0.5)", {30}, {0}},  // 2 / 5
        {"equal stat terms", R"("shootDelay":1,"bulletDelay":0.1)", {3}, {3}},
    };
    for (const Case& c : cases) {
        const platform::JSONObject base = platform::JSONNode::Parse(
            std::string(R"({"offset":[0,0],"projectile":{"damage":5,"speed":[0,1500],"hitMarker":{}},)") + c.base + "}");
        engine::GameObject* go = engine::Instantiate("Prefabs/DronelaserPrefab", avatar().leftDroneParent);
        ASSERT_NE(go, nullptr);
        auto* d = go->GetComponent<DroneLaser>();
        ASSERT_NE(d, nullptr);
        DroneStatConfig stats;
        stats.rarity = c.rarity;
        stats.level = c.level;
        d->Init(base, Drone::MOUNT_POINT_LEFT, 1, nullptr, platform::JSONNode::Parse(ability), stats, nullptr);
        EXPECT_EQ(d->config.projectile.damage, 0) << c.what;
        EXPECT_EQ(d->config.projectileM->damage, 0) << c.what;
        bool major = false;
        for (int i = 0; i < 64 * 10 && !major; ++i) {
            d->OnUpdate(kDt, 0, false, true);
            ASSERT_TRUE(std::isfinite(d->shootTimer)) << c.what;
            major = d->beamState == DroneLaser::BEAM_STATE_MAJOR_PULSE;
        }
        EXPECT_TRUE(major) << c.what;
        engine::DestroyImmediate(go);
    }
}

// Two drones of different kinds with only the drones fighting: between them the two runs see
// all four kinds act.
class MixedDroneRun : public CombatFixture {
  protected:
    void Equip(const char* left, const char* right) {
        PlayerData::SetCurrentLeftDroneId(left);
        PlayerData::SetCurrentRightDroneId(right);
        for (const char* id : {left, right}) {
            DataSchema::DroneData* d = PlayerData::GetPlayerDroneById(id);
            ASSERT_NE(d, nullptr) << id;
            d->rarity = 2;
            d->Tier = 1;
            d->Stars = 3;
        }
        engine::Random::InitState(20261219);
        avatar().LoadLeftDrone();
        avatar().LoadRightDrone();
        avatar().mainWeapon = nullptr;
        avatar().sideWeapon = nullptr;
        avatar().turret = nullptr;
        avatar().ToggleCollider(false);
        engine::Vector2 a;
        ASSERT_TRUE(Drone::AvatarRoadPosition(a));
        FingerDown(0, ScreenOf(a));
    }
    // The x the drone settles at beside the vehicle.
    static float XOf(const Drone& d) {
        engine::Vector2 a;
        EXPECT_TRUE(Drone::AvatarRoadPosition(a));
        return a.x + d.offset[0];
    }
    static bool RocketFlying() {
        for (Entities::Projectile* p : entities().projectiles)
            if (dynamic_cast<Entities::Rocket*>(p)) return true;
        return false;
    }
};

TEST_F(MixedDroneRun, LaserBeamsAndAMissileSalvoBothHitACarAhead) {
    ASSERT_NO_FATAL_FAILURE(Equip("D3", "D8"));
    auto* laser = dynamic_cast<DroneLaser*>(avatar().leftDrone.get());
    auto* missile = dynamic_cast<Entities::DroneMissile*>(avatar().rightDrone.get());
    ASSERT_NE(laser, nullptr);
    ASSERT_NE(missile, nullptr);
    Entities::Vehicle* car = Car(XOf(*laser), Game::MAX_Y - 100, CarConfig(1000000));
    ASSERT_NE(car, nullptr);
    float laserDamage = 0;
    bool minorFired = false, majorFired = false, salvo = false;
    for (int f = 0; f < 60 * 12; ++f) {
        const float before = car->damageValue;
        const bool rocket = RocketFlying();
        const std::string beam = laser->beamState;
        const int pulses = laser->bulletCounter;
        const std::string was = missile->state;
        Step();
        if (laser->bulletCounter < pulses) {
            minorFired = minorFired || beam == DroneLaser::BEAM_STATE_MINOR_ROT;
            majorFired = majorFired || beam == DroneLaser::BEAM_STATE_MAJOR_PULSE;
        }
        if (!rocket && !RocketFlying()) laserDamage += car->damageValue - before;
        salvo = salvo || (was == Drone::DRONE_READY && missile->state == Drone::DRONE_RESPAWN_COOLDOWN);
    }
    FingerUp(0);
    EXPECT_TRUE(minorFired);
    EXPECT_TRUE(majorFired);
    EXPECT_GE(laserDamage, laser->config.projectileM->damage) << "the laser's own shots reached the car";
    EXPECT_TRUE(salvo) << "the missile drone fired its salvo and left to respawn";
    EXPECT_GT(car->damageValue, laserDamage) << "and its rockets hit too";
}

TEST_F(MixedDroneRun, GunDroneKillsChargeTheBoostDroneWhichThenBoosts) {
    ASSERT_NO_FATAL_FAILURE(Equip("D1", "D6"));
    auto* gun = dynamic_cast<DroneGun*>(avatar().leftDrone.get());
    auto* boost = dynamic_cast<Entities::DroneBoost*>(avatar().rightDrone.get());
    ASSERT_NE(gun, nullptr);
    ASSERT_NE(boost, nullptr);
    boost->config.chargeThreshold = 2;  // the shipped table asks for more kills than a short run makes
    int cars = 0;
    bool boosted = false;
    for (int f = 0; f < 60 * 20 && !boosted; ++f) {
        if (entities().vehicles.empty() && boost->chargeCounter < 2) {
            ASSERT_NE(Car(XOf(*gun), Game::MAX_Y - 100, CarConfig(1)), nullptr);
            ++cars;
        }
        Step();
        if (boost->state == Entities::DroneBoost::DRONE_CHARGED_BOOSTING) {
            boosted = true;
            EXPECT_TRUE(avatar().IsSpeedBurstOn());
        }
    }
    FingerUp(0);
    EXPECT_GE(cars, 2);
    EXPECT_TRUE(boosted) << "kills by the gun drone charged the boost drone, which started its boost";
}

}  // namespace
}  // namespace zvtest
