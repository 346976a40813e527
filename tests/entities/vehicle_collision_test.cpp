// Enemy cars in collisions: rammed by the player's vehicle (damage by the player's armour level,
// the solver's place and push) and car against car (clamped pushes, damage by the push).
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "config/data_manager.h"
#include "config/enemy_configs.h"
#include "engine/game_object.h"
#include "engine/physics.h"
#include "entities/vehicle.h"
#include "profile/player_data.h"
#include "profile/vehicle_data.h"
#include "race/collisions.h"
#include "race/entity_manager.h"
#include "race/game.h"
#include "race/spawner.h"
#include "support/run_fixture.h"
#include "support/traffic_texts.h"

namespace zvtest {
namespace {

using Rows = CollisionData::Rows;

class VehicleCollision : public RunFixture {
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
    // A shipped car, 100 x 200 with a box as large, 200 hit points, still on the road.
    static std::shared_ptr<EnemyConfig> Car() {
        auto c = std::make_shared<EnemyConfig>(
            *DataManager::Instance()->GetEnemyVehicleConfig("TEMPLATE_ENEMY_SEDAN_A"));
        c->width = c->collisionWidth = 100;
        c->height = c->collisionHeight = 200;
        c->hitPoints = 200;
        c->mass = 1000;
        c->speed = {0, 0};
        c->speedRnd = {0, 0};
        c->speedMin = {-10000, -10000};
        c->speedMinRnd = {0, 0};
        c->speedMax = {10000, 10000};
        c->speedMaxRnd = {0, 0};
        c->accel = {0, 0};
        c->avatarSpeedK = 0;
        c->avatarSpeedKRnd = 0;
        c->avatarHitDamage = {0.5f, 0.4f, 0.3f};
        c->avatarImpulseMinY = 100;
        c->avatarImpulseMaxY = 400;
        c->turretConfig = nullptr;
        c->explosion = nullptr;
        return c;
    }
    Entities::Vehicle* Spawn(std::shared_ptr<EnemyConfig> c, float x, float y, int lane = 2) {
        return entities().SpawnVehicle(std::move(c), x, y, 0, 2, lane);
    }
    static void ArmorLevel(int level) {
        DataSchema::VehicleData* v = PlayerData::CurrentVehicle();
        v->Armor.Tier = 1 + (level - 1) / 5;
        v->Armor.Stars = level - (v->Armor.Tier - 1) * 5;
        if (level == 0) v->Armor.Tier = 1, v->Armor.Stars = 0;
        ASSERT_EQ(v->Armor.CurrentLevel(), level);
    }
    // A collision whose second row (the car's) carries this push and new place.
    static CollisionData Hit(CollisionType type, float ix, float iy, engine::Vector2 newLoc = {}) {
        return CollisionData(type, Rows{}, Rows{{{0, 0}, {newLoc.x, newLoc.y}}}, Rows{},
                             Rows{{{-ix, -iy}, {ix, iy}}});
    }
};

TEST_F(VehicleCollision, ARamCostsTheCarAShareOfItsHitPointsByThePlayersArmourLevel) {
    struct Case {
        int armor;
        float damage;
    };
    // the share's entries are armour levels 1, 2, 3; below takes the first, above the last
    for (const Case& c : {Case{0, 100}, Case{1, 100}, Case{2, 80}, Case{3, 60}, Case{5, 60}, Case{11, 60}}) {
        ASSERT_NO_FATAL_FAILURE(ArmorLevel(c.armor));
        Entities::Vehicle* v = Spawn(Car(), 0, 100);
        v->OnCollision(Hit(CollisionType::X, 30, 0, {40, 250}), true, 1);
        EXPECT_FLOAT_EQ(v->GetDamageValue(), c.damage) << "armour " << c.armor;
        v->DestroyThis();
    }
    // without a share the ram only pushes
    auto plain = Car();
    plain->avatarHitDamage.clear();
    Entities::Vehicle* v = Spawn(plain, 0, 100);
    v->OnCollision(Hit(CollisionType::X, 30, 0, {40, 250}), true, 1);
    EXPECT_FLOAT_EQ(v->GetDamageValue(), 0);
    EXPECT_EQ(v->transform().localPosition.xy(), engine::Vector2(40, 250));
    EXPECT_EQ(v->mLoc, engine::Vector2(40, 250));
    EXPECT_EQ(v->mImpulse, engine::Vector2(60, 0));  // the side push comes twice
}

TEST_F(VehicleCollision, ARamPushesTheCarTwiceAlongYTheSecondTimeWithinBounds) {
    struct Case {
        float iy;
        float impulse;  // iy, then iy held within the bounds of its direction
    };
    // backward within (-250, -100); forward within the car's (100, 400)
    for (const Case& c : {Case{-300, -550}, Case{-50, -150}, Case{0, -100}, Case{30, 130}, Case{500, 900}}) {
        Entities::Vehicle* v = Spawn(Car(), 0, 100);
        v->OnCollision(Hit(CollisionType::Y, 0, c.iy, {0, 300}), true, 1);
        EXPECT_EQ(v->mImpulse, engine::Vector2(0, c.impulse)) << c.iy;
        EXPECT_EQ(v->mLoc, engine::Vector2(0, 300));
        v->DestroyThis();
    }
}

TEST_F(VehicleCollision, CarAgainstCarClampsThePushAlongYAndHurtsByItsSize) {
    struct Case {
        CollisionType type;
        float ix, iy;
        engine::Vector2 impulse;
        float damage;
    };
    const Case cases[] = {
        {CollisionType::Y, 0, 30, {0, 50}, 0.3f},   {CollisionType::Y, 0, -300, {0, -250}, 3},
        {CollisionType::Y, 0, -20, {0, -50}, 0.2f}, {CollisionType::Y, 0, 400, {0, 250}, 4},
        {CollisionType::Y, 0, 0, {0, -50}, 0},      {CollisionType::X, -40, 0, {-40, 0}, 0.4f},
    };
    for (const Case& c : cases) {
        Entities::Vehicle* v = Spawn(Car(), 0, 100);
        const engine::Vector2 at = v->mLoc;
        v->OnCollision(Hit(c.type, c.ix, c.iy, {999, 999}), false, 1);
        EXPECT_EQ(v->mImpulse, c.impulse) << c.ix << ", " << c.iy;
        EXPECT_FLOAT_EQ(v->GetDamageValue(), c.damage) << c.ix << ", " << c.iy;
        EXPECT_EQ(v->mLoc, at);  // only the player's ram moves it
        v->DestroyThis();
    }
}

TEST_F(VehicleCollision, TwoCarsThatTouchArePushedApartAndACarKilledByAHitIsKilledOnce) {
    Entities::Vehicle* left = Spawn(Car(), -45, 100, 1);
    Entities::Vehicle* right = Spawn(Car(), 45, 100, 2);
    right->SetSpeed(-50, 0);
    Step();
    // both hear the contact and the pair is resolved once: equal masses exchange their x speeds
    // (the push decays by 0.9 in the step that follows)
    EXPECT_FLOAT_EQ(left->mImpulse.x, -50 * 0.9f);
    EXPECT_FLOAT_EQ(right->mImpulse.x, 50 * 0.9f);
    EXPECT_FLOAT_EQ(left->GetDamageValue(), 0.5f);
    EXPECT_FLOAT_EQ(right->GetDamageValue(), 0.5f);
    EXPECT_FLOAT_EQ(left->mImpulse.y, 0);
    Step(5);
    EXPECT_FLOAT_EQ(left->GetDamageValue(), 0.5f);  // one contact, one push

    // a car with 1 hit point dies of the next push, once
    Entities::Vehicle* weak = Spawn(Car(), 0, -100, 3);
    weak->SetHitPoints(1);
    weak->OnCollision(Hit(CollisionType::Y, 0, -300), false, 1);
    EXPECT_TRUE(weak->DeleteMe());
    EXPECT_FALSE(weak->gameObject()->activeSelf());  // back in the pool
    EXPECT_EQ(game().vehicleSpawnedType[2], 2);
    weak->OnCollision(Hit(CollisionType::Y, 0, -300), false, 1);
    EXPECT_EQ(game().vehicleSpawnedType[2], 2);
    EXPECT_EQ(entities().vehicles, (std::vector<Entities::Vehicle*>{left, right}));
}

// Both cars hear one contact. Resolved by each of them, as each car's handler would on its own,
// the second pass finds the first one's pushes in the speeds and undoes them, and the damage
// doubles; so only one car of the pair resolves it.
TEST_F(VehicleCollision, OnePairsContactIsResolvedOnceAndASecondPassWouldUndoThePushAndDoubleTheDamage) {
    Entities::Vehicle* left = Spawn(Car(), -45, 100, 1);
    Entities::Vehicle* right = Spawn(Car(), 45, 100, 2);
    right->SetSpeed(-50, 0);
    // the engine reports the contact to both cars
    left->OnTriggerEnter(*right->boxCollider);
    right->OnTriggerEnter(*left->boxCollider);
    const engine::Vector2 push = left->mImpulse + right->mImpulse;
    EXPECT_FLOAT_EQ(left->mImpulse.x, -50);
    EXPECT_FLOAT_EQ(right->mImpulse.x, 50);
    EXPECT_FLOAT_EQ(push.x, 0);  // equal masses exchange their speeds
    EXPECT_FLOAT_EQ(left->GetDamageValue() + right->GetDamageValue(), 1.0f);

    // the other car's own resolution of the same contact, the pair taken the other way round
    const std::optional<CollisionData> again = Collisions::GenerateCollisionData(right, left);
    ASSERT_TRUE(again);
    ASSERT_EQ(again->type, CollisionType::X);
    right->OnCollision(*again, false, 0);
    left->OnCollision(*again, false, 1);
    EXPECT_FLOAT_EQ(left->mImpulse.x, 0) << "the push is undone";
    EXPECT_FLOAT_EQ(right->mImpulse.x, 0);
    EXPECT_FLOAT_EQ(left->GetDamageValue() + right->GetDamageValue(), 2.0f) << "the damage doubles";
}

TEST_F(VehicleCollision, ACarTakenAgainFromThePoolCarriesNoPushOfItsLastUse) {
    Entities::Vehicle* v = entities().SpawnVehicle(Car(), 0, 100, 0, 2, 2);
    v->OnCollision(Hit(CollisionType::Y, 0, -300), false, 1);
    ASSERT_FLOAT_EQ(v->mImpulse.y, -250);
    v->DestroyThis();
    v->Init(Car(), 0, 100, 2, 2, 0);  // what the pool's next spawn of it does
    EXPECT_EQ(v->mImpulse, engine::Vector2(0, 0));
}

}  // namespace
}  // namespace zvtest
