// Roadside distance signs: placed once the run's background is known, re-armed at a distance.
#include "entities/marker.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "engine/engine.h"
#include "engine/game_object.h"
#include "engine/ui/ui_texture.h"
#include "race/entity_manager.h"
#include "race/game.h"
#include "support/run_fixture.h"

namespace zvtest {
namespace {

// Places roadside signs through the run: Init starts a routine that waits until the background is
// known, then puts the sign at its distance with the picture its backgroundLoc map holds for that
// background. The tests use either the loaded scene's own signs or one built by NewSign, and
// always load the run first, since a sign hangs under its entity parent. The flags set and done,
// read between frames, show how far the routine has come.
class MarkerTest : public RunFixture {
  protected:
    // Leaves Init to the caller, so a test can choose the background before the wait begins. The
    // picture widget is attached here by hand.
    Entities::Marker* NewSign(int32_t start) {
        engine::GameObject* go = engine::GameObject::Create("sign", entities().entityParent.get());
        auto* m = go->AddComponent<Entities::Marker>();
        m->marker = go->AddComponent<engine::UITexture>();
        m->start = start;
        return m;
    }
};

TEST_F(MarkerTest, TheScenesSignsStandAtTheirStartsSoonAfterTheRunStarts) {
    ASSERT_NO_FATAL_FAILURE(BootAndLoad());
    std::vector<Entities::Marker*> signs = engine_->FindObjectsOfType<Entities::Marker>();
    ASSERT_EQ(signs.size(), 2u);
    // Before the run starts a sign counts as done although it was never placed.
    for (const Entities::Marker* m : signs) {
        EXPECT_FALSE(m->set);
        EXPECT_TRUE(m->done);
    }
    ASSERT_NO_FATAL_FAILURE(TapToStart());
    Step();
    // Sorted by start so that the index checks below do not depend on the order of the search.
    std::sort(signs.begin(), signs.end(), [](auto* a, auto* b) { return a->start < b->start; });
    EXPECT_EQ(signs[0]->start, 1000);
    EXPECT_EQ(signs[1]->start, 2500);
    for (const Entities::Marker* m : signs) {
        EXPECT_TRUE(m->set);
        EXPECT_FALSE(m->done);
        EXPECT_EQ(m->distance, m->start);
        EXPECT_FLOAT_EQ(m->alpha, 1);
        EXPECT_FLOAT_EQ(m->transform().localPosition.y, static_cast<float>(m->start));
        EXPECT_EQ(m->marker->texturePath, m->backgroundLoc.at(game().backgroundType));
    }
}

TEST_F(MarkerTest, ASignIsPlacedOneFrameAfterTheBackgroundIsKnownAndReArmedAtItsNextDistance) {
    ASSERT_NO_FATAL_FAILURE(BootAndLoad());
    Entities::Marker* m = NewSign(1000);
    game().backgroundType = "";
    m->Init();
    Step(5);
    EXPECT_FALSE(m->set);
    game().backgroundType = "dirtV2";
    Step();  // found, and one more frame to wait
    EXPECT_FALSE(m->set);
    Step();
    ASSERT_TRUE(m->set);
    EXPECT_EQ(m->distance, 1000);
    EXPECT_FLOAT_EQ(m->transform().localPosition.y, 1000);
    // the dirt road shares the freeway's second signboard
    EXPECT_EQ(m->marker->texturePath, "resources/Background/Background02/Signboard_02");
    EXPECT_EQ(m->backgroundLoc.at("snowV2"), m->backgroundLoc.at("iceV2"));

    // re-armed further on: placed again, set left as it is
    m->alpha = -0.1f;
    // Alpha and both flags are put in a used-up state so the checks below prove that Init(5000)
    // resets them. No frame is stepped afterwards: with the background already known, the call
    // itself places the sign.
    m->done = true;
    m->markerSpawned = true;
    m->Init(5000);
    EXPECT_TRUE(m->set);
    EXPECT_FALSE(m->done);
    EXPECT_FALSE(m->markerSpawned);
    EXPECT_FLOAT_EQ(m->alpha, 1);
    EXPECT_EQ(m->distance, 5000);
    EXPECT_FLOAT_EQ(m->marker->transform().localPosition.y, 5000);
}

TEST_F(MarkerTest, AStartAgainRestartsTheWaitAndAnUnknownBackgroundLeavesTheSignUnplaced) {
    ASSERT_NO_FATAL_FAILURE(BootAndLoad());
    Entities::Marker* m = NewSign(2500);
    game().backgroundType = "";
    m->Init();
    Step(2);
    m->Init();  // a second start: one routine waits, not two
    EXPECT_EQ(m->runningRoutines(), 1);
    // A background absent from the map ends the wait without a placement, so the routine stops
    // instead of searching on.
    game().backgroundType = "moonV1";
    Step(5);
    EXPECT_FALSE(m->set);
    EXPECT_TRUE(m->done);
    EXPECT_EQ(m->runningRoutines(), 0);
}

}  // namespace
}  // namespace zvtest
