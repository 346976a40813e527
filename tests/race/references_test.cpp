// Whatever keeps a road object past the frame it met it in lets go of it once the object is gone:
// destroyed outright, or pooled and taken again for something else. Each holder kind points at each
// kind of object it can hold, the object goes one way or the other, and the run steps on (run under
// ASan, a stale pointer would be a report). Destroyed objects also leave the live lists.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "config/data_manager.h"
#include "config/enemy_configs.h"
#include "config/scenario_configs.h"
#include "config/turret_configs.h"
#include "engine/game_object.h"
#include "engine/templates.h"
#include "entities/barricade.h"
#include "entities/drone_missile.h"
#include "entities/effects.h"
#include "entities/hazard.h"
#include "entities/pickup.h"
#include "entities/powerup.h"
#include "entities/projectile.h"
#include "entities/turret.h"
#include "entities/vehicle.h"
#include "entities/vehicle_chopper.h"
#include "entities/weapons.h"
#include "framework/qp_pool_manager.h"
#include "profile/player_data.h"
#include "race/avatar.h"
#include "race/director.h"
#include "race/entity_manager.h"
#include "race/game.h"
#include "race/marker_manager.h"
#include "race/scenarios.h"
#include "screens/run/boss_scenario_overlay.h"
#include "screens/run/in_game_ui_controller.h"
#include "support/combat_fixture.h"

namespace zvtest {
namespace {

using Entities::Entity;
using Entities::Vehicle;

constexpr float kDt = 1.0f / 60;

enum class Gone { Destroyed, Reused };
const char* Name(Gone g) { return g == Gone::Destroyed ? "destroyed" : "pooled and taken again"; }

class References : public CombatFixture {
  protected:
    void SetUp() override {
        CombatFixture::SetUp();
        avatar().ToggleCollider(false);  // nothing on the road touches the player's vehicle
    }
    void TearDown() override {
        FingerUp(0);
        CombatFixture::TearDown();
    }

    // The finger held down in the firing zone, so that the vehicle's guns, turret and drones act
    // (a touch counts as held after a moment).
    void Fire() {
        FingerDown(0, ScreenOf({0, -300}));
        Step(20);
        ASSERT_TRUE(avatar().input.down);
    }

    // The car goes: destroyed (as its scene would destroy it), or pooled and, as the same object,
    // set up again for a new car. Either way the frame ends before this returns.
    void End(Vehicle* car, Gone how) {
        if (how == Gone::Destroyed) {
            engine::Destroy(car->gameObject());
            Step();
            return;
        }
        car->DestroyThis();
        Step();
        ASSERT_TRUE(TakeAgain(car, [this] { return Car(300, 900); })) << "the pool never gave the car back";
    }
    // Takes objects from the pool until the old one comes back; false when it never does.
    static bool TakeAgain(const Entity* old, const std::function<Entity*()>& take) {
        for (int i = 0; i < 100; ++i)
            if (take() == old) return true;
        return false;
    }

