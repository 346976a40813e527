// Turrets on a bare mount on the road, stepped by hand as a carrier would, in a started run with
// spawning off.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "config/enemy_configs.h"
#include "config/turret_configs.h"
#include "engine/game_object.h"
#include "engine/templates.h"
#include "engine/ui/ui_texture.h"
#include "entities/game_constants.h"
#include "entities/projectile.h"
#include "entities/turret.h"
#include "entities/vehicle.h"
#include "entities/visual.h"
#include "race/avatar.h"
#include "race/entity_manager.h"
#include "race/game.h"
#include "screens/shell/audio_manager.h"
#include "support/combat_fixture.h"

namespace zvtest {
namespace {

using Entities::Turret;
using Entities::TurretLaser;
using Entities::TurretShoot;
using Entities::TurretTank;

constexpr float kDt = 1.f / 64;  // exact in binary, so countdowns land where the arithmetic says

class TurretTest : public CombatFixture {
  protected:
    static std::shared_ptr<TurretConfig> Mount(const char* factory) {
        auto c = std::make_shared<TurretConfig>();
        TurretTemplate& t = c->template_;
        t.factory = factory;
        t.width = t.height = 40;
        t.projectile = Shot(10);
        t.bulletCount = 1;
        t.bulletDelay = 0.125f;
        t.shootDelay = 2;
        t.shootPosMax = 100000;
        t.shootAngleMax = 360;
        t.faceAndShoot = true;
        return c;
    }

    // The turret on a mount node at road (x, y).
    template <class T>
    T* Place(std::shared_ptr<TurretConfig> c, float x, float y, bool enemy) {
        engine::GameObject* mount = engine::GameObject::Create("Mount", entities().entityParent.get());
        mount->transform().localPosition = {x, y, 0};
        engine::GameObject* go = engine::Instantiate("Prefabs/" + c->template_.factory + "Prefab", mount);
        T* t = go ? go->GetComponent<T>() : nullptr;
        if (!t) return nullptr;
        t->Init(c, enemy ? 180.f : 0.f, enemy);
        t->SetPosition();
        return t;
    }

    Entities::Vehicle* CarWith(float x, float y, int32_t hitPoints) { return Car(x, y, CarConfig(hitPoints)); }

    // The frames (1-based) on which new shots were listed, over n frames of the turret alone.
    std::vector<int> FireFrames(Turret* t, int n, bool canShoot = true) {
        std::vector<int> frames;
        for (int i = 1; i <= n; ++i) {
            const size_t before = entities().projectiles.size();
            t->OnUpdate(kDt, 0, false, canShoot);
            if (entities().projectiles.size() > before) frames.push_back(i);
        }
        return frames;
    }

