// The value-tween library: sequence order of tweens, callbacks and intervals; endless yoyo and
// killing by target; completion and the elapsed share; manual advance; destroyed targets.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/game_object.h"
#include "engine/templates.h"
#include "engine/time.h"
#include "engine/tween/tween.h"
#include "support/engine_fixture.h"

using namespace engine;

namespace zvtest {
namespace {

// Gives each test a fresh target object. Mark stamps an entry with the current frame, so a
// comparison of the log checks the order of callbacks and the frame they ran in.
class ValueTweens : public EngineFixture {
  protected:
    void SetUp() override {
        EngineFixture::SetUp();
        go = GameObject::Create("target");
    }
    void Mark(const std::string& what) { log.push_back(what + "@" + std::to_string(Time::frameCount())); }
    GameObject* go = nullptr;
    std::vector<std::string> log;
};

TEST_F(ValueTweens, SequenceRunsTweensCallbacksAndIntervalsInOrder) {
    Transform& t = go->transform();
    auto seq = Tweens::NewSequence();
    auto grow = Tweens::Scale(t, {2, 2, 2}, 0.5f);
    grow->SetEase(Ease::Linear).OnComplete([this] { Mark("grown"); });
    auto move = Tweens::LocalMoveX(t, 100, 0.5f);
    move->SetEase(Ease::Linear);
    seq->Append(grow)
        .AppendCallback([this] { Mark("filled"); })
        .AppendInterval(0.25f)
        .AppendCallback([this] { Mark("waited"); })
        .Append(move);
    seq->OnComplete([this] { Mark("done"); });
    // 0.5 + 0.25 + 0.5 s; the callbacks take no time.
    EXPECT_FLOAT_EQ(seq->Duration(), 1.25f);

    // 0.25 s is half of the first tween, so the scale is half-way from 1 to 2.
    StepFrames(15);
    EXPECT_NEAR(t.localScale.x, 1.5f, 1e-4);
    EXPECT_FLOAT_EQ(t.localPosition.x, 0);  // the move has not begun
    StepFrames(90);
    // At 60 frames a second the steps end after 0.5, 0.75 and 1.25 s, frames 30, 45 and 75. On
    // frame 30 the tween's own completion runs before the callback appended after it.
    EXPECT_EQ(log, (std::vector<std::string>{"grown@30", "filled@30", "waited@45", "done@75"}));
    EXPECT_FLOAT_EQ(t.localScale.x, 2);
    EXPECT_FLOAT_EQ(t.localPosition.x, 100);
    EXPECT_FALSE(seq->IsActive());
}

TEST_F(ValueTweens, EndlessYoyoUntilItsTargetIsKilled) {
    Transform& t = go->transform();
    auto pulse = Tweens::Scale(t, {1.15f, 1.15f, 1.15f}, 1.0f);
    // A loop count of -1 never ends, and Yoyo runs every second round backwards.
    pulse->SetEase(Ease::Linear).SetLoops(-1, LoopType::Yoyo);
    StepFrames(60);
    EXPECT_NEAR(t.localScale.x, 1.15f, 1e-4);
    // One and a half rounds in: half-way back from 1.15 to 1.
    StepFrames(30);
    EXPECT_NEAR(t.localScale.x, 1.075f, 1e-4);
    StepFrames(30);
    EXPECT_NEAR(t.localScale.x, 1.0f, 1e-4);
    StepFrames(600);
    EXPECT_TRUE(pulse->IsPlaying());

    // The query goes by game object and the kill by its transform, yet both find the same tween.
    // Kill returns how many it ended.
    EXPECT_TRUE(Tweens::IsTweening(go));
    EXPECT_EQ(Tweens::Kill(t), 1);
    // Set by hand so that a tween still writing during the next 10 frames would show as a
    // different scale.
    t.localScale = Vector3::one();
    StepFrames(10);
    EXPECT_EQ(t.localScale, Vector3::one());
    EXPECT_FALSE(pulse->IsActive());
}

TEST_F(ValueTweens, CompletionRunsOnceAndReleasesTheTween) {
    float v = 0;
    int completions = 0;
    // The tween reads and writes v through these two functions, which capture it by reference, so
    // v must live as long as the tween runs.
    auto tw = Tweens::To([&] { return v; }, [&](float x) { v = x; }, 10.0f, 1.0f);
    tw->SetEase(Ease::Linear).SetDelay(0.5f).OnComplete([&] { ++completions; });
    // These 30 frames use up the delay, which the elapsed share leaves out: it is 0 here and 0.5
    // after 30 more.
    StepFrames(30);
    EXPECT_NEAR(v, 0, 1e-4);
    EXPECT_NEAR(tw->ElapsedPercentage(), 0, 1e-4);
    StepFrames(30);
    EXPECT_NEAR(v, 5, 1e-4);
    EXPECT_NEAR(tw->ElapsedPercentage(), 0.5f, 1e-4);
    // Twice the frames still needed, to show that completion is not reported again.
    StepFrames(60);
    EXPECT_FLOAT_EQ(v, 10);
    EXPECT_EQ(completions, 1);
    EXPECT_FALSE(tw->IsActive());
    EXPECT_FLOAT_EQ(tw->ElapsedPercentage(), 0);  // released
}

TEST_F(ValueTweens, ManualTweensMoveOnlyWhenAdvanced) {
    Transform& t = go->transform();
    auto move = Tweens::LocalMove(t, {100, 0, 0}, 2.0f);
    move->SetEase(Ease::Linear).SetUpdate(UpdateType::Manual);
    auto turn = Tweens::LocalRotate(t, {0, 0, 350}, 2.0f);  // the short way: -10 degrees
    // The second argument, true, makes the turn follow unscaled time; the move keeps to scaled
    // time.
    turn->SetEase(Ease::Linear).SetUpdate(UpdateType::Manual, true);
    StepFrames(60);
    EXPECT_FLOAT_EQ(t.localPosition.x, 0);
    // The move gets 1 s of its 2, hence 50; the turn gets 0.5 s of 2, a quarter of -10 degrees,
    // hence -2.5.
    Tweens::ManualUpdate(1.0f, 0.5f);  // the move takes the scaled step, the turn the unscaled one
    EXPECT_NEAR(t.localPosition.x, 50, 1e-4);
    EXPECT_NEAR(t.localEulerAngles.z, -2.5f, 1e-4);
    move->ManualUpdate(1.0f, 0.0f);
    EXPECT_NEAR(t.localPosition.x, 100, 1e-4);
    EXPECT_FLOAT_EQ(move->ElapsedPercentage(), 0);  // done and released
}

TEST_F(ValueTweens, PunchAndShakeComeBackAndADestroyedTargetEndsItsTweens) {
    Transform& t = go->transform();
    auto punch = Tweens::PunchScale(t, {1.5f, 1.5f, 1.5f}, 0.7f, 10, 1);
    auto shake = Tweens::ShakeRotation(t, 0.5f, {0, 0, 40}, 10, 90, true);
    bool moved = false;
    // 20 frames are a third of a second, less than either duration, so both tweens are seen while
    // still running.
    for (int i = 0; i < 20; ++i) {
        StepFrames(1);
        moved = moved || t.localScale.x != 1 || t.localEulerAngles.z != 0;
        EXPECT_LE(std::abs(t.localEulerAngles.z), 40.001f);
    }
    EXPECT_TRUE(moved);
    // Runs past the end of both tweens, after which scale and angle must be back at rest.
    StepSeconds(1);
    EXPECT_NEAR(t.localScale.x, 1, 1e-5);
    EXPECT_NEAR(t.localEulerAngles.z, 0, 1e-5);

    bool completed = false;
    auto grow = Tweens::Scale(t, {3, 3, 3}, 1.0f);
    grow->OnComplete([&] { completed = true; });
    Destroy(go);
    // Longer than the 1 s tween, so one that outlived its target would have completed by now. Its
    // end must not count as a completion.
    StepSeconds(2);
    EXPECT_FALSE(grow->IsActive());
    EXPECT_FALSE(completed);
}

TEST_F(ValueTweens, RestartingSequenceLoopsRunTheirCallbacksEachRound) {
    auto seq = Tweens::NewSequence();
    int calls = 0;
    seq->AppendInterval(0.5f).AppendCallback([&] { ++calls; }).AppendInterval(0.5f);
    seq->SetLoops(-1);
    // A round lasts 1 s with its callback half-way: calls fall at 0.5, 1.5 and 2.5 s, and the
    // fourth would come at 3.5 s.
    StepSeconds(3.1);
    EXPECT_EQ(calls, 3);
    seq->Kill();
    // Passes 3.5 s, where an unkilled sequence would call again.
    StepSeconds(1);
    EXPECT_EQ(calls, 3);
}

}  // namespace
}  // namespace zvtest
