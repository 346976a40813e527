// Tween components under fixed 1/60 s steps: forward, reverse, delay, loop and ping-pong styles,
// the finished callback (once), time scale and manual advance.
#include "engine/tween/tweener.h"

#include <gtest/gtest.h>

#include "engine/game_object.h"
#include "engine/templates.h"
#include "engine/time.h"
#include "support/engine_fixture.h"

using namespace engine;

namespace zvtest {
namespace {

// Tweens made here run from x 0 to 100, so X reads as the percent of the way. All of them count
// into the same finished member.
class TweenComponents : public EngineFixture {
  protected:
    TweenPosition* Make(Tweener::Style style, float duration, float delay = 0) {
        auto* go = GameObject::Create("moving");
        auto* t = go->AddComponent<TweenPosition>();
        t->from = {0, 0};
        t->to = {100, 0};
        t->style = style;
        t->duration = duration;
        t->delay = delay;
        t->onFinished.Add([this] { ++finished; });
        return t;
    }
    static float X(const Tweener* t) { return t->transform().localPosition.x; }
    int finished = 0;
};

// One row: how the tween is set up, how many 1/60 s frames it runs, and what must hold afterwards.
// The duration is 1 s for all rows.
struct TimingCase {
    Tweener::Style style;
    float delay;
    bool reverse;
    int frames;
    float expectedX;
    bool stillEnabled;
    int finishedCount;
};

TEST_F(TweenComponents, TimingUnderFixedSteps) {
    using S = Tweener::Style;
    // With a delay of 0.5 s, 60 frames are 30 of waiting and 30 of moving, hence x 50. Loop and
    // PingPong stay enabled and never count as finished: 120 frames of PingPong are one trip there
    // and one back, ending at 0.
    const TimingCase cases[] = {
        {S::Once, 0, false, 30, 50, true, 0},
        {S::Once, 0, false, 60, 100, false, 1},
        {S::Once, 0, false, 120, 100, false, 1},  // finished only once
        {S::Once, 0.5f, false, 30, 0, true, 0},   // still waiting
        {S::Once, 0.5f, false, 60, 50, true, 0},
        {S::Once, 0.5f, false, 90, 100, false, 1},
        {S::Once, 0, true, 15, 75, true, 0},  // reverse from the end
        {S::Once, 0, true, 60, 0, false, 1},
        {S::Loop, 0, false, 90, 50, true, 0},      // second round, half-way
        {S::PingPong, 0, false, 90, 50, true, 0},  // on the way back
        {S::PingPong, 0, false, 120, 0, true, 0},
    };
    for (const TimingCase& c : cases) {
        // The counter is shared by the tweens of all rows, so each row starts it afresh.
        finished = 0;
        TweenPosition* t = Make(c.style, 1.0f, c.delay);
        // The direction is chosen before the reset, and the reverse rows expect to start from x
        // 100: 15 frames then leave 75, not 25.
        if (c.reverse) t->PlayReverse();
        t->ResetToBeginning();
        StepFrames(c.frames);
        SCOPED_TRACE(testing::Message() << "style " << int(c.style) << " delay " << c.delay << " reverse "
                                        << c.reverse << " frames " << c.frames);
        EXPECT_NEAR(X(t), c.expectedX, 1e-3);
        EXPECT_EQ(t->enabled(), c.stillEnabled);
        EXPECT_EQ(finished, c.finishedCount);
        // Looping tweens are still running here; destroying the object keeps them out of the next
        // row's frames.
        DestroyImmediate(t->gameObject());
    }
}

TEST_F(TweenComponents, ResetAndPlayAgainRunsTheWholeTweenWithItsDelay) {
    TweenPosition* t = Make(Tweener::Style::Once, 0.5f, 0.25f);
    // Delay and tween take 0.75 s, 45 frames, so 60 are enough to finish.
    StepFrames(60);
    ASSERT_EQ(finished, 1);
    t->ResetToBeginning();
    t->PlayForward();
    EXPECT_FLOAT_EQ(X(t), 0);
    StepFrames(30);  // 0.25 s delay + half the tween
    EXPECT_NEAR(X(t), 50, 1e-3);
    // Completes the 45 frames of the second run.
    StepFrames(15);
    EXPECT_EQ(finished, 2);
    EXPECT_FLOAT_EQ(t->duration, 0.5f);  // readable duration
}

TEST_F(TweenComponents, ScaledTimeAndManualAdvance) {
    TweenPosition* scaled = Make(Tweener::Style::Once, 1.0f);
    // Now the tween follows scaled time: 60 frames at scale 0.5 are half a second, hence x 50.
    scaled->ignoreTimeScale = false;
    TweenPosition* manual = Make(Tweener::Style::Once, 1.0f);
    manual->manualUpdate = true;
    Time::SetTimeScale(0.5f);
    StepFrames(60);
    Time::SetTimeScale(1);
    EXPECT_NEAR(X(scaled), 50, 1e-3);
    EXPECT_FLOAT_EQ(X(manual), 0);
    // The first argument is the scaled step, the second the real one. This call moves by 0.25 s to
    // x 25; the next, with ignoreTimeScale off, adds 0.5 s and reaches 75.
    manual->Advance(0.5f, 0.25f);  // real time counts by default
    EXPECT_NEAR(X(manual), 25, 1e-3);
    manual->ignoreTimeScale = false;
    manual->Advance(0.5f, 0.25f);
    EXPECT_NEAR(X(manual), 75, 1e-3);
}

}  // namespace
}  // namespace zvtest