    static int Shown(const engine::GameObject* mount) {
        int n = 0;
        for (int i = 0; i < mount->childCount(); ++i) n += mount->GetChild(i)->activeSelf() ? 1 : 0;
        return n;
    }
    // Takes cars from the pool until the old one comes back; false when it never does.
    static bool TakeAgain(const Entities::Vehicle* old, const std::function<Entities::Vehicle*()>& take) {
        for (int i = 0; i < 100; ++i)
            if (take() == old) return true;
        return false;
    }
};

TEST_F(TurretTest, PlayerTurretTakesTheWeakestCarAboveItTiesToTheEarlierAndDropsOneThatFallsBelow) {
    auto* t = Place<TurretShoot>(Mount("TurretShoot"), 0, -200, false);
    ASSERT_NE(t, nullptr);
    t->OnUpdate(kDt, 0, false, true);
    EXPECT_EQ(t->target, nullptr);  // no car at all

    CarWith(0, -500, 10);  // the weakest, but below the turret
    Entities::Vehicle* strong = CarWith(-100, 200, 100);
    Entities::Vehicle* weakFirst = CarWith(0, 300, 50);
    CarWith(100, 400, 50);
    t->OnUpdate(kDt, 0, false, true);
    EXPECT_EQ(t->target, weakFirst);
    EXPECT_EQ(t->targetType, Entities::TURRET_SHOOT_TARGET_AI);

    // a held target is kept while it stays above, though a weaker car comes
    CarWith(0, 600, 20);
    t->OnUpdate(kDt, 0, false, true);
    EXPECT_EQ(t->target, weakFirst);

    weakFirst->SetLocAndTransform(0, -400);
    t->OnUpdate(kDt, 0, false, true);
    EXPECT_EQ(t->target, nullptr);  // dropped in the same frame
    t->OnUpdate(kDt, 0, false, true);
    ASSERT_NE(t->target, nullptr);
    EXPECT_NE(t->target, strong);
    EXPECT_EQ(t->target->GetHealthMax(), 20);
}

TEST_F(TurretTest, EnemyTurretAimsAtThePlayerEvenAboveIt) {
    auto* t = Place<TurretShoot>(Mount("TurretShoot"), 0, -600, true);
    ASSERT_NE(t, nullptr);
    CarWith(0, 300, 10);
    t->OnUpdate(kDt, 0, false, true);
    EXPECT_EQ(t->target, &avatar());
    EXPECT_EQ(t->targetType, Entities::TURRET_SHOOT_TARGET_AVATAR);
}

TEST_F(TurretTest, AngleLimitsAndTemplateReading) {
    struct Case {
        int min, max;
        float a;
        bool ok;
    };
    // a limit with min or max 0 allows all; a signed limit compares in [-180, 180), so 300 is -60
    const Case cases[] = {{0, 0, 170, true},    {0, 90, 300, true},   {-90, 0, 300, true},
                          {-45, 45, 30, true},  {-45, 45, -30, true}, {-45, 45, 60, false},
                          {-45, 45, 300, false}, {10, 90, 300, false}, {10, 90, 45, true}};
    for (const Case& c : cases) {
        auto m = Mount("TurretShoot");
        m->template_.angleLimit.min = c.min;
        m->template_.angleLimit.max = c.max;
        auto* t = Place<TurretShoot>(m, 0, 0, false);
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(t->IsAngleOK(c.a), c.ok) << c.min << ".." << c.max << " at " << c.a;
    }

    auto m = Mount("TurretShoot");
    m->template_.maxTurnRate = 0;
    m->template_.bulletDelta = {1, 2, 3, 4, 5};
    auto* t = Place<TurretShoot>(m, 0, 0, false);
    EXPECT_EQ(t->maxTurnRate, 360);
    ASSERT_EQ(t->bulletDelta.size(), 2u);
    EXPECT_EQ(t->bulletDelta[1], engine::Vector2(3, 4));
}

TEST_F(TurretTest, AimIsClampedByTheTurnRateAndABlockedAngleHoldsTheBurst) {
    auto m = Mount("TurretShoot");
    m->template_.maxTurnRate = 64;  // one degree per frame
    m->template_.shootAngleMax = 5;
    m->template_.angleLimit.min = -10;
    m->template_.angleLimit.max = 10;
    auto* t = Place<TurretShoot>(m, 0, -300, false);
    Entities::Vehicle* car = CarWith(0, 300, 10);
    t->OnUpdate(kDt, 0, false, true);
    EXPECT_NEAR(t->angle, 0, 0.5f);  // straight above: faced at once
    EXPECT_EQ(t->transform().localRotationZ(), t->angle);

    // far to the side: 45 degrees is out of the limit, the angle stays and the error blocks the burst
    car->SetLocAndTransform(-(600 - 0.25f * car->GetHeight()), 300);
    const std::vector<int> frames = FireFrames(t, 200);
    EXPECT_NEAR(t->da, 45, 1);
    EXPECT_NEAR(t->angle, 0, 0.5f);
    EXPECT_TRUE(frames.empty());
}

TEST_F(TurretTest, BurstsFireBulletDelayApartThenWaitTheShootDelayInAim) {
    auto m = Mount("TurretShoot");
    m->template_.bulletCount = 3;
    auto* t = Place<TurretShoot>(m, 0, -300, true);
    // frame 1 wakes, frame 2 starts the burst (no first wait), 8 frames per bullet; after the third,
    // 129 frames until the wait of 2 s is below 0, then 8 more to the next bullet
    EXPECT_EQ(FireFrames(t, 160), (std::vector<int>{10, 18, 26}));
    const std::vector<int> next = FireFrames(t, 20);
    ASSERT_FALSE(next.empty());
    EXPECT_EQ(160 + next[0], 26 + 129 + 8);
    for (Entities::Projectile* p : entities().projectiles)
        EXPECT_EQ(p->gameObject()->tag, GameConstants::Tags::EnemyProjectile);
}

TEST_F(TurretTest, ATurretAboveTheTopEdgeStaysAsleep) {
    auto* high = Place<TurretShoot>(Mount("TurretShoot"), 0, Game::MAX_Y - 25, true);
    auto* low = Place<TurretShoot>(Mount("TurretShoot"), 0, Game::MAX_Y - 26, true);
    EXPECT_TRUE(FireFrames(high, 200).empty());
    EXPECT_EQ(high->state, Entities::TURRET_SHOOT_SLEEP);
    EXPECT_FALSE(FireFrames(low, 200).empty());
}

TEST_F(TurretTest, RocketBurstsPastTheirOffsetListReuseTheLastOffset) {
    auto m = Mount("TurretShoot");
    m->template_.projectile.factory = "Rocket";
    m->template_.bulletCount = 3;
    m->template_.bulletDelta = {-10, 0, 10, 5};
    auto* t = Place<TurretShoot>(m, 0, -300, true);
    FireFrames(t, 30);
    std::vector<engine::Vector2> at;
    for (Entities::Projectile* p : entities().projectiles) at.push_back(p->mLoc);
    ASSERT_EQ(at.size(), 3u);
    const engine::Vector3 road = t->RoadPosition();
    EXPECT_EQ(at[0], engine::Vector2(road.x - 10, road.y));
    EXPECT_EQ(at[1], engine::Vector2(road.x + 10, road.y + 5));
    EXPECT_EQ(at[2], at[1]);
}

TEST_F(TurretTest, AnEnemyCarsTurretShootsAtThePlayerInTheRun) {
    auto config = CarConfig(100);
    config->turretConfig = Mount("TurretShoot");
    config->turretConfig->template_.projectile.speed = {0, 0};
    Entities::Vehicle* car = Car(0, 300, config);
    ASSERT_NE(car->turret, nullptr);
    EXPECT_EQ(car->turret->angle, 180);
    const size_t before = entities().projectiles.size();
    Step(30);
    ASSERT_GT(entities().projectiles.size(), before);
    EXPECT_EQ(entities().projectiles.back()->gameObject()->tag, GameConstants::Tags::EnemyProjectile);
    EXPECT_EQ(car->turret->target, &avatar());
}

// A pooled car taken again keeps its turret node, set up as one newly built from the template
// would be; taken for another kind of turret, it mounts that kind and the kept one waits unseen.
TEST_F(TurretTest, APooledCarKeepsItsTurretAndSetsItUpAsNew) {
    for (const char* factory : {"TurretShoot", "TurretLaser", "TurretNova", "TurretTank"}) {
        SCOPED_TRACE(factory);
        auto config = CarConfig(100);
        config->turretConfig = Mount(factory);
        config->turretConfig->template_.bulletDelay = kDt;
        config->turretConfig->template_.bulletCount = 100;
        Entities::Vehicle* car = Car(0, 300, config);
        ASSERT_NE(car->turret, nullptr);
        Turret* kept = car->turret.get();
        CarWith(0, 600, 50);  // a target above for the player-side kinds
        Step(150);            // aimed, fired, charged
        kept->SetEnabled(false);
        car->DestroyThis();
        Step();
        EXPECT_EQ(car->turret, nullptr);
        if (auto* laser = dynamic_cast<TurretLaser*>(kept)) {
            EXPECT_EQ(laser->beamVFX->gameObject()->childCount(), 0);  // its riding shots went with the car
            for (Entities::Projectile* p : entities().projectiles)
                EXPECT_NE(p->transform().parent(), &laser->beamVFX->transform());
        }
        ASSERT_TRUE(TakeAgain(car, [&] { return Car(0, 300, config); }));
        ASSERT_EQ(car->turret.get(), kept);
        EXPECT_EQ(Shown(car->turretParent), 1);
        EXPECT_TRUE(kept->enabled());

        Turret* fresh = Place<Turret>(config->turretConfig, 0, 300, true);
        ASSERT_NE(fresh, nullptr);
        EXPECT_EQ(kept->state, fresh->state);
        EXPECT_EQ(kept->glowState, fresh->glowState);
        EXPECT_EQ(kept->targetType, fresh->targetType);
        EXPECT_EQ(kept->angle, fresh->angle);
        EXPECT_EQ(kept->da, fresh->da);
        EXPECT_EQ(kept->shootDelay, fresh->shootDelay);
        EXPECT_EQ(kept->bulletDelay, fresh->bulletDelay);
        EXPECT_EQ(kept->bulletCount, fresh->bulletCount);
        EXPECT_EQ(kept->glowTime, fresh->glowTime);
        EXPECT_EQ(kept->shootAngleMax, fresh->shootAngleMax);
        EXPECT_EQ(kept->maxTurnRate, fresh->maxTurnRate);
        EXPECT_EQ(kept->isEnemy, fresh->isEnemy);
        EXPECT_EQ(kept->target.get(), nullptr);
        EXPECT_EQ(kept->GetFaceAngle(), fresh->GetFaceAngle());
        EXPECT_EQ(kept->transform().localPosition, fresh->transform().localPosition);
        EXPECT_EQ(kept->transform().localScale, fresh->transform().localScale);
        EXPECT_EQ(kept->transform().rotationZ(), fresh->transform().rotationZ());
        EXPECT_EQ(kept->texture->color, fresh->texture->color);
        if (auto* tank = dynamic_cast<TurretTank*>(kept)) {
            auto* other = static_cast<TurretTank*>(fresh);
            EXPECT_EQ(tank->glowVFX->color, other->glowVFX->color);
            EXPECT_EQ(tank->glowVFX->transform().localScale, other->glowVFX->transform().localScale);
            EXPECT_EQ(tank->barrel->transform().localPosition, other->barrel->transform().localPosition);
            EXPECT_EQ(tank->recoilTime, other->recoilTime);
        }
        if (auto* laser = dynamic_cast<TurretLaser*>(kept)) {
            auto* other = static_cast<TurretLaser*>(fresh);
            EXPECT_EQ(laser->beamState, other->beamState);
            EXPECT_EQ(laser->sweepTimer, other->sweepTimer);
            EXPECT_EQ(laser->beamLoopOn, other->beamLoopOn);
        }
        engine::Destroy(fresh->transform().parent()->gameObject());

        // another kind on the same car: mounted beside the kept one, which waits unseen
        auto other = CarConfig(100);
        other->turretConfig = Mount(std::string(factory) == "TurretShoot" ? "TurretMagnet" : "TurretShoot");
        car->DestroyThis();
        Step();
        ASSERT_TRUE(TakeAgain(car, [&] { return Car(0, 300, other); }));
        ASSERT_NE(car->turret, nullptr);
        EXPECT_NE(car->turret.get(), kept);
        EXPECT_EQ(Shown(car->turretParent), 1);
        EXPECT_FALSE(kept->gameObject()->activeSelf());
        car->DestroyThis();
        Step();
    }
}

TEST_F(TurretTest, MagnetTurretStartsALastingMagnetOnce) {
    auto m = Mount("TurretMagnet");
    m->template_.powerup.duration = -1;
    m->template_.pivot = {3, -8};
    auto* t = Place<Entities::TurretMagnet>(m, 0, 0, false);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->transform().localPosition, engine::Vector3(3, -8, 0));
    game().pickupEnabled[1] = true;
    t->OnUpdate(kDt, 0, false, false);
    EXPECT_TRUE(t->init);
    EXPECT_FALSE(game().pickupEnabled[1]);
    Entities::Powerup* magnet = avatar().GetPowerUp(GameConstants::PowerUps::MagnetPowerup);
    ASSERT_NE(magnet, nullptr);
    t->OnUpdate(kDt, 0, false, true);
    EXPECT_EQ(avatar().GetPowerUp(GameConstants::PowerUps::MagnetPowerup), magnet);  // not started again
    EXPECT_EQ(entities().projectiles.size(), 0u);
}

TEST_F(TurretTest, NovaChargesItsGlowAndFiresInvincibleShotsStraightUp) {
    auto m = Mount("TurretNova");
    m->template_.bulletDelay = 0.5f;
    m->template_.glowTime = 0.25f;
    m->template_.glowScale = {2, 4};
    m->template_.bulletCount = 2;
    auto* t = Place<Entities::TurretNova>(m, 0, -300, false);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->maxTurnRate, 0);
    Entities::Vehicle* car = CarWith(-200, 300, 10);
    t->OnUpdate(kDt, 0, false, true);  // wakes
    t->OnUpdate(kDt, 0, false, true);  // the burst starts
    // 16 frames after the burst began the charge is halfway through its glow
    for (int i = 0; i < 16 + 8; ++i) t->OnUpdate(kDt, 0, false, true);
    EXPECT_EQ(t->glowState, Entities::TURRET_GLOW_VFX_START);
    EXPECT_FLOAT_EQ(t->glowVFX->transform().localScale.x, 2 * 0.5f - 2 * kDt / 0.25f);
    EXPECT_EQ(t->transform().localRotationZ(), 0);  // the nova's node does not turn
    const std::vector<int> frames = FireFrames(t, 20);
    ASSERT_FALSE(frames.empty());
    EXPECT_EQ(frames[0], 8);
    EXPECT_EQ(t->glowState, Entities::TURRET_GLOW_VFX_SLEEP);
    Entities::Projectile* shot = entities().projectiles.front();
    EXPECT_TRUE(shot->invincible);
    EXPECT_FALSE(shot->damageBarricade);
    EXPECT_EQ(shot->GetMoveAngle(), 0);

