// Pickups: the fan-out of a drop, becoming collectable, the road edges, the overlays, the
// contact with the player's vehicle and the miss off the bottom.
#include "entities/pickup.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <vector>

#include "config/pickup_configs.h"
#include "engine/game_object.h"
#include "engine/physics.h"
#include "engine/random.h"
#include "engine/tween/tweener.h"
#include "engine/ui/sprite.h"
#include "engine/ui/ui_texture.h"
#include "framework/action_manager.h"
#include "race/avatar.h"
#include "race/entity_manager.h"
#include "race/game.h"
#include "support/combat_fixture.h"

namespace zvtest {
namespace {

using Entities::Pickup;

class Pickups : public CombatFixture {
  protected:
    Pickup* Drop(std::shared_ptr<PickupConfig> c, float x, float y, int index = 0, int count = 1,
                 std::vector<float> K = {1, 1}) {
        return entities().SpawnPickup(std::move(c), x, y, index, count, &K);
    }
};

TEST_F(Pickups, ADropFansOutByItsPlaceAmongTheOthersAndTurnsInwardNearAnEdge) {
    auto c = PickupOf();
    c->speed = {-200, 0};
    c->speedRnd = {400, 0};
    struct Case {
        float x;
        int index;
        float lo, hi;  // the x speed lies in [lo, hi]
    };
    const float left = 0.8f * Game::MIN_X;   // -256: lo turned to max(2 (MIN_X - x), lo), hi x 1.5
    const float right = 0.8f * Game::MAX_X;  // 256: hi turned to min(2 (MAX_X - x), hi), lo x 1.5
    for (const Case& k :
         {Case{0, 0, -200, -200}, Case{0, 1, -200, -93.34f}, Case{0, 2, -66.67f, 40},
          Case{left, 0, -128, -128}, Case{left, 2, -128 + 428 * 0.3333f, -128 + 428 * 0.6f},
          Case{right, 0, -300, -300}, Case{right, 2, -300 + 428 * 0.3333f, -300 + 428 * 0.6f}}) {
        for (int seed = 0; seed < 20; ++seed) {
            engine::Random::InitState(static_cast<uint32_t>(seed));
            Pickup* p = Drop(c, k.x, 0, k.index, 3);
            EXPECT_GE(p->GetSpeed().x, k.lo - 0.01f) << k.x << " " << k.index;
            EXPECT_LE(p->GetSpeed().x, k.hi + 0.01f) << k.x << " " << k.index;
        }
    }
    // the dropper's factors scale the fan's low end and the random share of its high end
    Pickup* slow = Drop(c, 0, 0, 0, 3, {0.5f, 2});
    EXPECT_FLOAT_EQ(slow->GetSpeed().x, -100);
}

TEST_F(Pickups, ASingleDropKeepsItsOwnThrowAlsoWhenCountedWithNone) {
    auto c = PickupOf();
    c->speed = {50, 300};
    c->speedRnd = {0, 0};
    Pickup* one = Drop(c, 0, 0, 0, 1, {2, 0.5f});
    EXPECT_EQ(one->GetSpeed(), engine::Vector2(100, 150));
    // a special drop of a kill without ordinary drops comes with a count of 0: its own throw,
    // not a fan over no places (a division by zero)
    c->speedRnd = {40, 0};
    std::set<float> throws;
    for (int i = 0; i < 10; ++i) {
        const float vx = Drop(c, 0, 0, 1, 0)->GetSpeed().x;
        EXPECT_GE(vx, 50);
        EXPECT_LE(vx, 90);
        throws.insert(vx);
    }
    EXPECT_GT(throws.size(), 5u);
    // without factors (1, 1)
    Pickup* plain = entities().SpawnPickup(c, 0, 0, 0, 1, nullptr);
    EXPECT_EQ(plain->speedK, engine::Vector2(1, 1));
}

TEST_F(Pickups, APickupBecomesCollectableAfterItsDelayOrOnceItFallsBack) {
    auto late = PickupOf();
    late->speed = {0, 300};
    late->pickableDelay = 0.5f;
    auto falling = PickupOf();
    falling->speed = {0, 30};
    falling->accel = {0, -1000};
    falling->pickableDelay = 10;
    Pickup* a = Drop(late, 0, 0);
    Pickup* b = Drop(falling, 100, 0);
    std::vector<bool> pa, pb;
    for (int i = 0; i < 6; ++i) {
        a->OnUpdate(0.125f, 0);
        b->OnUpdate(0.02f, 0);
        pa.push_back(a->pickable);
        pb.push_back(b->pickable);
    }
    EXPECT_EQ(pa, (std::vector<bool>{false, false, false, false, true, true}));  // once past 0.5
    EXPECT_EQ(pb, (std::vector<bool>{false, true, true, true, true, true}));     // 30 - 20 - 20 < 0
    EXPECT_FLOAT_EQ(a->GetLocY(), 225);  // straight up at 300: the player's speed is not shared
}

TEST_F(Pickups, APickupSlowsNearAnEdgeAndBouncesOffItAtHalfSpeed) {
    auto c = PickupOf();  // 40 wide
    Pickup* p = Drop(c, 0, 0);
    // within two widths of the left edge, not past it: slowed per frame
    p->SetLocAndTransform(Game::MIN_X + 60, 0);
    p->SetSpeed(-100, 0);
    p->OnUpdate(0.01f, 0);
    EXPECT_FLOAT_EQ(p->GetSpeed().x, -100 * 0.975f);
    // past the edge by more than half its width: put back at the edge, moving right at half speed
    p->SetLocAndTransform(Game::MIN_X + 25, 0);
    p->SetSpeed(-200, 0);
    p->OnUpdate(0.05f, 0);  // to MIN_X + 15
    EXPECT_FLOAT_EQ(p->GetSpeed().x, 100);
    EXPECT_FLOAT_EQ(p->GetLocX(), Game::MIN_X + 20);
    EXPECT_FLOAT_EQ(p->transform().localPosition.x, Game::MIN_X + 20);
    // the same on the right, toward the left
    p->SetLocAndTransform(Game::MAX_X - 25, 0);
    p->SetSpeed(200, 0);
    p->OnUpdate(0.05f, 0);
    EXPECT_FLOAT_EQ(p->GetSpeed().x, -100);
    EXPECT_FLOAT_EQ(p->GetLocX(), Game::MAX_X - 20);
    // in the middle nothing changes
    p->SetLocAndTransform(0, 0);
    p->SetSpeed(-100, 0);
    p->OnUpdate(0.01f, 0);
    EXPECT_FLOAT_EQ(p->GetSpeed().x, -100);
}

TEST_F(Pickups, APickupOffTheBottomIsMissedOnceAndPooledInTheSameFrame) {
    std::vector<Pickup*> missed;
    ZVActionManager::Game::PickupMissed.Add(this, "missed", [&](Pickup* p) { missed.push_back(p); });
    auto down = PickupOf();
    down->speed = {0, -100};
    // both centres 19 below the bottom, less than half their height
    Pickup* going = Drop(down, 0, Game::MIN_Y - 19);
    Pickup* staying = Drop(PickupOf(), 100, Game::MIN_Y - 19);
    Step();  // the first one moves on past half its height
    EXPECT_EQ(missed, std::vector<Pickup*>{going});
    EXPECT_EQ(entities().pickups, std::vector<Pickup*>{staying});
    EXPECT_FALSE(going->gameObject()->activeSelf());
    Step(3);
    EXPECT_EQ(missed, std::vector<Pickup*>{going});
    ZVActionManager::Game::PickupMissed.Remove(this, "missed");
}

TEST_F(Pickups, ThePickupShowsOnlyTheOverlaysItsConfigurationHas) {
    auto plain = PickupOf();
    Pickup* p = Drop(plain, 0, 0);
    EXPECT_FALSE(p->element1->gameObject()->activeSelf());
    EXPECT_FALSE(p->element2->gameObject()->activeSelf());

    auto dressed = PickupOf("bounty");
    dressed->element1.texture = "portrait-7";
    dressed->element1.width = dressed->element1.height = 48;
    dressed->element2.texture = "resources/Pickups/Glow.png";
    dressed->element2.width = dressed->element2.height = 64;
    Pickup* q = Drop(dressed, 0, 0);
    EXPECT_TRUE(q->element1->gameObject()->activeSelf());
    EXPECT_EQ(q->element1->spriteName, "portrait-7");
    EXPECT_EQ(q->element1->width(), 48);
    EXPECT_TRUE(q->element2->gameObject()->activeSelf());
    EXPECT_EQ(q->element2->transform().localScale, engine::Vector3::zero());
    EXPECT_TRUE(q->element2Tween->enabled());  // popping in
    Step(30);
    EXPECT_EQ(q->element2->transform().localScale, engine::Vector3::one());
}

TEST_F(Pickups, TouchingThePlayersVehicleMarksThePickupForCollecting) {
    Pickup* p = Drop(PickupOf(), 0, 0);
    auto* other = engine::GameObject::Create("car")->AddComponent<engine::BoxCollider>();
    p->OnTriggerEnter(*other);
    EXPECT_EQ(p->collidedWith, nullptr);
    p->OnTriggerEnter(*avatar().boxCollider);
    EXPECT_EQ(p->collidedWith, &avatar());
}

}  // namespace
}  // namespace zvtest