    // A turret of the shooting kind on a bare mount: the player's, or an enemy's aiming at the
    // player's vehicle.
    Entities::TurretShoot* PlayerTurret(bool enemy = false) {
        auto c = std::make_shared<TurretConfig>();
        TurretTemplate& t = c->template_;
        t.factory = "TurretShoot";
        t.width = t.height = 40;
        t.projectile = Shot(10);
        t.bulletCount = 1;
        t.bulletDelay = 0.125f;
        t.shootPosMax = 100000;
        t.shootAngleMax = 360;
        t.faceAndShoot = true;
        engine::GameObject* mount = engine::GameObject::Create("Mount", entities().entityParent.get());
        mount->transform().localPosition = {0, -400, 0};
        engine::GameObject* go = engine::Instantiate("Prefabs/TurretShootPrefab", mount);
        auto* turret = go ? go->GetComponent<Entities::TurretShoot>() : nullptr;
        if (turret) {
            turret->Init(c, enemy ? 180.f : 0.f, enemy);
            turret->SetPosition();
        }
        return turret;
    }
    // A missile drone on the left mount, ready to aim.
    Entities::DroneMissile* MissileDrone() {
        PlayerData::SetCurrentLeftDroneId("D7");
        avatar().LoadLeftDrone();
        return dynamic_cast<Entities::DroneMissile*>(avatar().leftDrone.get());
    }
    static std::shared_ptr<EnemyConfig> ChopperConfig() {
        return DataManager::Instance()->GetEnemyVehicleConfig(GameScenarioDaily::CHOPPER_TEMPLATE);
    }
    Entities::VehicleChopper* Chopper() {
        // a long leg, so that the chopper stays on the road until the test removes it
        return entities().SpawnVehicleChopper(ChopperConfig(), 0, 600, 0, {{0, 600, 0, 0}, {0, 600, 1000, 0}});
    }
    Entities::Barricade* Barricade(int lane) {
        Entities::Barricade* b = entities().SpawnBarricade("BARRICADE_TEMPLATE_01", game().GetLaneLocX(lane), 700, lane);
        if (b) entities().barricades.push_back(b);
        return b;
    }
};

// ---- cars: every holder of a car, the car destroyed or taken again

TEST_F(References, AMissileDronesTargetsLetGoOfACarThatIsGone) {
    for (Gone how : {Gone::Destroyed, Gone::Reused}) {
        SCOPED_TRACE(Name(how));
        Entities::DroneMissile* d = MissileDrone();
        ASSERT_NE(d, nullptr);
        Vehicle* car = Car(0, 800);
        ASSERT_NO_FATAL_FAILURE(Fire());  // a lifted finger would clear the list
        Car(-200, 900);                   // and so would a road without cars
        d->state = Entities::Drone::DRONE_READY;
        d->target = {car, car};
        d->targetTimer = 10;  // no new choice meanwhile: the held entries are what is tested
        ASSERT_TRUE(d->IsPreviousTarget(car));
        ASSERT_NO_FATAL_FAILURE(End(car, how));
        ASSERT_EQ(d->target.size(), 2u);
        EXPECT_FALSE(d->target.front()) << "the old car reads as gone";
        EXPECT_FALSE(d->IsPreviousTarget(car));
        Step(10);  // aims and winds back with the stale entries still listed
        d->targetTimer = 0;
        Step(2);
        for (const auto& t : d->target) EXPECT_TRUE(t) << "a gone car was kept as a target";
        FingerUp(0);
        Step();
    }
}

TEST_F(References, ARocketAndAPlayerTurretLetGoOfACarThatIsGone) {
    for (Gone how : {Gone::Destroyed, Gone::Reused}) {
        SCOPED_TRACE(Name(how));
        Vehicle* car = Car(0, 800);
        ProjectileConfig rocketShot = Shot(1);
        rocketShot.factory = "Rocket";
        Entities::Rocket* rocket = entities().SpawnRocketWithLocalPosition(rocketShot, 0, -300, 0, car);
        ASSERT_NE(rocket, nullptr);
        const float penalty = car->rocketTargetPenalty;
        EXPECT_GT(penalty, 0);
        Entities::TurretShoot* turret = PlayerTurret();
        ASSERT_NE(turret, nullptr);
        turret->OnUpdate(kDt, 0, false, true);
        ASSERT_EQ(turret->target, car);
        ASSERT_NO_FATAL_FAILURE(End(car, how));
        EXPECT_EQ(rocket->target(), nullptr);
        EXPECT_FALSE(turret->target);
        if (how == Gone::Reused) {
            EXPECT_EQ(car->rocketTargetPenalty, 0) << "the new car carries no old penalty";
        }
        for (int i = 0; i < 10; ++i) {
            turret->OnUpdate(kDt, 0, false, true);
            Step();
        }
        engine::Destroy(turret->transform().parent()->gameObject());
        Step();
    }
}

TEST_F(References, AHealthBarFollowsOnlyTheCarItWasSetUpFor) {
    Vehicle* car = Car(0, 800);
    ASSERT_NE(car->healthBar, nullptr);
    EXPECT_EQ(car->healthBar->parent, car);
    ASSERT_NO_FATAL_FAILURE(End(car, Gone::Reused));
    // set up again with the car, it follows the new use of it
    EXPECT_EQ(car->healthBar->parent, car);
    car->OnDamage(10);
    Step(3);
}

TEST_F(References, TheBossEncounterLetsGoOfItsTankAndItsPanelOnceTheyAreGone) {
    for (Gone how : {Gone::Destroyed, Gone::Reused}) {
        SCOPED_TRACE(Name(how));
        auto c = std::make_shared<ScenarioBossConfig>();
        c->clearScreenTime = 0.1f;
        c->exitScenarioTime = 1;
        auto boss = std::make_unique<GameScenarioBoss>(c);
        GameScenarioBoss* b = boss.get();
        GameDirector::Instance()->scenario = std::move(boss);
        for (int i = 0; i < 600 && !b->Tank(); ++i) Step();
        Vehicle* tank = b->Tank();
        ASSERT_NE(tank, nullptr) << "the tank never came";
        UI::BossScenarioOverlay* panel = b->Overlay();
        ASSERT_NE(panel, nullptr);
        engine::Destroy(panel->gameObject());
        ASSERT_NO_FATAL_FAILURE(End(tank, how));
        EXPECT_EQ(b->Tank(), nullptr);
        EXPECT_EQ(b->Overlay(), nullptr);
        // without its tank the encounter closes and the director lets it go
        for (int i = 0; i < 600 && GameDirector::Instance()->scenario; ++i) Step();
        EXPECT_EQ(GameDirector::Instance()->scenario, nullptr);
        for (Vehicle* v : std::vector<Vehicle*>(entities().vehicles)) v->DestroyThis();
        Step();
    }
}

// ---- the daily helicopter: destroyed, never pooled

TEST_F(References, EveryHolderOfTheHelicopterLetsGoOfItOnceItIsDestroyed) {
    // the helicopter shot down with another car on the road: the case that read freed memory
    Entities::DroneMissile* d = MissileDrone();
    ASSERT_NE(d, nullptr);
    auto c = std::make_shared<ScenarioDailyConfig>();
    c->rail = {{0, 600, 0, 0}, {0, 600, 1000, 0}};
    GameScenarioDaily daily(c);
    Entities::VehicleChopper* chopper = daily.chopper.get();
    ASSERT_NE(chopper, nullptr);
    Vehicle* other = Car(200, 900);
    ASSERT_NO_FATAL_FAILURE(Fire());
    d->state = Entities::Drone::DRONE_READY;
    d->target = {chopper, other};
    d->targetTimer = 10;
    ProjectileConfig rocketShot = Shot(1);
    rocketShot.factory = "Rocket";
    Entities::Rocket* rocket = entities().SpawnRocketWithLocalPosition(rocketShot, 0, -300, 0, chopper);
    ASSERT_NE(rocket, nullptr);
    Entities::TurretShoot* turret = PlayerTurret();
    ASSERT_NE(turret, nullptr);
    turret->target = chopper;
    Step();
    chopper->AddDamageValue(1e9f);  // shot down: it removes itself and is destroyed at the frame's end
    Step(2);
    EXPECT_FALSE(daily.chopper);
    EXPECT_TRUE(daily.isDone());
    ASSERT_FALSE(d->target.empty());
    EXPECT_FALSE(d->target.front());
    EXPECT_EQ(rocket->target(), nullptr);
    EXPECT_FALSE(turret->target);
    for (int i = 0; i < 30; ++i) {
        turret->OnUpdate(kDt, 0, false, true);
        Step();
    }
    daily.OnDone();
}

// ---- barricades: the wall and the boss's lanes

TEST_F(References, AWallCountsABarricadeThatIsGoneAsDone) {
    for (Gone how : {Gone::Destroyed, Gone::Reused}) {
        SCOPED_TRACE(Name(how));
        auto c = std::make_shared<ScenarioBarricadeConfig>();
        GameScenarioBarricade wall(c);
        Entities::Barricade* b = Barricade(1);
        ASSERT_NE(b, nullptr);
        wall.barricades.push_back(b);
        wall.OnUpdate(kDt);
        EXPECT_FALSE(wall.isDone());
        if (how == Gone::Destroyed) {
            engine::Destroy(b->gameObject());
            Step();
            EXPECT_EQ(std::count(entities().barricades.begin(), entities().barricades.end(), b), 0)
                << "a destroyed barricade left the live list";
        } else {
            b->transform().localPosition.y = -100000;  // off the bottom: pooled
            EXPECT_TRUE(b->isDone());
            ASSERT_TRUE(TakeAgain(b, [this] { return Barricade(2); }));
            EXPECT_FALSE(b->done);  // its new use is still on the road
        }
        EXPECT_FALSE(wall.barricades[0]);
        wall.OnUpdate(kDt);
        EXPECT_TRUE(wall.isDone());
        Step(3);
        for (Entities::Barricade* x : std::vector<Entities::Barricade*>(entities().barricades))
            engine::Destroy(x->gameObject());
        Step();
    }
}

// ---- missiles: they follow the player's vehicle, and leave the list when destroyed

TEST_F(References, AMissileDestroyedLeavesTheListAndAStrikeFollowsOnlyALiveNode) {
    engine::GameObject* node = engine::GameObject::Create("tracked", entities().entityParent.get());
    Entities::Hazard* h = entities().SpawnHazard("MISSILE_TEMPLATE_01", 0, Game::MAX_Y, node);
    ASSERT_NE(h, nullptr);
    entities().hazards.push_back(h);
    Step(2);
    engine::Destroy(node);
    Step(5);  // the strike steps on without its node
    EXPECT_FALSE(h->target);
    engine::Destroy(h->gameObject());
    Step();
    EXPECT_TRUE(entities().hazards.empty());
    Step(3);
}

// ---- the player's vehicle and its parts

TEST_F(References, TheVehiclesPartsPowerupsAndPickupsLetGoOfWhatIsGone) {
    // a drone and a turret destroyed under the vehicle: it steps on without them
    Entities::DroneMissile* d = MissileDrone();
    ASSERT_NE(d, nullptr);
    engine::Destroy(d->gameObject());
    Step();
    EXPECT_FALSE(avatar().leftDrone);

    // a powerup pooled and taken again by another use is no longer the vehicle's
    TplPowerup t;
    t.duration = 100;
    t.width = t.height = 40;
    Entities::Powerup* p = entities().Powerup(t, 0, 0, &avatar());
    ASSERT_NE(p, nullptr);
    avatar().powerUps["powerup_test"] = p;
    EXPECT_TRUE(avatar().ContainsPowerup("powerup_test"));
    p->GetComponent<QPSimplePoolable>()->Pool();
    ASSERT_TRUE(TakeAgain(p, [&] { return entities().Powerup(t, 0, 0, &avatar()); }));
    EXPECT_FALSE(avatar().ContainsPowerup("powerup_test"));
    ASSERT_NO_FATAL_FAILURE(Fire());
    engine::Destroy(p->gameObject());
    Step(2);

    // a pickup destroyed on the road leaves the live list
    Entities::Pickup* pick = entities().SpawnPickup(PickupOf(), 0, 600, 0, 1, nullptr);
    ASSERT_NE(pick, nullptr);
    pick->collidedWith = &avatar();
    engine::Destroy(pick->gameObject());
    Step();
    EXPECT_EQ(std::count(entities().pickups.begin(), entities().pickups.end(), pick), 0);
    Step(3);
}

TEST_F(References, WithTheVehicleDestroyedItsHoldersReadNoneAndTheRunStepsOn) {
    // holders of the player's vehicle: an enemy turret aiming at it, a strike tracking it, a
    // pickup it touched, the run, the entity manager and the HUD
    Entities::TurretShoot* enemy = PlayerTurret(true);
    ASSERT_NE(enemy, nullptr);
    enemy->OnUpdate(kDt, 0, false, true);
    ASSERT_EQ(enemy->target, &avatar());
    Entities::Hazard* h = entities().SpawnHazard("MISSILE_TEMPLATE_01", 0, Game::MAX_Y, avatar().gameObject());
    ASSERT_NE(h, nullptr);
    entities().hazards.push_back(h);
    Entities::Pickup* pick = entities().SpawnPickup(PickupOf(), 0, 600, 0, 1, nullptr);
    ASSERT_NE(pick, nullptr);
    pick->collidedWith = &avatar();
    Step();
    Avatar* vehicle = &avatar();
    engine::Destroy(vehicle->gameObject());
    Step();
    EXPECT_FALSE(game().avatar);
    EXPECT_FALSE(entities().avatar);
    EXPECT_FALSE(InGameUIController::Instance()->a);
    EXPECT_FALSE(h->target);
    EXPECT_FALSE(pick->collidedWith);
    EXPECT_FALSE(enemy->target);
    for (int i = 0; i < 30; ++i) {
        enemy->OnUpdate(kDt, 0, false, true);
        Step();
    }
}

}  // namespace
}  // namespace zvtest