    // without a target the charge starts again
    car->SetLocAndTransform(0, -900);
    FireFrames(t, 2);
    EXPECT_FLOAT_EQ(t->bulletDelay, 0.5f);
}

// ---- laser

TEST_F(TurretTest, LaserGrowTimesFollowTheShotSpeed) {
    const float cases[][2] = {{2272, 0.5f}, {5000, 0.35f}, {1000, 0.9f}};
    for (const auto& c : cases) {
        auto m = Mount("TurretLaser");
        m->template_.projectile.speed = {0, c[0]};
        auto* t = Place<TurretLaser>(m, 0, 0, false);
        ASSERT_NE(t, nullptr);
        EXPECT_FLOAT_EQ(t->beamGrowTime, c[1]) << c[0];
        EXPECT_FLOAT_EQ(t->beamRetTime, 0.33333334f);
    }
}

TEST_F(TurretTest, LaserSweepsAcrossItsArcAndRestartsTheCycle) {
    const float cases[][2] = {{0.5f, -15}, {1, -30}, {2, 0}, {3, 30}, {4, 0}};
    for (const auto& c : cases) EXPECT_NEAR(TurretLaser::SweepAngle(c[0], 4, 60), c[1], 1e-4f) << c[0];

    auto m = Mount("TurretLaser");
    m->template_.sweepTime = 4;
    m->template_.sweepArc = 60;
    auto* t = Place<TurretLaser>(m, 0, 0, false);
    // the timer reaches 4 s, runs one frame past it, then the cycle restarts
    for (int i = 0; i < 64 * 4 + 7; ++i) t->UpdateFace(kDt);
    EXPECT_FLOAT_EQ(t->sweepTimer, 6 * kDt);
    EXPECT_EQ(t->transform().localRotationZ(), t->angle);
    EXPECT_FLOAT_EQ(t->angle, -30 * 6 * kDt);

    // a shot without face-and-shoot lets the timer run on past the cycle
    t->faceAndShoot = false;
    t->state = Entities::TURRET_SHOOT_SHOOT;
    for (int i = 0; i < 64 * 4; ++i) t->UpdateFace(kDt);
    EXPECT_FLOAT_EQ(t->sweepTimer, 4 + 6 * kDt);
    EXPECT_FLOAT_EQ(t->angle, -30 * 6 * kDt);  // on past 0 on the way back
}

