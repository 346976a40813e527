// Barricades: the layout laid from a variant, the wait for a clear lane and the lane block, the
// move with the road, and the pooling off the bottom with its avoided and destroyed events.
#include "entities/barricade.h"

#include <gtest/gtest.h>

#include <vector>

#include "config/road_set_pieces.h"
#include "engine/game_object.h"
#include "engine/physics.h"
#include "engine/tween/tweener.h"
#include "engine/ui/ui_texture.h"
#include "entities/lane.h"
#include "entities/vehicle.h"
#include "framework/action_manager.h"
#include "race/avatar.h"
#include "race/collisions.h"
#include "race/entity_manager.h"
#include "race/game.h"
#include "race/spawner.h"
#include "support/combat_fixture.h"

namespace zvtest {
namespace {

using Entities::Barricade;
// Lays out barricades from a small two-piece variant and drives them by calling OnUpdate directly
// with a fixed step. Block takes a barricade from the entity manager, lays it out again with the
// variant and lists it; the tests then place it, damage it or move it down until it is pooled. Two
// listeners count the avoided and destroyed events, which are the only outcome visible once the
// barricade is gone. The step of 1/64 s is exact in binary, so a speed of 640 moves a barricade by
// exactly 10 per update.
constexpr float kDt = 1.0f / 64;
constexpr int kLane = 2;

class Barricades : public CombatFixture {
  protected:
    void SetUp() override {
        CombatFixture::SetUp();
        // The listener is registered under this fixture and a key, and TearDown must remove it
        // with the same pair. It captures the fixture, so it may not outlive the test.
        ZVActionManager::Game::BarricadeAvoided.Add(this, "count", [this] { ++avoided; });
        ZVActionManager::Game::BarricadeDestroyed.Add(this, "count", [this] { ++destroyed; });
    }
    void TearDown() override {
        // Goes before the base teardown, so that anything torn down there can no longer reach the
        // counters.
        ZVActionManager::Game::BarricadeAvoided.Remove(this, "count");
        ZVActionManager::Game::BarricadeDestroyed.Remove(this, "count");
        CombatFixture::TearDown();
    }
    static Obstacle Piece(float dx, float dy, float spin) {
        Obstacle o;
        o.delta = {dx, dy};
        o.width = 80;
        o.height = 80;
        o.collisionWidth = 80;
        // Differs from the height of 80 on purpose of the checks: the collider is expected to
        // follow the picture's height and not this value.
        o.collisionHeight = 40;
        o.spin = spin;
        o.damageToAvatar = {1, 1};
        return o;
    }
    // Two solid pieces, the last 40 above the barricade's point: YLimit 40 + 80.
    static BarricadeData Layout() {
        BarricadeData d;
        d.obstacles = {Piece(-60, 0, 20), Piece(60, 40, 0)};
        Decal decal;
        decal.delta = {0, -60};
        decal.width = decal.height = 64;
        d.decals = {decal};
        return d;
    }
    // A shipped barricade laid out again with the variant, listed as the spawner lists it.
    Barricade* Block(const BarricadeData& variant, float y) {
        // The template is only a source of a pooled object with enough pieces; Init below replaces
        // its layout and moves it from x 0 to the middle of the lane's position. A null result is
        // passed on, so callers assert before use.
        Barricade* b = entities().SpawnBarricade("BARRICADE_TEMPLATE_01", 0, y, kLane);
        if (!b) return nullptr;
        b->Init(variant, game().GetLaneLocX(kLane), y, kLane);
        entities().barricades.push_back(b);
        return b;
    }
    int avoided = 0, destroyed = 0;
};

TEST_F(Barricades, TheLayoutShowsItsPiecesOnlyAndTurnsThoseThatSpinAlsoWhenReused) {
    const BarricadeData first = Layout();
    Barricade* b = Block(first, 300);
    ASSERT_NE(b, nullptr);
    ASSERT_GT(b->decals.size(), 1u);
    EXPECT_TRUE(b->decals[0]->gameObject()->activeSelf());
    // The variant has one decal and two obstacles, so whatever else the template brought along
    // must be hidden, or old pieces would show in the new layout.
    for (size_t i = 1; i < b->decals.size(); ++i) EXPECT_FALSE(b->decals[i]->gameObject()->activeSelf()) << i;
    for (size_t i = 2; i < b->obstacles.size(); ++i)
        EXPECT_FALSE(b->obstacles[i]->gameObject()->activeSelf()) << i;
    EXPECT_FLOAT_EQ(b->YLimit, 120);
    // Looks the tween up at each call, so the same check serves before and after the second Init.
    const auto spin = [b](size_t i) { return b->obstacles[i]->GetComponent<engine::TweenRotation>(); };
    EXPECT_TRUE(spin(0)->enabled());
    EXPECT_EQ(spin(0)->to, (engine::Vector3{0, 0, 20}));
    EXPECT_EQ(spin(0)->style, engine::Tweener::Style::Loop);
    EXPECT_FALSE(spin(1)->enabled());
    // each piece's box is as wide as configured and as high as its picture
    ObstacleCollision* piece = b->obstacleCollisions[1];
    EXPECT_FLOAT_EQ(piece->GetColliderWidth(), 80);
    EXPECT_FLOAT_EQ(piece->GetColliderHeight(), static_cast<float>(b->obstacles[1]->height()));
    EXPECT_EQ(b->obstacles[1]->transform().localPosition, (engine::Vector3{60, 40, 0}));

    // the same object laid out with the spins swapped: the piece that stood still turns now
    BarricadeData swapped = first;
    swapped.obstacles[0].spin = 0;
    swapped.obstacles[1].spin = -30;
    b->Init(swapped, 0, 300, kLane);
    EXPECT_FALSE(spin(0)->enabled());
    // Switching the tween off is not enough: an angle left from the earlier spin would keep the
    // piece tilted, so the rotation must be back at zero.
    EXPECT_FLOAT_EQ(b->obstacles[0]->transform().localEulerAngles.z, 0);
    EXPECT_TRUE(spin(1)->enabled());
    EXPECT_EQ(spin(1)->to, (engine::Vector3{0, 0, -30}));
}

TEST_F(Barricades, ItBlocksItsLaneAndWaitsUntilTheLaneIsClearThenMovesWithTheRoad) {
    const BarricadeData layout = Layout();
    for (const int cars : {0, 2}) {
        SCOPED_TRACE(cars);
        std::vector<Entities::Vehicle*> inLane;
        for (int i = 0; i < cars; ++i)
            inLane.push_back(entities().SpawnVehicle(CarConfig(), game().GetLaneLocX(kLane),
                                                     100.0f * static_cast<float>(i), 0, 2, kLane));
        Barricade* b = Block(layout, 500);
        ASSERT_NE(b, nullptr);
        GameSpawner* spawner = GameSpawner::Instance();
        const float speed = 640;
        // The update that finds the lane clear does not move the barricade yet. With no cars that
        // is the single pass here; with cars all 30 passes wait, and the clearing update follows
        // below.
        for (int i = 0; i < (cars ? 30 : 1); ++i) {
            // Cleared before each update, so the value of 1 afterwards was written by that very
            // update and is not left from the one before.
            spawner->laneDisableTimer[kLane] = 0;
            b->OnUpdate(kDt, speed);
            EXPECT_FLOAT_EQ(spawner->laneDisableTimer[kLane], 1);
            EXPECT_FLOAT_EQ(b->transform().localPosition.y, 500);
        }
        for (Entities::Vehicle* v : inLane) v->DestroyThis();
        if (cars) {
            b->OnUpdate(kDt, speed);  // finds the lane clear
            EXPECT_FLOAT_EQ(b->transform().localPosition.y, 500);
        }
        b->OnUpdate(kDt, speed);
        // 640 times 1/64 is 10, so the two moves lead from 500 to 490 and then to 480.
        EXPECT_FLOAT_EQ(b->transform().localPosition.y, 500 - speed * kDt);
        b->OnUpdate(kDt, speed);
        EXPECT_FLOAT_EQ(b->transform().localPosition.y, 500 - 2 * speed * kDt);
        // Far below the bottom, so the next update pools it and the second case starts without a
        // barricade in the lane.
        b->SetLocAndTransform(b->GetLocX(), -2000);
        b->OnUpdate(kDt, speed);
        ASSERT_TRUE(b->done);
    }
}

TEST_F(Barricades, OffTheBottomItIsPooledOnceAndCountsAsAvoidedOnlyIfNeitherRunIntoNorDestroyed) {
    const BarricadeData layout = Layout();
    enum Fate { kUntouched, kShotButStanding, kRunInto, kTwoPiecesDestroyed };
    for (const Fate fate : {kUntouched, kShotButStanding, kRunInto, kTwoPiecesDestroyed}) {
        SCOPED_TRACE(fate);
        // The counters belong to the fixture and would otherwise carry over from one fate to the
        // next.
        avoided = destroyed = 0;
        Barricade* b = Block(layout, 300);
        ASSERT_NE(b, nullptr);
        ObstacleCollision* piece = b->obstacleCollisions[0];
        if (fate == kShotButStanding) {
            // 100 hit points less 10 leave the piece standing, so being shot at does not keep the
            // barricade from counting as avoided.
            piece->SetHitPoints(100);
            piece->OnDamage(10);
        }
        if (fate == kRunInto) {
            // The first piece sits 60 to the left of the barricade's point, so adding 60 puts it
            // exactly on the avatar.
            b->SetLocAndTransform(avatar().transform().localPosition.x + 60, game().GetAvatarLocY());
            piece->Update();  // the piece's road position follows its node
            avatar().OnTriggerEnter(*piece->boxCollider);
            ASSERT_TRUE(piece->avatarContact);
        }
        if (fate == kTwoPiecesDestroyed) {
            piece->OnDestruct();
            b->obstacleCollisions[1]->OnDestruct();
            EXPECT_FALSE(piece->gameObject()->activeSelf()) << "a destroyed piece goes from sight";
        }
        // YLimit is 120, so at -759 the top edge is at -639 and the barricade stays; one unit
        // lower it reaches -640 and is pooled. The speed of 0 keeps the update from moving it off
        // the tested position.
        b->SetLocAndTransform(b->GetLocX(), -759);
        b->OnUpdate(kDt, 0);
        EXPECT_FALSE(b->done);
        b->SetLocAndTransform(b->GetLocX(), -760);
        b->OnUpdate(kDt, 0);
        EXPECT_TRUE(b->done);
        EXPECT_FALSE(b->gameObject()->activeSelf()) << "back in the pool";
        EXPECT_TRUE(entities().barricades.empty());
        // An update after pooling must do nothing more; a second event would show in the counts
        // below.
        b->OnUpdate(kDt, 0);
        EXPECT_EQ(avoided, fate == kUntouched || fate == kShotButStanding ? 1 : 0);
        // Two destroyed pieces make one event for the whole barricade, and one that was run into
        // raises neither event.
        EXPECT_EQ(destroyed, fate == kTwoPiecesDestroyed ? 1 : 0);
    }
}

}  // namespace
}  // namespace zvtest
