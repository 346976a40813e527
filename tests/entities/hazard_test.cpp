// Missile strikes: the warning blink, the line and missile timeline, the sideways tracking, and
// the strike's end with its avoided event.
#include "entities/hazard.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "config/data_manager.h"
#include "config/road_set_pieces.h"
#include "engine/game_object.h"
#include "engine/physics.h"
#include "engine/ui/draw_list.h"
#include "engine/ui/sprite.h"
#include "engine/ui/ui_texture.h"
#include "entities/visual.h"
#include "framework/action_manager.h"
#include "race/avatar.h"
#include "race/collisions.h"
#include "race/entity_manager.h"
#include "race/game.h"
#include "support/combat_fixture.h"

namespace zvtest {
namespace {

using Entities::Hazard;
constexpr float kDt = 1.0f / 64;  // exact in binary, so frame counts are exact

class Hazards : public CombatFixture {
  protected:
    void SetUp() override {
        CombatFixture::SetUp();
        ZVActionManager::Game::MissileAvoided.Add(this, "count", [this] { ++avoided; });
    }
    void TearDown() override {
        ZVActionManager::Game::MissileAvoided.Remove(this, "count");
        CombatFixture::TearDown();
    }
    // A shipped strike set up again with this template, listed as the spawner lists it.
    Hazard* Strike(std::shared_ptr<MissileTemplateConfig> c, float x, float y, engine::GameObject* target) {
        Hazard* h = entities().SpawnHazard("MISSILE_TEMPLATE_01", x, y, target);
        if (!h) return nullptr;
        h->Init(std::move(c), x, y, target);
        entities().hazards.push_back(h);
        return h;
    }
    static std::shared_ptr<MissileTemplateConfig> Template() {
        auto c = std::make_shared<MissileTemplateConfig>(
            *DataManager::Instance()->GetMissileTemplateConfig("MISSILE_TEMPLATE_01"));
        c->trackTargetK = 2;
        c->trackTargetTime = 1.5f;
        return c;
    }
    int avoided = 0;
};

TEST_F(Hazards, TheSignBlinksDownFirstWithShrinkingHalfPeriodsAndTheLineFollowsAfterItsDelay) {
    auto c = Template();
    c->delayLine = 2;
    c->warning.changeStateTime = 0.4f;
    c->warning.changeStateTimeAccelK = 0.5f;
    c->warning.changeStateTimeMin = 0.1f;
    c->warning.scaleUp = 1.5f;
    c->warning.scaleDown = 1;
    engine::GameObject* target = avatar().gameObject();
    for (engine::GameObject* tgt : {static_cast<engine::GameObject*>(nullptr), target}) {
        SCOPED_TRACE(tgt ? "with a target" : "without a target");
        Hazard* h = Strike(c, 0, Game::MAX_Y, tgt);
        ASSERT_NE(h, nullptr);
        const engine::Color down = tgt ? c->warning.targetColorDown : c->warning.colorDown;
        const engine::Color up = tgt ? c->warning.targetColorUp : c->warning.colorUp;
        std::vector<float> halves;  // how long each look showed
        bool wasDown = true;
        float shown = 0, lineAt = -1;
        for (int frame = 0; frame < 200 && lineAt < 0; ++frame) {
            const bool blinking = h->currentState == Hazard::WARNING_DOING_STATE;
            h->OnUpdate(kDt, 0);
            if (h->line->gameObject()->activeSelf()) lineAt = h->age;
            if (!blinking) continue;
            const bool isDown = h->warning->color == down;
            EXPECT_TRUE(isDown || h->warning->color == up);
            EXPECT_FLOAT_EQ(h->warning->transform().localScale.x, isDown ? 1.0f : 1.5f);
            if (isDown != wasDown) {
                halves.push_back(shown);
                shown = 0;
                wasDown = isDown;
            }
            shown += kDt;
        }
        ASSERT_GE(halves.size(), 4u);
        const float expected[] = {0.4f, 0.2f, 0.1f, 0.1f};
        for (size_t i = 0; i < 4; ++i) EXPECT_NEAR(halves[i], expected[i], 1.01f * kDt) << i;
        EXPECT_NEAR(lineAt, 2.0f, 3 * kDt);
        EXPECT_FALSE(h->warning->gameObject()->activeSelf());
    }
}

// The strike's object is pooled: one that ended on the up half of its blink comes back, set up
// again, opening on the down values as a new one does.
TEST_F(Hazards, AReusedStrikeOpensItsBlinkOnTheDownValuesLikeANewOne) {
    auto c = Template();
    c->delayLine = 1;
    c->delayObject = 0.1f;
    c->warning.changeStateTime = 0.3f;  // flips at 0.3, 0.6 and 0.9 s: the sign ends on the up half
    c->warning.changeStateTimeAccelK = 1;
    c->warning.changeStateTimeMin = 0.3f;
    c->warning.scaleUp = 1.5f;
    c->warning.scaleDown = 1;
    Hazard* first = Strike(c, 0, Game::MAX_Y, nullptr);
    ASSERT_NE(first, nullptr);
    while (first->currentState <= Hazard::WARNING_DOING_STATE) first->OnUpdate(kDt, 0);
    ASSERT_LT(first->direction, 0) << "the blink ended on its up half";
    for (int i = 0; i < 600 && !entities().hazards.empty(); ++i) first->OnUpdate(kDt, 0);
    ASSERT_TRUE(entities().hazards.empty());
    Step();

    // the pool holds warmed strikes too: take them until it hands this one out again
    Hazard* again = nullptr;
    for (int i = 0; i < 64 && again != first; ++i)
        again = entities().SpawnHazard("MISSILE_TEMPLATE_01", 0, 0, nullptr);
    ASSERT_EQ(again, first) << "the pool hands the same strike out again";
    again->Init(c, 0, Game::MAX_Y, nullptr);
    entities().hazards.push_back(again);
    again->OnUpdate(kDt, 0);  // the warning shows
    again->OnUpdate(kDt, 0);  // its first blink step
    EXPECT_EQ(again->warning->color, c->warning.colorDown);
    EXPECT_FLOAT_EQ(again->warning->transform().localScale.x, 1.0f);
}

TEST_F(Hazards, TheLineShowsGrowsInAndFadesOutAroundTheMissileOnOneClock) {
    auto c = Template();
    c->delayLine = 1;
    c->line.delay = 0.3f;
    c->line.readyTime = 0.8f;
    c->line.fadeoutTime = 1.0f;
    c->line.overTime = 1.5f;
    c->line.startScale = 2;
    c->line.color = {1, 0.2f, 0.2f, 0.6f};
    c->delayObject = 1.2f;
    Hazard* h = Strike(c, 0, Game::MAX_Y, nullptr);
    ASSERT_NE(h, nullptr);
    engine::UITexture* line = h->line;
    const auto state = [h] { return h->currentState; };
    while (state() != Hazard::LINE_START_STATE) h->OnUpdate(kDt, 0);
    h->OnUpdate(kDt, 0);
    // shown at once, as Init left it
    EXPECT_TRUE(line->gameObject()->activeSelf());
    EXPECT_EQ(line->color, engine::Color::white());
    EXPECT_FLOAT_EQ(line->transform().localScale.x, 1);
    float t = kDt;
    while (state() == Hazard::LINE_START_STATE) {
        h->OnUpdate(kDt, 0);
        t += kDt;
    }
    EXPECT_NEAR(t, 0.3f, 1.01f * kDt);
    // the grow-in: from transparent at the start scale to the configured alpha in 0.5 s
    float clock = 0;
    std::vector<std::pair<float, Hazard::HazardMissileState>> changes;
    float lastAlpha = -1;
    bool missileShown = false;
    int frame = 0, doneAt = -1, shownAt = -1;
    while (clock < 2 && !missileShown) {
        ++frame;
        const Hazard::HazardMissileState before = state();
        h->OnUpdate(kDt, 0);
        clock += kDt;
        if (state() != before) changes.push_back({clock, state()});
        if (state() == Hazard::LINE_DOING_STATE) {
            EXPECT_GE(line->color.a, lastAlpha);
            lastAlpha = line->color.a;
            if (clock <= kDt) {
                EXPECT_LT(line->color.a, 0.01f);
                EXPECT_NEAR(line->transform().localScale.x, 2, 0.05f);
            }
            if (clock >= 0.5f) {
                EXPECT_FLOAT_EQ(line->color.a, 0.6f);
                EXPECT_FLOAT_EQ(line->transform().localScale.x, 1);
            }
        }
        if (state() == Hazard::LINE_DONE_STATE) doneAt = frame;
        missileShown = h->missile->gameObject()->activeSelf();
        if (missileShown) shownAt = frame;
    }
    ASSERT_FALSE(changes.empty());
    EXPECT_EQ(changes.front().second, Hazard::LINE_DONE_STATE) << "the fade-in's end overrides the missile";
    EXPECT_NEAR(changes.front().first, 1.0f, 1.01f * kDt);
    EXPECT_EQ(shownAt - doneAt, 2);
    // the fade-out runs on the same clock: gone 1.5 s after the grow-in began
    while (clock < 1.5f - kDt / 2) {
        h->OnUpdate(kDt, 0);
        clock += kDt;
        EXPECT_LT(line->color.a, 1);
    }
    // the two hand-over frames (states 5 and 6) do not advance the line's clock
    EXPECT_NEAR(line->color.a, 0, 2 * kDt / 0.5f + 1e-4f);
    h->OnUpdate(kDt, 0);
    h->OnUpdate(kDt, 0);
    EXPECT_FLOAT_EQ(line->color.a, 0);
}

TEST_F(Hazards, AStrikeFollowsItsTargetSidewaysUntilTheTrackingTimeAndPlaysItsSoundOnce) {
    engine::GameObject* target = engine::GameObject::Create("target", entities().entityParent.get());
    target->transform().localPosition = {200, 0, 0};
    Hazard* h = Strike(Template(), 0, Game::MAX_Y, target);
    ASSERT_NE(h, nullptr);
    float lastX = 0;
    while (h->age < 1.5f) {
        h->OnUpdate(kDt, 0);
        const float x = h->transform().localPosition.x;
        if (h->age < 1.5f) {
            EXPECT_GT(x, lastX) << h->age;
        }
        EXPECT_LT(x, 200);
        lastX = x;
        EXPECT_EQ(h->playSound, false) << h->age;
    }
    bool played = false;
    float playedAt = 0;
    for (int i = 0; i < 40; ++i) {
        target->transform().localPosition.x += 50;  // it no longer follows
        h->OnUpdate(kDt, 0);
        EXPECT_FLOAT_EQ(h->transform().localPosition.x, lastX);
        if (h->playSound && !played) {
            played = true;
            playedAt = h->age;
        }
    }
    ASSERT_TRUE(played);
    EXPECT_GT(playedAt, 1.5f);
    EXPECT_LE(playedAt, 1.5f + 0.25f + kDt);
}

TEST_F(Hazards, OnlyAMissileThatNeitherHitNorWasShotDownIsAvoidedOnceAndTheStrikeLeavesTheList) {
    enum Fate { kUntouched, kHitThePlayer, kShotDown };
    for (const Fate fate : {kUntouched, kHitThePlayer, kShotDown}) {
        SCOPED_TRACE(fate);
        avoided = 0;
        auto c = Template();
        c->delayLine = 0;
        c->delayObject = 0.1f;
        Hazard* h = Strike(c, 0, Game::MAX_Y, nullptr);
        ASSERT_NE(h, nullptr);
        while (h->currentState != Hazard::MISSILE_DOING_STATE) h->OnUpdate(kDt, 0);
        ASSERT_TRUE(h->collision->gameObject()->activeInHierarchy());
        if (fate == kHitThePlayer) avatar().OnTriggerEnter(*h->collision->collider);
        if (fate == kShotDown) h->collision->OnDestruct();
        EXPECT_EQ(h->collision->gameObject()->activeInHierarchy(), fate == kUntouched);
        // the missile speeds up from its own speed, relative to the road
        const float y0 = h->missile->transform().localPosition.y;
        h->OnUpdate(kDt, 0);
        EXPECT_NEAR(h->missile->transform().localPosition.y - y0, -900 * kDt, 1e-3);
        EXPECT_FLOAT_EQ(h->GetSpeed().y, -900 - 1200 * kDt);
        for (int i = 0; i < 600 && h->currentState != Hazard::MISSILE_DONE_STATE; ++i) h->OnUpdate(kDt, 0);
        ASSERT_EQ(h->currentState, Hazard::MISSILE_DONE_STATE);
        const float bottom = h->missile->transform().localPosition.y + h->transform().localPosition.y;
        EXPECT_LT(bottom, Game::MIN_Y - (112 + 48) / 2.0f);
        EXPECT_EQ(avoided, 0);
        h->OnUpdate(kDt, 0);
        h->OnUpdate(kDt, 0);
        EXPECT_EQ(avoided, fate == kUntouched ? 1 : 0);
        EXPECT_TRUE(entities().hazards.empty());
        Step();  // the strike's object goes at the end of the frame
    }
}

// The missile's art has its nose at the top of the picture and its flame below, as every road
// sprite points up the road; on the screen the falling missile leads with its nose.
TEST_F(Hazards, TheFallingMissileIsDrawnNoseFirstDownTheRoad) {
    Hazard* h = Strike(Template(), 0, Game::MAX_Y, nullptr);
    ASSERT_NE(h, nullptr);
    for (int i = 0; i < 64 * 10 && h->currentState != Hazard::MISSILE_DOING_STATE; ++i) h->OnUpdate(kDt, 0);
    ASSERT_EQ(h->currentState, Hazard::MISSILE_DOING_STATE);
    const float before = h->missile->transform().localPosition.y;
    h->OnUpdate(kDt, 0);
    h->OnUpdate(kDt, 0);
    ASSERT_LT(h->missile->transform().localPosition.y, before) << "the missile falls down the road";

    const engine::DrawItem* drawn = nullptr;
    for (const engine::DrawItem& it : engine::BuildDrawList())
        if (it.widget == h->missile->sprite && it.kind == engine::DrawItem::Kind::Quad) drawn = &it;
    ASSERT_NE(drawn, nullptr) << "the missile is not drawn";
    // corners run lower-left, upper-left, upper-right, lower-right of the picture: its upper edge
    // is the nose, its lower edge the flame; screen y runs up
    const float noseY = (drawn->corners[1].y + drawn->corners[2].y) / 2;
    const float flameY = (drawn->corners[0].y + drawn->corners[3].y) / 2;
    EXPECT_LT(noseY, flameY) << "the missile falls tail first";
    engine::ReleaseDrawList();
}

TEST_F(Hazards, AStrikeLockedOnThePlayersVehicleFallsOnItInTheRunAndIsNotCountedAsAvoided) {
    const float x = avatar().transform().localPosition.x;
    Hazard* h = entities().SpawnHazard("MISSILE_TEMPLATE_01", x + 40, Game::MAX_Y, avatar().gameObject());
    ASSERT_NE(h, nullptr);
    entities().hazards.push_back(h);
    for (int i = 0; i < 60 * 10 && !entities().hazards.empty(); ++i) Step();
    EXPECT_TRUE(entities().hazards.empty());
    EXPECT_TRUE(avatar().IsDead()) << "a missile always kills";
    EXPECT_EQ(avoided, 0);
}

}  // namespace
}  // namespace zvtest
