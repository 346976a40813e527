// The entity base: the kinematic step, speeds, damage, visibility, the road clamp and the node.
#include "entities/entity.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/game_object.h"
#include "engine/ui/ui_texture.h"
#include "race/background.h"
#include "race/game.h"
#include "support/engine_fixture.h"

using Entities::Entity;

namespace zvtest {
namespace {

// Each test builds its own entities on a bare engine, with no combat set-up. Teardown releases the
// engine first, then resets the static Game state, and the base class finishes with engine_
// already empty.
class EntityTest : public EngineFixture {
  protected:
    void TearDown() override {
        engine_.reset();
        Game::ResetForTests();
        EngineFixture::TearDown();
    }
    // A free-moving entity: time scale 1, wide bounds, no share of the player's speed.
    Entity* Make() {
        // With the bounds this wide and the impulse factor at 1, no clamp or decay touches a step
        // unless a test asks for it, so displacement is simply speed times time.
        auto* e = engine::GameObject::Create("e")->AddComponent<Entity>();
        e->SetTimeK(1);
        e->SetSpeedMin(-10000, -10000);
        e->SetSpeedMax(10000, 10000);
        e->SetImpulseStopK(1, 1);
        return e;
    }
    // A road of the given width: its first tile's widget.
    void Road(int width) {
        auto* go = engine::GameObject::Create("Background");
        // The object stays inactive until the tile hangs under its holder and the holder is
        // listed, so the manager is not activated with a half-built road.
        go->SetActive(false);
        auto* bg = go->AddComponent<BackgroundManager>();
        auto* holder = engine::GameObject::Create("Road0", go);
        bg->TextureParents.push_back(holder->AddComponent<Entity>());
        engine::GameObject::Create("Tile", holder)
            ->AddComponent<engine::UITexture>()
            ->SetDimensions(width, 100);
        go->SetActive(true);
    }
};

TEST_F(EntityTest, TheMoveAngleTurnsTheStepsDisplacement) {
    struct Case {
        float angle;
        float dx, dy;
    };
    // A speed of 100 for 0.1 s gives 10 units up. Positive angles turn counter-clockwise, so 90
    // sends the step to x = -10. The angle 1e-8 must give the same step as zero.
    for (const Case& c : {Case{0, 0, 10}, Case{1e-8f, 0, 10}, Case{90, -10, 0}, Case{-90, 10, 0}}) {
        Entity* e = Make();
        e->SetSpeed(0, 100);
        e->SetMoveAngle(c.angle);
        e->OnUpdate(0.1f, 0);
        EXPECT_NEAR(e->GetLocX(), c.dx, 1e-4) << c.angle;
        EXPECT_NEAR(e->GetLocY(), c.dy, 1e-4) << c.angle;
    }
}

TEST_F(EntityTest, TheShareOfThePlayersSpeedIsTakenOffWithinTheBounds) {
    Entity* e = Make();
    e->SetSpeed(0, 100);
    e->SetAvatarSpeedK(0, 1);
    e->SetAvatarSpeed(0, 600);
    e->OnUpdate(0.1f, 600);
    EXPECT_NEAR(e->GetLocY(), -50, 1e-3);  // 600 - 100 down the screen
    // The bound applies after the player's share is taken off: 100 - 600 = -500 is raised to -400,
    // so this step adds -40 to the earlier -50.
    e->SetSpeedMinY(-400);
    e->OnUpdate(0.1f, 600);
    EXPECT_NEAR(e->GetLocY(), -90, 1e-3);  // the relative speed is clamped to -400
    EXPECT_NEAR(e->CalcFinalSpeedY(), -400, 1e-3);
}

TEST_F(EntityTest, TheImpulseRidesOnTopAndDecaysPerStepAndAccelerationWaitsAStep) {
    Entity* e = Make();
    e->SetImpulse(0, 100);
    // A step moves by the current impulse before scaling it by 0.9: first 100 * 0.1 = 10, then 90
    // * 0.1 = 9, which makes 19.
    e->SetImpulseStopK(1, 0.9f);
    e->SetSpeedMaxY(0);  // the clamp does not hold the impulse back
    e->OnUpdate(0.1f, 0);
    EXPECT_NEAR(e->GetLocY(), 10, 1e-4);
    e->OnUpdate(0.1f, 0);
    EXPECT_NEAR(e->GetLocY(), 19, 1e-4);

    Entity* a = Make();
    // The position is stepped with the old speed and the acceleration is added afterwards. The
    // first step only raises the speed to 10, and the second moves 10 * 0.1 = 1.
    a->SetAccel(0, 100);
    a->OnUpdate(0.1f, 0);
    EXPECT_FLOAT_EQ(a->GetLocY(), 0);
    EXPECT_NEAR(a->GetSpeed().y, 10, 1e-4);
    a->OnUpdate(0.1f, 0);
    EXPECT_NEAR(a->GetLocY(), 1, 1e-4);
}

TEST_F(EntityTest, SpeedOverTheRoadComparesTheBoundsWithTheUnsharedSpeed) {
    Entity* e = Make();
    e->SetSpeed(0, 100);
    e->SetAvatarSpeed(0, 600);
    e->SetAvatarSpeedK(0, 0.5f);
    e->SetImpulse(0, 5);
    EXPECT_FLOAT_EQ(e->GetSpeedY(false), 100);
    EXPECT_FLOAT_EQ(e->GetSpeedY(true), 405);  // 100 + 300 + impulse
    // The value held against the bounds is 100 + 300 = 400. It exceeds 300, so the bound replaces
    // it and the player's whole 600 is added, not the half share: 300 + 600 + 5.
    e->SetSpeedMaxY(300);
    EXPECT_FLOAT_EQ(e->GetSpeedY(true), 905);  // max + the player's speed + impulse
    // Now 400 lies below the minimum, giving 500 + 600 + 5. The maximum is raised as well so that
    // only the lower bound acts.
    e->SetSpeedMinY(500);
    e->SetSpeedMaxY(1000);
    EXPECT_FLOAT_EQ(e->GetSpeedY(true), 1105);  // min + the player's speed + impulse
}

TEST_F(EntityTest, DamageIsClampedToTheHitPoints) {
    Entity* e = Make();
    e->SetHitPoints(10);
    e->SetDamageValue(3);
    EXPECT_FALSE(e->OnDamage(0));
    EXPECT_FALSE(e->OnDamage(-5));
    EXPECT_FLOAT_EQ(e->GetDamageValue(), 3);
    // 3 + 25 would be 28, but damage stops at the 10 hit points, so health ends at exactly zero
    // and not below.
    EXPECT_TRUE(e->OnDamage(25));
    EXPECT_FLOAT_EQ(e->GetDamageValue(), 10);
    EXPECT_FLOAT_EQ(e->GetHealth(), 0);
    EXPECT_TRUE(e->IsDead());
    EXPECT_TRUE(e->OnDamage(0));  // reports the state
}

TEST_F(EntityTest, VisibleOnceTheLowerEdgeIsBelowTheTopOfTheScreen) {
    Game::MAX_Y = 500;
    Entity* e = Make();
    e->SetSize(50, 100);
    // Half the height is 50, so the lower edge sits at 500, exactly on MAX_Y, which does not count
    // as visible. At 549.9 the edge is at 499.9 and the entity shows.
    e->SetLoc(0, 550);
    EXPECT_FALSE(e->IsVisible());
    e->SetLoc(0, 549.9f);
    EXPECT_TRUE(e->IsVisible());
}

TEST_F(EntityTest, TheRoadClampKeepsTheColliderInsideTheRoad) {
    Road(500);
    struct Case {
        float x, expected;
    };
    // Half the road is 250 and half the collider 50, so x may run from -200 to 200. The limit
    // itself is allowed, and y is left alone.
    for (const Case& c : {Case{230, 200}, Case{-230, -200}, Case{199, 199}, Case{-200, -200}}) {
        Entity* e = Make();
        e->SetColliderSize(nullptr, 100, 60);
        e->SetLocAndTransform(c.x, 40);
        e->KeepInsideBoundary();
        EXPECT_FLOAT_EQ(e->GetLocX(), c.expected) << c.x;
        EXPECT_FLOAT_EQ(e->transform().localPosition.x, c.expected) << c.x;
        EXPECT_FLOAT_EQ(e->GetLocY(), 40);
    }
}

TEST_F(EntityTest, TheNodeFollowsTheStepWithDepthZeroAndTheFaceAngle) {
    Entity* e = Make();
    e->transform().localPosition = {0, 0, 7};
    e->SetLocAndTransform(5, 6);
    EXPECT_FLOAT_EQ(e->transform().localPosition.z, 7);  // kept by the placement
    e->SetFaceAngle(30);
    e->SetRot(80);
    EXPECT_FLOAT_EQ(e->transform().localRotationZ(), 80);
    e->SetSpin(10);
    // The step turns the face angle by 10 * 0.5 = 5 degrees, from 30 to 35, and writes depth zero
    // over the 7. With no speed set, x stays at 5.
    e->OnUpdate(0.5f, 0);
    EXPECT_FLOAT_EQ(e->transform().localRotationZ(), 35);  // the face angle replaces SetRot
    EXPECT_FLOAT_EQ(e->transform().localPosition.z, 0);
    EXPECT_FLOAT_EQ(e->transform().localPosition.x, 5);
}

TEST_F(EntityTest, MonoResetClearsWhatAPooledObjectCarriesOver) {
    Entity* e = Make();
    auto* tex = e->gameObject()->AddComponent<engine::UITexture>();
    tex->color = {0, 0, 0, 0.5f};
    e->SetScale(3);
    e->transform().SetRotationZ(45);
    e->SetSpin(90);
    e->SetDamageValue(4);
    e->SetAge(2);
    e->UpdateDeleteStatus(true);
    e->SetSpeed(1, 2);
    // The reset covers the node's scale and rotation, the texture's colour, and the spin, damage,
    // age and delete flag. Speed survives it, so code that reuses an entity must set the speed
    // itself.
    e->MonoReset(tex, nullptr, nullptr);
    EXPECT_EQ(tex->color, engine::Color::white());
    EXPECT_EQ(e->transform().localScale, engine::Vector3::one());
    EXPECT_FLOAT_EQ(e->transform().rotationZ(), 0);
    EXPECT_FLOAT_EQ(e->GetSpin(), 0);
    EXPECT_FLOAT_EQ(e->GetDamageValue(), 0);
    EXPECT_FLOAT_EQ(e->GetAge(), 0);
    EXPECT_FALSE(e->DeleteMe());
    EXPECT_FLOAT_EQ(e->GetSpeed().y, 2);  // the rest is the initialiser's
}

TEST_F(EntityTest, ColoursNeedFourValues) {
    Entity* e = Make();
    auto* tex = e->gameObject()->AddComponent<engine::UITexture>();
    Entity::SetColor(tex, std::vector<float>{});
    // With fewer than four values the call leaves the colour as it was, here still the white of a
    // new texture.
    Entity::SetColor(tex, std::vector<float>{0.5f, 0.5f});  // a short array is not read past its end
    EXPECT_EQ(tex->color, engine::Color::white());
    Entity::SetColor(tex, std::vector<float>{0.1f, 0.2f, 0.3f, 0.4f});
    EXPECT_EQ(tex->color, engine::Color(0.1f, 0.2f, 0.3f, 0.4f));
}

}  // namespace
}  // namespace zvtest
