// The collision solver: overlap on screen positions, the axis two objects met along, the
// mass-shared separation and the elastic exchange of speeds.
#include "race/collisions.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "engine/game_object.h"
#include "race/entity_manager.h"
#include "race/game.h"
#include "support/engine_fixture.h"

using Entities::Entity;

namespace zvtest {
namespace {

class CollisionSolver : public EngineFixture {
  protected:
    void SetUp() override {
        EngineFixture::SetUp();
        ASSERT_EQ(EntityManager::Instance(), nullptr);  // scene positions are road units here
    }
    // An object at a scene position with a size, a mass and a speed of its own.
    Entity* At(float x, float y, float w, float h, float mass = 1, engine::Vector2 speed = {}) {
        auto* e = engine::GameObject::Create("e")->AddComponent<Entity>();
        e->transform().localPosition = {x, y, 0};
        e->SetSize(w, h);
        e->SetMass(mass);
        e->SetSpeedMin(-10000, -10000);
        e->SetSpeedMax(10000, 10000);
        e->SetSpeed(speed.x, speed.y);
        return e;
    }
};

TEST_F(CollisionSolver, OnlyOverlappingSizesCollideAndTouchingEdgesDoNot) {
    struct Case {
        float dx, dy;
        bool collides;
    };
    // two 100 x 60 objects
    for (const Case& c : {Case{100, 0, false}, Case{99.9f, 0, true}, Case{-100, 0, false},
                          Case{-99.9f, 0, true}, Case{0, 60, false}, Case{0, 59.9f, true},
                          Case{0, -60, false}, Case{99.9f, 59.9f, true}, Case{0, 0, true}}) {
        Entity* a = At(10, 20, 100, 60);
        Entity* b = At(10 + c.dx, 20 + c.dy, 100, 60);
        EXPECT_EQ(Collisions::GenerateCollisionData(a, b).has_value(), c.collides) << c.dx << ", " << c.dy;
    }
    Entity* a = At(0, 0, 100, 100);
    EXPECT_FALSE(Collisions::GenerateCollisionData(a, a));
    EXPECT_FALSE(Collisions::GenerateCollisionData(a, nullptr));
    EXPECT_FALSE(Collisions::GenerateCollisionData(nullptr, a));
}

TEST_F(CollisionSolver, TheSizesOverlapAroundTheScreenPositionNotTheLogicalOne) {
    // as the player's vehicle sits under its anchor, apart from its logical place
    engine::GameObject* anchor = engine::GameObject::Create("anchor");
    anchor->transform().localPosition = {0, -500, 0};
    Entity* underAnchor = At(0, 0, 100, 100);
    underAnchor->gameObject()->SetParent(anchor, false);
    underAnchor->SetLoc(0, 0);
    Entity* car = At(0, -450, 100, 100);
    Entity* ghost = At(0, 50, 100, 100);  // where the logical place alone would meet it
    EXPECT_TRUE(Collisions::GenerateCollisionData(underAnchor, car));
    EXPECT_FALSE(Collisions::GenerateCollisionData(underAnchor, ghost));
}

TEST_F(CollisionSolver, EqualMassesSideBySideExchangeTheirSpeeds) {
    // one moving left at 50 into a still one on its left, overlapping by 20 on x
    Entity* a = At(80, 0, 100, 200, 1500, {-50, 300});
    Entity* b = At(0, 10, 100, 200, 1500, {0, 300});
    const std::optional<CollisionData> c = Collisions::GenerateCollisionData(a, b);
    ASSERT_TRUE(c);
    EXPECT_EQ(c->type, CollisionType::X);
    using Rows = CollisionData::Rows;
    EXPECT_EQ(c->entityNewSpeed, (Rows{{{0, 300}, {-50, 300}}}));
    EXPECT_EQ(c->entityImpulse, (Rows{{{50, 0}, {-50, 0}}}));
    // each takes half of the 20 units of overlap, away from the other
    EXPECT_EQ(c->entityExpel, (Rows{{{10, 0}, {-10, 0}}}));
    EXPECT_EQ(c->entityNewLoc, (Rows{{{90, 0}, {-10, 10}}}));
    EXPECT_FLOAT_EQ(Collisions::CalcCollisionSpeed(-50, 1500, 0, 1500), c->entityNewSpeed[0][0]);
}

TEST_F(CollisionSolver, AHeadOnHitExchangesTheForwardSpeedsOfEqualMasses) {
    Entity* behind = At(0, 0, 100, 200, 1000, {0, 500});
    Entity* ahead = At(5, 190, 100, 200, 1000, {0, 200});  // closing: ahead is slower
    const std::optional<CollisionData> c = Collisions::GenerateCollisionData(behind, ahead);
    ASSERT_TRUE(c);
    EXPECT_EQ(c->type, CollisionType::Y);
    using Rows = CollisionData::Rows;
    EXPECT_EQ(c->entityImpulse, (Rows{{{0, -300}, {0, 300}}}));
    EXPECT_EQ(c->entityExpel, (Rows{{{0, -5}, {0, 5}}}));
    EXPECT_EQ(c->entityNewLoc, (Rows{{{0, -5}, {5, 195}}}));
}

TEST_F(CollisionSolver, TheLighterObjectTakesTheShareOfTheOtherMass) {
    // the player's vehicle of mass 1000 into a barricade piece of mass 1,000,000 beside it
    Entity* vehicle = At(0, 0, 100, 200, 1000);
    Entity* piece = At(90, 0, 100, 200, 1000000);
    const std::optional<CollisionData> c = Collisions::GenerateCollisionData(vehicle, piece);
    ASSERT_TRUE(c);
    ASSERT_EQ(c->type, CollisionType::X);
    const float penetration = -10;
    const float f = 1000000.0f / 1001000.0f;
    EXPECT_FLOAT_EQ(c->entityExpel[0][0], f * penetration);
    EXPECT_FLOAT_EQ(c->entityExpel[1][0], -(1 - f) * penetration);
    EXPECT_NEAR(c->entityExpel[1][0], 0.00999f, 1e-4);
}

TEST_F(CollisionSolver, TheAxisIsTheSmallerOverlapUnlessTheyArePullingApartAlongY) {
    struct Case {
        std::string what;
        float dx, dy;    // second object's place from the first's
        float vy0, vy1;  // their forward speeds
        CollisionType type;
    };
    // 100 x 100 objects: a place of (90, 50) overlaps 10 on x and 50 on y, (50, 90) the reverse
    const Case cases[] = {
        {"smaller x overlap, closing", 90, 50, 300, 100, CollisionType::X},
        {"smaller x overlap, same speed", 90, 50, 300, 300, CollisionType::X},
        {"larger x overlap, closing", 50, 90, 300, 100, CollisionType::Y},
        {"larger x overlap, same speed", 50, 90, 300, 300, CollisionType::Y},
        {"larger x overlap, pulling apart", 50, 90, 100, 300, CollisionType::X},
        {"larger x overlap, pulling apart below", 50, -90, 300, 100, CollisionType::X},
        {"larger x overlap, closing from below", 50, -90, 100, 300, CollisionType::Y},
    };
    for (const Case& c : cases) {
        Entity* a = At(0, 0, 100, 100, 1, {0, c.vy0});
        Entity* b = At(c.dx, c.dy, 100, 100, 1, {0, c.vy1});
        const std::optional<CollisionData> data = Collisions::GenerateCollisionData(a, b);
        ASSERT_TRUE(data) << c.what;
        EXPECT_EQ(data->type, c.type) << c.what;
    }
}

TEST_F(CollisionSolver, ObjectsAtOnePlacePartWithTheFirstTowardNegativeX) {
    Entity* a = At(0, 0, 100, 300, 1000);
    Entity* b = At(0, 40, 100, 300, 1000);  // x overlap 100, y overlap 260
    std::optional<CollisionData> c = Collisions::GenerateCollisionData(a, b);
    ASSERT_TRUE(c);
    ASSERT_EQ(c->type, CollisionType::X);
    EXPECT_FLOAT_EQ(c->entityExpel[0][0], -50);
    EXPECT_FLOAT_EQ(c->entityExpel[1][0], 50);
    // on y the sign of 0 counts as +1 as well
    c = Collisions::GenerateCollisionData(At(40, 0, 100, 100, 1000), At(40, 0, 100, 100, 1000));
    ASSERT_TRUE(c);
    EXPECT_EQ(c->type, CollisionType::Y);
    EXPECT_FLOAT_EQ(c->entityExpel[0][1], -50);
}

TEST_F(CollisionSolver, ObjectsWithoutMassPartAsEqualsInsteadOfDividingByZero) {
    Entity* a = At(0, 0, 100, 100, 0, {-50, 0});
    Entity* b = At(90, 0, 100, 100, 0);
    const std::optional<CollisionData> c = Collisions::GenerateCollisionData(a, b);
    ASSERT_TRUE(c);
    using Rows = CollisionData::Rows;
    EXPECT_EQ(c->entityExpel, (Rows{{{-5, 0}, {5, 0}}}));
    EXPECT_EQ(c->entityImpulse, (Rows{{{50, 0}, {-50, 0}}}));
}

}  // namespace
}  // namespace zvtest
