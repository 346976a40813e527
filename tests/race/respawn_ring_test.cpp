// The revive ring on a started run: traffic off when it is placed, the run's time back to normal
// before its first frame, its growth on engine time with the blast from the player's vehicle, and
// its end at the screen's height.
#include "screens/run/respawn_ring.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/game_object.h"
#include "engine/handle.h"
#include "engine/templates.h"
#include "engine/ui/ui_texture.h"
#include "entities/barricade.h"
#include "config/road_set_pieces.h"
#include "entities/hazard.h"
#include "race/collisions.h"
#include "entities/vehicle.h"
#include "framework/action_manager.h"
#include "race/avatar.h"
#include "race/entity_manager.h"
#include "race/game.h"
#include "race/game_scene.h"
#include "race/spawner.h"
#include "support/combat_fixture.h"

namespace zvtest {
namespace {

constexpr float kFrame = 1.0f / 60;

// A piece of a missile or a barricade that goes once destroyed.
template <class Base>
struct PieceOf : Base {
    int destructs = 0;
    void OnDestruct() override {
        ++destructs;
        this->gameObject()->SetActive(false);
    }
};

class Ring : public CombatFixture {
  protected:
    void SetUp() override {
        CombatFixture::SetUp();
        ZVActionManager::Game::AvatarReviveEnd.Add(this, "count", [this] { ++reviveEnds; });
    }
    void TearDown() override {
        ZVActionManager::Game::AvatarReviveEnd.Remove(this, "count");
        entities().hazards.clear();
        entities().barricades.clear();
        CombatFixture::TearDown();
    }
    // As the revive offer places it: under the entity parent, at the vehicle.
    static RespawnRing* Place() {
        engine::GameObject* go = engine::Instantiate(GameScene::kRespawnRing, entities().entityParent.get());
        EXPECT_NE(go, nullptr);
        if (!go) return nullptr;
        go->transform().localScale = engine::Vector3::one();
        go->transform().SetPosition(avatar().transform().position());
        return go->GetComponent<RespawnRing>();
    }
    static engine::Vector2 Centre() { return {avatar().transform().localPosition.x, game().GetAvatarLocY()}; }
    template <class Base>
    static PieceOf<Base>* PieceAt(engine::GameObject* parent, engine::Vector2 at) {
        auto* piece = engine::GameObject::Create("piece", parent)->AddComponent<PieceOf<Base>>();
        piece->transform().localPosition = {at.x, at.y, 0};
        return piece;
    }
    int reviveEnds = 0;
};

TEST_F(Ring, ItSwitchesTheTrafficOffAndBringsTheRunsTimeBackBeforeItsFirstFrame) {
    GameSpawner::Instance()->EnableSpawn();
    game().RunSlowDownTime();
    Step(30);
    const float slowed = game().timeFactor;
    ASSERT_LT(slowed, 0.5f);

    RespawnRing* ring = Place();
    ASSERT_NE(ring, nullptr);
    EXPECT_FALSE(GameSpawner::Instance()->spawnEnabled);
    EXPECT_FLOAT_EQ(ring->ringExpandRate, 4 * Game::MAX_Y);
    EXPECT_FLOAT_EQ(ring->ringRadius, 100);
    EXPECT_FLOAT_EQ(game().timeFactor, slowed) << "nothing before its first frame";

    Step();
    EXPECT_GT(game().timeFactor, slowed);
    Step(600);
    EXPECT_EQ(game().timeFactor, 1.0f) << "exactly, once close enough";
    EXPECT_FALSE(GameSpawner::Instance()->spawnEnabled) << "the revive switches the traffic on, not the ring";
}

TEST_F(Ring, ItGrowsOnEngineTimeClearsWhatItReachesAndIsGoneAtTheScreensHeight) {
    Step(180);  // the vehicle comes to rest
    // slow motion: the ring's growth does not follow the run's time
    game().RunSlowDownTime();
    Step(60);
    ASSERT_LT(game().timeFactor, 0.2f);

    const engine::Vector2 c = Centre();
    Entities::Vehicle* near = Car(c.x, c.y + 300);       // reached in the 6th frame
    Entities::Vehicle* far = Car(c.x + 300, c.y + 850);  // 901 away: in the 22nd
    Entities::Vehicle* beyond = Car(c.x, c.y + 1200);    // never: the ring ends at 1136
    auto* hazard =
        engine::GameObject::Create("missile", entities().entityParent.get())->AddComponent<Entities::Hazard>();
    auto* missile = PieceAt<HazardCollision>(hazard->gameObject(), {c.x - 300, c.y + 400});
    hazard->collision = missile;
    hazard->Init(std::make_shared<MissileTemplateConfig>(), 0, 0, nullptr);  // a strike still on the road
    entities().hazards.push_back(hazard);
    auto* barricade =
        engine::GameObject::Create("barricade", entities().entityParent.get())->AddComponent<Entities::Barricade>();
    auto* piece = PieceAt<ObstacleCollision>(barricade->gameObject(), {c.x, c.y + 700});
    barricade->obstacleCollisions = {piece};
    entities().barricades.push_back(barricade);

    RespawnRing* ring = Place();
    ASSERT_NE(ring, nullptr);
    const engine::Handle<RespawnRing> handle(ring);
    const float rate = 4 * Game::MAX_Y;
    const auto radiusAfter = [rate](int frames) { return 100 + rate * kFrame * static_cast<float>(frames); };
    std::vector<int> nearFrame, farFrame, missileFrame, pieceFrame;
    for (int frame = 1; frame <= 27; ++frame) {
        Step();
        ASSERT_TRUE(handle.get()) << frame;
        EXPECT_NEAR(ring->ringRadius, radiusAfter(frame), 0.01f * static_cast<float>(frame));
        EXPECT_EQ(ring->ringTexture->width(), static_cast<int>(ring->ringRadius));
        EXPECT_EQ(ring->ringTexture->height(), ring->ringTexture->width());
        if (!near->gameObject()->activeSelf() && nearFrame.empty()) nearFrame.push_back(frame);
        if (!far->gameObject()->activeSelf() && farFrame.empty()) farFrame.push_back(frame);
        if (missile->destructs && missileFrame.empty()) missileFrame.push_back(frame);
        if (piece->destructs && pieceFrame.empty()) pieceFrame.push_back(frame);
    }
    EXPECT_EQ(nearFrame, std::vector<int>{6});
    EXPECT_EQ(farFrame, std::vector<int>{22});
    EXPECT_EQ(missileFrame, std::vector<int>{11});
    EXPECT_EQ(pieceFrame, std::vector<int>{16});
    EXPECT_EQ(missile->destructs, 1);
    EXPECT_EQ(piece->destructs, 1);
    EXPECT_FLOAT_EQ(avatar().GetDamageValue(), 0) << "the player's vehicle takes nothing";
    EXPECT_EQ(reviveEnds, 0);

    Step();  // 1160 wide: at least the screen's height
    EXPECT_FALSE(handle.get());
    EXPECT_TRUE(beyond->gameObject()->activeSelf());
    EXPECT_EQ(reviveEnds, 1) << "the revive is over";
    Step(5);
    EXPECT_EQ(reviveEnds, 1);
}

}  // namespace
}  // namespace zvtest