TEST_F(TurretTest, LaserBeamPowersUpPulsesAndCoolsDownWithItsLoop) {
    auto m = Mount("TurretLaser");
    m->template_.projectile.speed = {0, 2272};  // grows in 0.5 s
    m->template_.bulletCount = 1000;
    m->template_.bulletDelay = 0.25f;
    m->template_.sweepTime = 4;
    m->template_.sweepArc = 0;
    m->template_.beamCooldown = 0.5f;
    m->template_.beamPulseFreq = 0.25f;
    auto* t = Place<TurretLaser>(m, 0, -400, false);
    EXPECT_TRUE(FireFrames(t, 30).empty());  // no car above: beam down, no shots
    EXPECT_EQ(t->beamState, TurretLaser::TURRET_BEAM_INACTIVE);

    Entities::Vehicle* car = CarWith(0, 300, 50);
    FireFrames(t, 2);  // wake, then the burst starts
    t->OnUpdate(kDt, 0, false, true);
    EXPECT_EQ(t->beamState, TurretLaser::TURRET_BEAM_POWERUP);
    EXPECT_TRUE(AudioManager::Instance()->IsLooping(TurretLaser::kLoopKey));
    for (int i = 0; i < 23; ++i) t->OnUpdate(kDt, 0, false, true);  // 24 frames = 0.375 s = 0.75 of 0.5
    EXPECT_EQ(t->beamState, TurretLaser::TURRET_BEAM_ACTIVE);
    EXPECT_FLOAT_EQ(t->beamVFX->transform().localScale.y, 1);

    car->SetLocAndTransform(0, -900);  // lost: the beam pulses through its cool-down first
    for (int i = 0; i < 32; ++i) t->OnUpdate(kDt, 0, false, true);
    EXPECT_EQ(t->beamState, TurretLaser::TURRET_BEAM_ACTIVE);
    for (int i = 0; i < 2; ++i) t->OnUpdate(kDt, 0, false, true);
    EXPECT_EQ(t->beamState, TurretLaser::TURRET_BEAM_POWERDOWN);
    EXPECT_FALSE(AudioManager::Instance()->IsLooping(TurretLaser::kLoopKey));
    for (int i = 0; i < 30; ++i) t->OnUpdate(kDt, 0, false, true);
    EXPECT_EQ(t->beamState, TurretLaser::TURRET_BEAM_INACTIVE);
}

