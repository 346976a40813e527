// The camera shake: bounded jitter around the rest position, a shake over a shake, real-time
// length whatever the time scale, the restoring zero shake, and the effect that shakes on enable.
#include "screens/run/camera_shake.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/game_object.h"
#include "engine/time.h"
#include "support/engine_fixture.h"

namespace zvtest {
namespace {

using UI::CameraShake;
using UI::CameraShakeEffect;

// No axis is zero, so a camera sent back to the origin instead of its saved position would fail
// AtRest.
constexpr engine::Vector3 kRest{12, -30, -10};

class CameraShakeTest : public EngineFixture {
  protected:
    engine::GameObject* camera = nullptr;
    CameraShake* shake = nullptr;

    void SetUp() override {
        EngineFixture::SetUp();
        camera = engine::GameObject::Create("Main Camera");
        camera->transform().localPosition = kRest;
        shake = camera->AddComponent<CameraShake>();
        StepFrames(1);  // a frame's real length is known
    }
    void TearDown() override {
        // The time scale is static state and ShakeLengthIsRealTime ends with it at 0, so it goes
        // back to 1 here.
        engine::Time::SetTimeScale(1);
        EngineFixture::TearDown();
    }
    engine::Vector3 At() const { return camera->transform().localPosition; }
    static float Distance(engine::Vector3 a, engine::Vector3 b) {
        return std::sqrt((a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y) + (a.z - b.z) * (a.z - b.z));
    }
    // The comparison is exact: a shake has to write the saved position back, since adding and
    // subtracting offsets could leave a rounding error.
    bool AtRest() const { return Distance(At(), kRest) == 0; }
};

TEST_F(CameraShakeTest, AShakeStaysWithinItsAmountAndReturnsToRest) {
    EXPECT_EQ(CameraShake::instance, shake);
    CameraShake::Shake(0.5f, 3);
    int moved = 0;
    for (int i = 0; i < 29; ++i) {
        // The position is read before each step, and the extra 0.0001 absorbs float rounding at
        // the full amount of 3.
        EXPECT_LE(Distance(At(), kRest), 3.0001f) << i;
        moved += AtRest() ? 0 : 1;
        StepFrames(1);
    }
    // Jitter may land on or near rest, so at least 21 of the 29 readings must be displaced, not
    // all of them.
    EXPECT_GT(moved, 20);
    StepFrames(2);
    EXPECT_TRUE(AtRest());
    EXPECT_FALSE(shake->IsShaking());

    // disabled mid-shake: the routine dies with the object, the camera is left at rest
    CameraShake::Shake(1, 3);
    StepFrames(3);
    ASSERT_FALSE(AtRest());
    camera->SetActive(false);
    // No frame runs between the disable and this check, so the restore must happen in the disable
    // itself.
    EXPECT_TRUE(AtRest());
    camera->SetActive(true);
    StepFrames(5);
    EXPECT_TRUE(AtRest());
}

TEST_F(CameraShakeTest, AShakeOverAShakeReturnsToTheFirstRestPosition) {
    CameraShake::Shake(1, 5);
    StepFrames(10);
    ASSERT_FALSE(AtRest());
    // If this call took the current, displaced position as rest, the camera would end up offset.
    // The 0.3 second length also replaces the first shake's 1 second, so shaking is over after
    // 0.35.
    CameraShake::Shake(0.3f, 5);  // taken while displaced
    StepSeconds(0.35);
    EXPECT_TRUE(AtRest());
    EXPECT_FALSE(shake->IsShaking());
}

TEST_F(CameraShakeTest, ShakeLengthIsRealTime) {
    for (float scale : {1.0f, 0.25f, 0.0f}) {
        SCOPED_TRACE(scale);
        // At scale 0 scaled time stands still, so a shake timed by it would never end.
        engine::Time::SetTimeScale(scale);
        CameraShake::Shake(0.5f, 2);
        StepSeconds(0.5 - 2 * kFrame);
        EXPECT_TRUE(shake->IsShaking());
        StepFrames(3);  // the last frame of the shake and the one that puts it back
        EXPECT_FALSE(shake->IsShaking());
        EXPECT_TRUE(AtRest());
    }
}

TEST_F(CameraShakeTest, ZeroOrNegativeDurationOnlyRestores) {
    for (float duration : {0.0f, -1.0f}) {
        SCOPED_TRACE(duration);
        CameraShake::Shake(1, 4);
        StepFrames(4);
        ASSERT_FALSE(AtRest());
        // The restore is immediate, checked before any frame passes, and the amount of 4 has no
        // effect.
        CameraShake::Shake(duration, 4);
        EXPECT_TRUE(AtRest());
        EXPECT_FALSE(shake->IsShaking());
        StepFrames(2);
        EXPECT_TRUE(AtRest());
    }
}

TEST_F(CameraShakeTest, NoCameraShakeNoEffect) {
    engine::Destroy(shake);
    StepFrames(1);
    EXPECT_EQ(CameraShake::instance, nullptr);
    auto* effect = engine::GameObject::Create("Effect")->AddComponent<CameraShakeEffect>();
    effect->Duration = 1;
    effect->Amount = 5;
    effect->gameObject()->SetActive(false);
    // The component was added to an active object before its fields were set, so this off and on
    // gives it an enable with Duration 1 and Amount 5.
    effect->gameObject()->SetActive(true);
    // The static call must also do nothing while instance is null.
    CameraShake::Shake(1, 5);
    StepFrames(3);
    EXPECT_TRUE(AtRest());
}

TEST_F(CameraShakeTest, TheEffectShakesOnEveryEnable) {
    engine::GameObject* ring = engine::GameObject::Create("Ring");
    // Inactive before the component is added, so the first enable comes in the loop, with both
    // fields already set.
    ring->SetActive(false);
    auto* effect = ring->AddComponent<CameraShakeEffect>();
    effect->Duration = 0.2f;
    effect->Amount = 4;
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        ring->SetActive(true);
        EXPECT_TRUE(shake->IsShaking());
        StepSeconds(0.25);
        EXPECT_FALSE(shake->IsShaking());
        EXPECT_TRUE(AtRest());
        // Switching off makes the next pass's SetActive(true) a real enable.
        ring->SetActive(false);
    }
}

}  // namespace
}  // namespace zvtest
