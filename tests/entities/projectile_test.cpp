// Shots and rockets: what a shot's trigger box collects and which layers it meets, the shot's
// exits, and the rocket's penalty bookkeeping, target choice and turn rate.
#include "entities/projectile.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "config/enemy_configs.h"
#include "engine/game_object.h"
#include "engine/physics.h"
#include "engine/random.h"
#include "entities/effects.h"
#include "entities/game_constants.h"
#include "entities/vehicle.h"
#include "race/avatar.h"
#include "race/director.h"
#include "race/entity_manager.h"
#include "race/game.h"
#include "race/scenarios.h"
#include "support/combat_fixture.h"

namespace zvtest {
namespace {

using Entities::Entity;
using Entities::Projectile;
using Entities::Rocket;
using Entities::Vehicle;

// Exercises shots and rockets from the entity manager's pools by calling their trigger, update and
// targeting methods directly, then reading back contacts, penalties and angles. The shot tests
// feed colliders straight into OnTriggerEnter and compare the collected list; one of them steps
// the run instead, so that physics makes the contacts. The rocket fixture builds on the shot
// fixture and adds a launch helper. Rocket tests follow the penalty a rocket puts on its target
// through retargeting, deletion and reuse of a pooled car, then check delays and steering. Delays
// and flags have to be set before the update or contact they are meant to affect.
class Shots : public CombatFixture {
  protected:
    Projectile* ShotAt(float x, float y, float damage = 10) {
        return entities().SpawnProjectileWithLocalPosition(Shot(damage), x, y, 0);
    }
    // Dereferences the component unchecked, so the entity must already carry a BoxCollider;
    // entities built by hand below get one before they are passed in.
    static engine::Collider& BoxOf(Entity* e) { return *e->GetComponent<engine::BoxCollider>(); }
    // Keeps the order of collection and any duplicates, so comparing the result with a list checks
    // both.
    static std::vector<Entity*> Collected(const Projectile* p) {
        std::vector<Entity*> out;
        for (size_t i = 0; i < p->collidedWith.size(); ++i) out.push_back(p->ContactAt(i));
        return out;
    }
};

TEST_F(Shots, AShotCollectsAVisibleCarOnceAndIgnoresOneNotYetOnTheScreen) {
    Vehicle* car = Car(0, 200);
    Vehicle* above = Car(0, Game::MAX_Y + car->GetHeight() / 2 + 1);  // lower edge still above the screen
    Projectile* shot = ShotAt(0, 200);
    shot->OnTriggerEnter(BoxOf(car));
    shot->OnTriggerEnter(BoxOf(car));
    shot->OnTriggerEnter(BoxOf(above));
    EXPECT_EQ(Collected(shot), std::vector<Entity*>{car});

    // barricades and missiles only for shots that hit them; anything else never
    auto* piece = engine::GameObject::Create("piece")->AddComponent<Entity>();
    piece->gameObject()->AddComponent<engine::BoxCollider>();
    piece->gameObject()->tag = GameConstants::Tags::Barricade;
    auto* missile = engine::GameObject::Create("missile")->AddComponent<Entity>();
    missile->gameObject()->AddComponent<engine::BoxCollider>();
    missile->gameObject()->tag = GameConstants::Tags::Hazard;
    // These contacts come before the flags are raised. The same two colliders are offered again
    // after SetInvic, so the flags alone account for the different outcome.
    shot->OnTriggerEnter(BoxOf(piece));
    shot->OnTriggerEnter(BoxOf(missile));
    shot->OnTriggerEnter(*avatar().boxCollider);
    EXPECT_EQ(shot->collidedWith.size(), 1u);
    shot->SetInvic(false, true, true, true);
    shot->OnTriggerEnter(BoxOf(piece));
    shot->OnTriggerEnter(BoxOf(missile));
    // A repeated barricade contact must add nothing: the list stays at three entries, as with the
    // car entered twice above.
    shot->OnTriggerEnter(BoxOf(piece));
    EXPECT_EQ(Collected(shot), (std::vector<Entity*>{car, piece, missile}));
}

TEST_F(Shots, DuringABossFightOnlyShotsAllowedAgainstTheBossHitAnything) {
    GameDirector::Instance()->scenario = std::make_unique<GameScenarioBoss>(nullptr);
    Vehicle* car = Car(0, 200);
    Projectile* plain = ShotAt(0, 200);
    Projectile* nova = ShotAt(0, 200);
    plain->SetInvic(false, false, false, false);
    // Differs from the plain shot in the first and last flags only; both shots have the same
    // position and damage and touch the same car.
    nova->SetInvic(true, false, false, true);
    plain->OnTriggerEnter(BoxOf(car));
    nova->OnTriggerEnter(BoxOf(car));
    EXPECT_TRUE(plain->collidedWith.empty());
    EXPECT_EQ(Collected(nova), std::vector<Entity*>{car});
    // The director is a shared instance, so the boss scenario is removed before it can affect
    // another test. The checks above are EXPECTs, which do not return early, so a failed one still
    // reaches this line.
    GameDirector::Instance()->scenario.reset();
}

TEST_F(Shots, TheLayersLetThePlayersShotsMeetCarsAndEnemyShotsPassThem) {
    Vehicle* car = Car(0, 200);
    Projectile* mine = ShotAt(0, 200, 10);
    Projectile* theirs = ShotAt(0, 200, 10);
    // Retagged before the first step because both shots already overlap the car. Each carries 10
    // damage, so if both hit, the car would show 20 instead of 10.
    theirs->SetObjectTag(GameConstants::Tags::EnemyProjectile);
    Step(2);
    EXPECT_FLOAT_EQ(car->GetDamageValue(), 10);  // the player's shot, which then left the road
    EXPECT_FALSE(mine->onRoad());
    EXPECT_TRUE(theirs->onRoad());
    EXPECT_TRUE(theirs->collidedWith.empty());

    // a shot set up again is a player's shot whatever it was before
    theirs->Init(Shot(5), 0, 200, 0, true);
    EXPECT_EQ(theirs->gameObject()->tag, GameConstants::Tags::None);
    EXPECT_EQ(theirs->gameObject()->layer, GameConstants::Layers::PlayerShot);
    // The run above shows only that the enemy shot missed a car. Reading the collision matrix also
    // confirms that the pair is ignored by layer and that enemy shots can still meet the player.
    EXPECT_TRUE(engine::Physics::GetIgnoreLayerCollision(GameConstants::Layers::EnemyShot,
                                                         GameConstants::Layers::Enemy));
    EXPECT_FALSE(engine::Physics::GetIgnoreLayerCollision(GameConstants::Layers::EnemyShot,
                                                          GameConstants::Layers::Player));
}

TEST_F(Shots, AShotLeavesPastEitherScreenEdgeAlsoWhenItPierces) {
    ProjectileConfig up = Shot(1);
    up.speed = {0, 600};
    Projectile* shot = entities().SpawnProjectileWithLocalPosition(up, 0, Game::MAX_Y, 0);
    shot->SetInvic(true, false, false, true);
    int steps = 0;
    // The cap ends the loop if the shot fails to leave. At 600 units per second a 0.01 step moves
    // 6: after three steps it is 18 past the edge and still on the road, after four it is 24 past.
    while (shot->onRoad() && steps < 10) {
        shot->OnUpdate(0.01f, 0);
        ++steps;
    }
    // 20 units past the top (half its height) after 4 steps of 6
    EXPECT_EQ(steps, 4);
    EXPECT_TRUE(entities().projectiles.empty());
    // The pointer is still usable here because leaving the road deactivates the object without
    // destroying it.
    EXPECT_FALSE(shot->gameObject()->activeSelf());
}

TEST_F(Shots, AShotOnThePlayersVehicleExplodesThereAndLeavesAlsoWhenItPierces) {
    Projectile* shot = ShotAt(0, 100);
    shot->SetInvic(true, false, false, true);
    shot->OnAvatarCollide();
    EXPECT_FALSE(shot->onRoad());
    // Must be an ASSERT, since the next lines index the first explosion.
    ASSERT_EQ(entities().explosions.size(), 1u);
    EXPECT_EQ(entities().explosions[0]->config.width, 64);
    EXPECT_EQ(entities().explosions[0]->config.sounds.start, std::vector<std::string>{"LargeExplosion1"});
}

// ---------------------------------------------------------------------------------------------
// rockets

class Rockets : public Shots {
  protected:
    static ProjectileConfig RocketShot(bool homing, float turnRate = 180) {
        ProjectileConfig p = Shot(10);
        p.factory = "Rocket";
        p.homing = homing;
        p.maxTurnRate = turnRate;
        p.speed = {0, 300};
        return p;
    }
    // Starts at the player's x and, by default, at y -300, below the cars most tests place,
    // because homing skips cars below the rocket. Without homing the rocket keeps the target given
    // here.
    Rocket* Launch(Entity* target, bool homing = false, float y = -300) {
        return entities().SpawnRocketWithLocalPosition(RocketShot(homing), avatar().GetLocX(), y, 0, target);
    }
};

TEST_F(Rockets, ARocketsPenaltyFollowsItsTarget) {
    Vehicle* a = Car(-100, 200);
    Vehicle* b = Car(100, 200);
    Rocket* r = Launch(a);
    EXPECT_FLOAT_EQ(a->rocketTargetPenalty, 1000);
    r->SetTarget(a);
    // Setting the same target again must not count twice, which would give 2000.
    EXPECT_FLOAT_EQ(a->rocketTargetPenalty, 1000);
    r->SetTarget(b);
    EXPECT_FLOAT_EQ(a->rocketTargetPenalty, 0);
    EXPECT_FLOAT_EQ(b->rocketTargetPenalty, 1000);
    Launch(b);
    EXPECT_FLOAT_EQ(b->rocketTargetPenalty, 2000);

    // a rocket that leaves the road takes its penalty with it
    r->DeleteThis();
    EXPECT_FLOAT_EQ(b->rocketTargetPenalty, 1000);
    // one launched with an overriding configuration aims at nothing
    ProjectileConfig free = RocketShot(true);
    free.overrideTarget = true;
    Rocket* o = entities().SpawnRocketWithLocalPosition(free, 0, -300, 0, a);
    EXPECT_EQ(o->target(), nullptr);
    EXPECT_FLOAT_EQ(a->rocketTargetPenalty, 0);
}

TEST_F(Rockets, ACarSetUpAgainOwesAnOldRocketNoPenalty) {
    Vehicle* a = Car(0, 200);
    Rocket* r = Launch(a);  // straight, keeps its target
    ASSERT_FLOAT_EQ(a->rocketTargetPenalty, 1000);
    // the car dies, goes to the pool and comes back as another car
    a->DestroyThis();
    // The same object becomes a new car, so its address cannot tell the rocket that its old target
    // is gone; the link itself has to be cut.
    a->Init(CarConfig(), 0, 200, 2, -1, 0);
    EXPECT_FLOAT_EQ(a->rocketTargetPenalty, 0);
    EXPECT_EQ(r->target(), nullptr);
    r->DeleteThis();  // pooled later: nothing is taken from the new car
    // If the rocket still held the car, its release would take 1000 from a penalty of 0.
    EXPECT_FLOAT_EQ(a->rocketTargetPenalty, 0);
    Rocket* next = Launch(a);
    EXPECT_EQ(next->target(), a);
    EXPECT_FLOAT_EQ(a->rocketTargetPenalty, 1000);
}

TEST_F(Rockets, TwoRocketsSpreadOverTwoEquallyPlacedCarsAndSkipCarsBelowOrDead) {
    const float x = avatar().GetLocX();
    Vehicle* a = Car(x, 300);
    Vehicle* b = Car(x, 300);
    Vehicle* below = Car(x, -400);
    Vehicle* dead = Car(x + 300, 300);  // far right of the player: the best score if it lived
    dead->OnDamage(1000);
    for (int seed = 0; seed < 20; ++seed) {
        // Fixing the seed makes each round repeatable, and the seed is printed if both rockets
        // choose the same car.
        engine::Random::InitState(static_cast<uint32_t>(seed));
        Rocket* first = Launch(nullptr, true);
        Rocket* second = Launch(nullptr, true);
        // With no delay left, the first UpdateTarget call may choose at once.
        first->homingDelay = second->homingDelay = 0;
        first->UpdateTarget(0.01f);
        // Has to follow the first rocket's choice: the 1000 that choice put on one of two equally
        // placed cars is what steers this rocket to the other.
        second->UpdateTarget(0.01f);
        ASSERT_NE(first->target(), nullptr);
        ASSERT_NE(second->target(), nullptr);
        EXPECT_NE(first->target(), second->target()) << seed;
        for (const Rocket* r : {first, second}) {
            EXPECT_NE(r->target(), below);
            EXPECT_NE(r->target(), dead);
        }
        // Both rockets give back their penalties before the next seed; a leftover would favour one
        // car from the start.
        first->DeleteThis();
        second->DeleteThis();
        ASSERT_FLOAT_EQ(a->rocketTargetPenalty + b->rocketTargetPenalty, 0);
    }
}

TEST_F(Rockets, ALostTargetIsReleasedAndTheNextChosenAfterTheHomingDelay) {
    Vehicle* a = Car(0, 300);
    Vehicle* b = Car(200, 300);
    Rocket* r = Launch(a, true, -300);
    r->homingDelay = 0.05f;
    r->UpdateTarget(0.02f);
    EXPECT_EQ(r->target(), a);  // valid: kept, the delay untouched
    EXPECT_FLOAT_EQ(r->homingDelay, 0.05f);
    a->DestroyThis();  // pooled: inactive
    // The call that releases the target also counts down: 0.05 becomes 0.03 here, 0.01 on the next
    // call and -0.01 on the third, which chooses.
    r->UpdateTarget(0.02f);
    EXPECT_EQ(r->target(), nullptr);
    EXPECT_FLOAT_EQ(a->rocketTargetPenalty, 0);
    r->UpdateTarget(0.02f);
    EXPECT_EQ(r->target(), nullptr);  // 0.01 left
    r->UpdateTarget(0.02f);
    EXPECT_EQ(r->target(), b);
    EXPECT_FLOAT_EQ(b->rocketTargetPenalty, 1000);
    // the delay is not restored: a second loss chooses again at once
    Vehicle* c = Car(-200, 300);
    b->DestroyThis();
    // The delay is already below zero, so this single call both releases the lost car and picks
    // the new one.
    r->UpdateTarget(0.02f);
    EXPECT_EQ(r->target(), c);
}

TEST_F(Rockets, ARocketTurnsTowardItsTargetAtMostItsTurnRate) {
    Vehicle* left = Car(-200, -300);  // level with the rocket, to its left: bearing 90
    Rocket* r = entities().SpawnRocketWithLocalPosition(RocketShot(true, 180), 0, -300, 0, left);
    std::vector<float> angles;
    for (int i = 0; i < 3; ++i) {
        // At 180 degrees per second a 1/60 s step allows 3 degrees, far less than the 90 needed,
        // so the limit decides each of these turns.
        r->UpdateFace(1.0f / 60);
        angles.push_back(r->angle);
    }
    ASSERT_EQ(angles.size(), 3u);
    EXPECT_NEAR(angles[0], 3, 1e-4);
    EXPECT_NEAR(angles[1], 6, 1e-4);
    EXPECT_NEAR(angles[2], 9, 1e-4);
    // The direction of travel has to turn with the rocket's face, or it would point at the target
    // while flying straight on.
    EXPECT_NEAR(r->GetMoveAngle(), 9, 1e-4);
    // a small remaining turn is taken whole
    r->angle = 89;
    // A full step of 3 would overshoot to 92; only the missing degree is added.
    r->UpdateFace(1.0f / 60);
    EXPECT_NEAR(r->angle, 90, 1e-3);
    // the turn is the short way round: from 170 toward a bearing of -170 it goes through 180
    Vehicle* behind = Car(122, -1000);
    r->SetTarget(behind);
    r->angle = 170;
    // The short way is about 20 degrees and the long way about 340. Turning the wrong way would
    // give 167.
    r->UpdateFace(1.0f / 60);
    EXPECT_NEAR(r->angle, 173, 1e-3);
}

TEST_F(Rockets, ARocketSteersOnlyOnceItsTurnDelayHasRunAndAcceleratesAfterItsDelay) {
    Vehicle* left = Car(-300, 300);
    ProjectileConfig p = RocketShot(true, 600);
    p.turnDelay = 0.03f;
    p.accelDelay = 0.05f;
    p.accel = {0, 1000};
    Rocket* r = entities().SpawnRocketWithLocalPosition(p, 0, -300, 0, left);
    EXPECT_FLOAT_EQ(r->GetAccelY(), 0);
    std::vector<bool> turned;
    for (int i = 0; i < 4; ++i) {
        const float before = r->angle;
        // After the first step 0.01 of the turn delay remains, so turning begins on the second.
        // The limit is 12 degrees per step, giving 12 and then 24; the bearing is about 27 by
        // then, which leaves a last turn for the fourth step.
        r->OnUpdate(0.02f, 0);
        turned.push_back(r->angle != before);
    }
    EXPECT_EQ(turned, (std::vector<bool>{false, true, true, true}));
    EXPECT_FLOAT_EQ(r->GetAccelY(), 1000);  // 0.05 ran out on the third step
    // without homing a rocket never steers, target or not
    Rocket* straight = entities().SpawnRocketWithLocalPosition(RocketShot(false), 0, -300, 0, left);
    for (int i = 0; i < 5; ++i) straight->OnUpdate(0.02f, 0);
    EXPECT_FLOAT_EQ(straight->angle, 0);
    // Homing governs steering, not the link: the rocket keeps its target even though it flies
    // straight.
    EXPECT_EQ(straight->target(), left);
}

}  // namespace
}  // namespace zvtest
