// The window's frame pacing, on a made-up clock: frames due on whole steps with no drift, a start
// again after a long frame, and vsync trusted only while it holds frames back.
#include "app/frame_pacing.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace zvtest {
namespace {

constexpr double kStep = 1.0 / 60.0;

// Frames that take `work` seconds each (cycled), each beginning when the pacer says; the time the
// frames began.
std::vector<double> Play(zvapp::FramePacer& pacer, const std::vector<double>& work, int frames,
                         double start = 0, bool presented = true) {
    std::vector<double> began;
    double t = start;
    for (int i = 0; i < frames; ++i) {
        began.push_back(t);
        t = pacer.NextFrame(t, t + work[static_cast<size_t>(i) % work.size()], presented);
    }
    began.push_back(t);
    return began;
}

TEST(FramePacing, SixHundredFramesTakeTenSecondsWhateverEachOneCosts) {
    const std::vector<double> works[] = {{0.001}, {0.005, 0.012, 0.0163}, {0.0166}};
    for (const auto& work : works) {
        zvapp::FramePacer pacer(kStep, false);
        const std::vector<double> began = Play(pacer, work, 600, 100.0);
        EXPECT_NEAR(began.back() - began.front(), 10.0, 1e-9);
        for (size_t i = 1; i < began.size(); ++i) ASSERT_NEAR(began[i] - began[i - 1], kStep, 1e-9) << i;
    }
}

TEST(FramePacing, ALateFrameIsMadeUpAndAVeryLateOneStartsTheStepsAgain) {
    {
        // 25 ms: the next frame begins at once, the one after on the grid again
        zvapp::FramePacer pacer(kStep, false);
        const std::vector<double> began = Play(pacer, {0.002, 0.025, 0.002, 0.002}, 4);
        EXPECT_NEAR(began[2], kStep + 0.025, 1e-12);
        EXPECT_NEAR(began[3], 3 * kStep, 1e-12);
    }
    {
        // half a second: no run of frames back to back, the steps start from its end
        zvapp::FramePacer pacer(kStep, false);
        const std::vector<double> began = Play(pacer, {0.002, 0.5, 0.002, 0.002}, 4);
        EXPECT_NEAR(began[2], 0.5 + kStep, 1e-12);
        EXPECT_NEAR(began[3], 0.5 + 2 * kStep, 1e-12);
        EXPECT_NEAR(began[4], 0.5 + 3 * kStep, 1e-12);
    }
}

TEST(FramePacing, VsyncIsTrustedWhileItHoldsFramesBack) {
    {
        // the present waits for the display: no wait of the pacer's own
        zvapp::FramePacer pacer(kStep, true);
        const std::vector<double> began = Play(pacer, {kStep - 0.0001}, 100);
        EXPECT_TRUE(pacer.pacedByVsync());
        EXPECT_NEAR(began.back(), 100 * (kStep - 0.0001), 1e-9);
    }
    {
        // a display that never waits (a virtual one): after a few quick frames the clock paces
        zvapp::FramePacer pacer(kStep, true);
        const std::vector<double> began = Play(pacer, {0.001}, 100);
        EXPECT_FALSE(pacer.pacedByVsync());
        const int quick = zvapp::FramePacer::kQuickFramesWithoutVsync;
        EXPECT_NEAR(began[quick], (quick - 1) * 0.001 + kStep, 1e-12);
        EXPECT_NEAR(began[100] - began[quick], (100 - quick) * kStep, 1e-9);
    }
    {
        // a 120 Hz display holds frames half a step: the clock paces them at 60 Hz
        zvapp::FramePacer pacer(kStep, true);
        Play(pacer, {kStep / 2}, 20);
        EXPECT_FALSE(pacer.pacedByVsync());
    }
    {
        // slow loading frames are not mistaken for a display without vsync
        zvapp::FramePacer pacer(kStep, true);
        Play(pacer, {0.001, 0.001, 0.001, 0.040}, 100);
        EXPECT_TRUE(pacer.pacedByVsync());
    }
    {
        // unchanged frames are not shown, so nothing held them back: a step each, vsync still trusted
        zvapp::FramePacer pacer(kStep, true);
        const std::vector<double> began = Play(pacer, {0.001}, 30, 0, false);
        EXPECT_TRUE(pacer.pacedByVsync());
        EXPECT_NEAR(began.back(), 30 * kStep, 1e-9);
    }
}

}  // namespace
}  // namespace zvtest
