// A whole run, headless: booted through "SplashScene", "GameScene" loaded, a tap to start, then a
// finger held and swept across the screen for 600 frames.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/input.h"
#include "framework/action_manager.h"
#include "meta/onboarding_manager.h"
#include "profile/settings_manager.h"
#include "race/avatar.h"
#include "race/game.h"
#include "race/game_scene.h"
#include "race/spawner.h"
#include "support/run_fixture.h"

using engine::Vector2;

namespace zvtest {
namespace {

class RunHeadless : public RunFixture {};

TEST_F(RunHeadless, TheVehicleFollowsAHeldFingerInsideTheRoadAndTheCountersAdvanceInOrder) {
    ASSERT_NO_FATAL_FAILURE(BootAndLoad(OnboardStep::SwipeMove));
    ASSERT_FALSE(OnboardingManager::Instance()->IsRunning());
    ASSERT_NO_FATAL_FAILURE(TapToStart());
    EXPECT_TRUE(GameSpawner::Instance()->spawnEnabled);
    avatar().ToggleCollider(false);  // traffic passes through: no push moves the vehicle off the finger

    std::vector<char> order;  // 'd' for a distance event, 's' for a score event
    int64_t lastDistance = -1;
    ZVActionManager::Game::AvatarDistance.Add(this, "d", [&](int64_t d) {
        order.push_back('d');
        EXPECT_GE(d, lastDistance);
        lastDistance = d;
    });
    ZVActionManager::Game::AvatarScore.Add(this, "s", [&](int64_t) { order.push_back('s'); });

    const float gain = engine::Mathf::Lerp(1, 2, Managers::SettingsManager::Sensitivity);
    const float roadEdge = GameScene::kRoadWidth / 2 - avatar().GetColliderWidth() / 2;
    const Vector2 start = ScreenOf({0, -250});
    FingerDown(0, start);
    const float x0 = avatar().transform().localPosition.x;
    float minX = 0, maxX = 0, lastDuration = game().duration;
    int followed = 0;
    for (int frame = 0; frame < 600; ++frame) {
        // after the hold, sweep left and right across the whole screen width and beyond
        if (frame >= 15) {
            const float sweep = 400 * std::sin(static_cast<float>(frame - 15) * 0.02f);
            FingerMove(0, {start.x + sweep, start.y + 40 * std::sin(static_cast<float>(frame) * 0.05f)});
        }
        order.clear();
        Step();
        const float x = avatar().transform().localPosition.x;
        ASSERT_LE(std::fabs(x), roadEdge + 1e-3) << "frame " << frame;
        minX = std::min(minX, x);
        maxX = std::max(maxX, x);
        EXPECT_EQ(order, (std::vector<char>{'d', 's'})) << "frame " << frame;
        EXPECT_GT(game().duration, lastDuration);
        lastDuration = game().duration;
        if (game().Input->down && avatar().input.down) {
            // the finger's travel since the press, scaled by the gain, clamped to the road
            const float travel = game().Input->lastDownPt.x - game().Input->firstDownPt.x;
            EXPECT_NEAR(x, std::clamp(x0 + travel * gain, -roadEdge, roadEdge), 1e-2) << "frame " << frame;
            ++followed;
        }
    }
    EXPECT_GT(followed, 550);
    EXPECT_LT(minX, -roadEdge + 1);  // it reached both sides of the road
    EXPECT_GT(maxX, roadEdge - 1);
    EXPECT_GT(game().distance, 5000);
    EXPECT_EQ(game().distanceScore, static_cast<int64_t>(0.1f * static_cast<float>(game().distance)));
    EXPECT_EQ(lastDistance, game().distanceScore);
    EXPECT_NEAR(game().duration, 600 * kFrame, 0.05);
    // held below the road's line: lifted, firing and at full speed
    EXPECT_NEAR(avatar().touchDeltaY, Avatar::kRestLift + Avatar::AVATAR_TOUCH_DELTA_Y, 0.5);
    EXPECT_NEAR(game().GetAvatarLocY(), Game::MIN_Y + GameScene::kAvatarTargetY + 188, 0.5);
    // at full speed of the director's ramp, which has climbed above 1 by now (as of the last frame)
    EXPECT_GT(game().gameSpeedK, 1);
    EXPECT_NEAR(avatar().GetSpeed().y, avatar().GetSpeedMaxY() * game().gameSpeedK, 0.5);
    EXPECT_GT(game().avatarSpeedY, 0);
    FingerUp(0);
    Step();
    EXPECT_FALSE(game().Input->down);
}

// In a window taller than the road's shape the start overlay shades, and answers, to the edges:
// a tap below the road's band starts the run.
TEST_F(RunHeadless, ATallWindowStartsOnATapBelowTheRoadsBand) {
    engine::Screen::SetSize(720, 1680);  // 9 : 21: the road's 1136 units are 1278 pixels of it
    ASSERT_NO_FATAL_FAILURE(BootAndLoad(OnboardStep::SwipeMove));
    Step();
    FingerDown(9, {360, 100});
    Step();
    FingerUp(9);
    Step();
    EXPECT_TRUE(game().started);
}

}  // namespace
}  // namespace zvtest
