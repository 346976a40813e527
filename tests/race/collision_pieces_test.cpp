// The colliders standing for parts of larger objects: a barricade piece and a missile, on the road
// of a run set up in "GameScene".
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "config/pickup_configs.h"
#include "config/road_set_pieces.h"
#include "engine/game_object.h"
#include "engine/physics.h"
#include "entities/barricade.h"
#include "entities/effects.h"
#include "entities/pickup.h"
#include "framework/action_manager.h"
#include "framework/utils.h"
#include "race/collisions.h"
#include "race/entity_manager.h"
#include "race/game.h"
#include "support/run_fixture.h"

namespace zvtest {
namespace {

// Builds the colliders by hand under real scene nodes, sets them up with Init and then calls their
// destruction and collision methods directly, instead of waiting for traffic or shots to reach
// them. Results are read from the entity manager's explosion and pickup lists and from two
// counters raised by the game's destruction events. The helpers only create and place objects, so
// a test has to call Init itself before relying on sizes, tags or drops. Explosion counts are
// taken relative to a baseline, while pickup counts are absolute and rely on the road starting
// without pickups.
class CollisionPieces : public RunFixture {
  protected:
    void SetUp() override {
        RunFixture::SetUp();
        ASSERT_NO_FATAL_FAILURE(BootAndLoad());
        // Drop lists number the templates from 1, so with eleven of them 1 to 11 are valid. The
        // drop test uses 0 and 12 as the nearest indexes outside that range and would lose its
        // meaning if the count changed.
        ASSERT_EQ(game().tplPickups.size(), 11u);
        // The handlers capture this, so they must not outlive the test object. The owner and the
        // key "count" together identify them for removal.
        ZVActionManager::Game::BarricadeDestroyed.Add(this, "count", [this] { ++barricadesDestroyed; });
        ZVActionManager::Game::MissileDestroyed.Add(this, "count", [this] { ++missilesDestroyed; });
    }
    void TearDown() override {
        ZVActionManager::Game::BarricadeDestroyed.Remove(this, "count");
        ZVActionManager::Game::MissileDestroyed.Remove(this, "count");
        RunFixture::TearDown();
    }

    Entities::Barricade* NewBarricade(engine::Vector2 at) {
        auto* go = engine::GameObject::Create("barricade", entities().entityParent.get());
        go->transform().localPosition = {at.x, at.y, 0};
        return go->AddComponent<Entities::Barricade>();
    }
    // The position is relative to the barricade, because the piece's node is its child: {20, 40}
    // under a barricade at {-100, 300} lies at {-80, 340}.
    ObstacleCollision* NewPiece(Entities::Barricade* b, engine::Vector2 at) {
        auto* go = engine::GameObject::Create("piece", b->gameObject());
        go->transform().localPosition = {at.x, at.y, 0};
        auto* piece = go->AddComponent<ObstacleCollision>();
        piece->boxCollider = go->AddComponent<engine::BoxCollider>();
        return piece;
    }
    HazardCollision* NewMissile(engine::Vector2 at) {
        auto* go = engine::GameObject::Create("missile", entities().entityParent.get());
        go->transform().localPosition = {at.x, at.y, 0};
        auto* m = go->AddComponent<HazardCollision>();
        m->collider = go->AddComponent<engine::BoxCollider>();
        return m;
    }
    using Configs = std::vector<const PickupConfig*>;
    // Collects the configs in the order the pickups were added. They are compared by address, so a
    // match means a pickup holds the template itself and not an equal copy.
    static Configs Dropped() {
        Configs configs;
        for (const Entities::Pickup* p : entities().pickups) configs.push_back(p->config.get());
        return configs;
    }
    // Takes the same 1-based number as a drop list, so 7 reads element 6. The index must be 1 to
    // 11, as nothing here checks it.
    static const PickupConfig* Template(int index) {
        return game().tplPickups[static_cast<size_t>(index - 1)].get();
    }