TEST_F(TurretTest, LaserShotsRideTheBeamAndLeaveTheShotListWhenTheTurretGoes) {
    auto m = Mount("TurretLaser");
    m->template_.projectile.speed = {0, 0};
    m->template_.bulletCount = 100;
    m->template_.bulletDelay = kDt;
    auto* t = Place<TurretLaser>(m, 0, -400, false);
    CarWith(0, 300, 50);
    FireFrames(t, 10);
    std::vector<Entities::Projectile*> shots = entities().projectiles;
    ASSERT_FALSE(shots.empty());
    for (Entities::Projectile* p : shots) EXPECT_EQ(p->transform().parent(), &t->beamVFX->transform());

    engine::Destroy(t->transform().parent()->gameObject());
    Step();
    for (Entities::Projectile* p : shots)
        EXPECT_EQ(std::count(entities().projectiles.begin(), entities().projectiles.end(), p), 0);
    Step(3);  // the run steps its shots without them
}

// ---- tank

class TankTest : public TurretTest {
  protected:
    static std::shared_ptr<TurretConfig> TankMount() {
        auto m = Mount("TurretTank");
        TurretTemplate& t = m->template_;
        t.shootDelay = 2;
        t.bulletDelay = 0.5f;
        t.bulletCount = 1;
        t.glowTime = 1;
        t.glowScale = {2, 2};
        t.recoilTime = 0.125f;
        t.recoilReturnTime = 0.25f;
        t.recoilOffset = 20;
        t.barrel.emplace(10, 30, "", 0.f, 12.f);
        return m;
    }
};