    int barricadesDestroyed = 0;
    int missilesDestroyed = 0;
};

TEST_F(CollisionPieces, APieceWithoutBothCollisionSizesIsSceneryTheOthersAreSolidAndHeavy) {
    Entities::Barricade* b = NewBarricade({0, 300});
    struct Case {
        int32_t collisionWidth, collisionHeight;
        const char* tag;
    };
    for (const Case& c : {Case{80, 40, "Barricade"}, Case{0, 40, "None"}, Case{80, 0, "None"}}) {
        Obstacle o;
        o.collisionWidth = c.collisionWidth;
        o.collisionHeight = c.collisionHeight;
        // The drawn size, the collision size and the size passed to Init all differ, so each
        // expectation below can be met from one source only: 120 x 45 comes from 120 x 90, and 110
        // x 70 from the arguments.
        o.width = 120;
        o.height = 90;
        ObstacleCollision* piece = NewPiece(b, {0, 0});
        piece->Init(o, b, 110, 70);
        EXPECT_EQ(piece->gameObject()->tag, c.tag);
        EXPECT_EQ(piece->parent, b);
        EXPECT_FLOAT_EQ(piece->GetMass(), 1000000);
        // the solver overlaps half the piece's height; the trigger box takes what the barricade gives
        EXPECT_EQ(piece->mSize, engine::Vector2(120, 45));
        EXPECT_EQ(piece->boxCollider->size, engine::Vector2(110, 70));
        EXPECT_EQ(piece->GetColliderSize(), engine::Vector2(110, 70));
    }
}

TEST_F(CollisionPieces, APieceFollowsItsNodeOnTheEnginesStepAndTakesThePlayersSpeedOffItsOwn) {
    Entities::Barricade* b = NewBarricade({-100, 300});
    Obstacle o;
    ObstacleCollision* piece = NewPiece(b, {20, 40});
    piece->Init(o, b, 10, 10);
    Step();
    EXPECT_EQ(piece->mLoc, engine::Vector2(-80, 340));
    EXPECT_EQ(piece->inverseLoc.xy(), engine::Vector2(-80, 340));
    // Only the barricade is moved. The piece keeps its offset of 40, so the next step must read
    // 100 + 40 = 140 from the node.
    b->transform().localPosition = {-100, 100, 0};
    Step();
    EXPECT_EQ(piece->mLoc, engine::Vector2(-80, 140));

    // Factors of 0 on x and 1 on y take off the player's whole forward speed and none of the
    // sideways one. The wide limits that follow keep the first two results from being clamped.
    piece->SetAvatarSpeedK(0, 1);
    piece->SetSpeedMin(-10000, -10000);
    piece->SetSpeedMax(10000, 10000);
    piece->SetSpeed(0, 0);
    piece->SetAvatarSpeed(0, 600);
    piece->SetSpeed();
    EXPECT_EQ(piece->GetSpeed(), engine::Vector2(0, -600));
    piece->SetSpeed();  // the share comes off what the last frame left
    EXPECT_EQ(piece->GetSpeed(), engine::Vector2(0, -1200));
    // Another 600 off -1200 would give -1800, so the new minimum stops it at -1500.
    piece->SetSpeedMinY(-1500);
    piece->SetSpeed();
    EXPECT_EQ(piece->GetSpeed(), engine::Vector2(0, -1500));
}

TEST_F(CollisionPieces, DestroyedPiecesExplodeAndDropOnceAndTheirBarricadeReportsOnce) {
    Utils::IsLogEnabled = true;  // the second destruction goes to the game's gated error log
    Entities::Barricade* b = NewBarricade({0, 300});
    Obstacle o;
    o.collisionWidth = o.collisionHeight = 40;
    o.specialDropList = {6, 0, 12, 7};  // one coin, ten coins; 0 and 12 name no template
    o.specialDropSpeedK = {1, 1};
    Obstacle plain = o;
    plain.specialDropSpeedK.clear();  // a drop list alone drops nothing
    ObstacleCollision* first = NewPiece(b, {-50, 0});
    ObstacleCollision* second = NewPiece(b, {50, 0});
    first->Init(o, b, 40, 40);
    second->Init(plain, b, 40, 40);
    Step();
    const size_t explosions = entities().explosions.size();

    first->OnDestruct();
    EXPECT_EQ(entities().explosions.size(), explosions + 1);
    EXPECT_EQ(entities().explosions.back()->mLoc, engine::Vector2(-50, 300));
    // A bad index is logged and skipped without ending the list: 7 comes after 12 and still drops.
    EXPECT_EQ(Dropped(), (Configs{Template(6), Template(7)}));
    EXPECT_TRUE(log_->ContainsError("pickup index 0 is outside"));
    EXPECT_TRUE(log_->ContainsError("pickup index 12 is outside"));
    EXPECT_FALSE(first->gameObject()->activeSelf());
    // The first piece to go reports the barricade, while the second is still standing.
    EXPECT_EQ(barricadesDestroyed, 1);

    first->OnDestruct();
    EXPECT_TRUE(log_->ContainsError("calling destruct again"));
    second->OnDestruct();
    // One explosion for each piece; the repeated call on the first added none.
    EXPECT_EQ(entities().explosions.size(), explosions + 2);
    EXPECT_EQ(entities().pickups.size(), 2u);
    EXPECT_EQ(barricadesDestroyed, 1);  // however many pieces go

    // the barricade taken again reports again
    b->Init(BarricadeData{}, 0, 300, 2);
    // Init makes the destroyed piece destructible again, and its node has to be switched back on
    // because destruction hid it.
    first->Init(o, b, 40, 40);
    first->gameObject()->SetActive(true);
    first->OnDestruct();
    EXPECT_EQ(barricadesDestroyed, 2);
}

TEST_F(CollisionPieces, AMissileShotTwiceExplodesAndDropsOnceAndOneThatHitsThePlayerOnlyExplodes) {
    MissileTemplateData data;
    data.collisionWidth = 30;
    data.collisionHeight = 90;
    data.specialDropList = {7};
    data.specialDropSpeedK = {1, 1};
    HazardCollision* shot = NewMissile({60, 200});
    shot->Init(data);
    EXPECT_EQ(shot->collider->size, engine::Vector2(30, 90));
    // Counted before the first hit, so the two calls together must add exactly one.
    const size_t explosions = entities().explosions.size();
    shot->OnDestruct();
    shot->OnDestruct();
    EXPECT_EQ(missilesDestroyed, 1);
    EXPECT_EQ(entities().explosions.size(), explosions + 1);
    EXPECT_EQ(entities().explosions.back()->mLoc, engine::Vector2(60, 200));
    EXPECT_EQ(Dropped(), Configs{Template(7)});
    EXPECT_FALSE(shot->gameObject()->activeSelf());

    HazardCollision* hit = NewMissile({-60, -300});
    hit->Init(data);
    hit->OnAvatarCollide();
    EXPECT_EQ(entities().explosions.size(), explosions + 2);
    EXPECT_EQ(entities().explosions.back()->mLoc, engine::Vector2(-60, -300));
    EXPECT_FALSE(hit->gameObject()->activeSelf());
    // Hitting the player hides the missile and adds an explosion, but it neither counts as shot
    // down nor drops: both totals still come from the first missile.
    EXPECT_EQ(missilesDestroyed, 1);
    EXPECT_EQ(entities().pickups.size(), 1u);
    // set up again for another strike, it can be shot down once more
    hit->gameObject()->SetActive(true);
    // Without this the missile would still be spent from its collision; Init is what lets it be
    // destroyed again.
    hit->Init(data);
    hit->OnDestruct();
    EXPECT_EQ(missilesDestroyed, 2);
}

}  // namespace
}  // namespace zvtest