TEST_F(TankTest, GlowChargesBeforeTheShellAndFallsSilentWhilePaused) {
    auto* t = Place<TurretTank>(TankMount(), 0, -300, true);
    ASSERT_NE(t, nullptr);
    EXPECT_FLOAT_EQ(t->glowTime, 1);
    EXPECT_EQ(t->target, nullptr);
    t->OnUpdate(kDt, 0, false, true);  // wakes into AIM
    EXPECT_EQ(t->target, &avatar());
    // 2 s of wait and 0.5 s to the shell: the glow shows once the wait is under 0.5 s
    int shownAt = 0, firedAt = 0;
    for (int i = 2; i <= 64 * 3 && !firedAt; ++i) {
        const size_t before = entities().projectiles.size();
        t->OnUpdate(kDt, 0, false, true);
        if (!shownAt && t->glowState == Entities::TURRET_GLOW_VFX_START) {
            shownAt = i;
            EXPECT_TRUE(AudioManager::Instance()->IsLooping(TurretTank::kChargeKey));
            t->OnUpdate(0, 0, false, true);  // paused
            const float scale = t->glowVFX->transform().localScale.x;
            t->OnUpdate(0, 0, false, true);
            EXPECT_FALSE(AudioManager::Instance()->IsLooping(TurretTank::kChargeKey));
            EXPECT_EQ(t->glowVFX->transform().localScale.x, scale);
            EXPECT_EQ(t->glowVFX->alpha(), 1);
        }
        if (entities().projectiles.size() > before) firedAt = i;
    }
    // the wait counts down from frame 2: the glow shows on the frame after it reaches 0.5 s (frame
    // 99), the burst starts once it is below 0 (frame 130), the shell leaves 0.5 s later (frame 162)
    EXPECT_EQ(shownAt, 99);
    EXPECT_EQ(firedAt, 162);
    EXPECT_EQ(entities().projectiles.back()->gameObject()->tag, GameConstants::Tags::EnemyProjectile);
    t->OnUpdate(kDt, 0, false, true);
    EXPECT_EQ(t->glowState, Entities::TURRET_GLOW_VFX_STOP);
    EXPECT_FALSE(AudioManager::Instance()->IsLooping(TurretTank::kChargeKey));
}

TEST_F(TankTest, BarrelKicksBackAndReturns) {
    auto* t = Place<TurretTank>(TankMount(), 0, -300, true);
    ASSERT_NE(t, nullptr);
    t->UpdateRecoil(kDt);
    EXPECT_EQ(t->barrel->transform().localPosition, engine::Vector3(0, 12, 0));  // at rest
    t->recoilTime = 0.375f;
    t->UpdateRecoil(0.125f);  // the kick is over
    EXPECT_FLOAT_EQ(t->barrel->transform().localPosition.y, 12 - 20);
    t->UpdateRecoil(0.125f);  // halfway back
    EXPECT_FLOAT_EQ(t->barrel->transform().localPosition.y, 12 - 10);
    t->UpdateRecoil(0.25f);
    t->UpdateRecoil(kDt);
    EXPECT_FLOAT_EQ(t->barrel->transform().localPosition.y, 12);
}

}  // namespace
}  // namespace zvtest
