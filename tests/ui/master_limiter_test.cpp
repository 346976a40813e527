// The master limiter over sums made as the mixer makes them (each voice at its volume with the
// headroom, added with saturation at full scale): however many loud voices play at once no
// sample reaches full scale, a quiet mix passes untouched, and after a loud burst the gain comes
// back so quiet sound is untouched again.
#include "app/sdl/sdl_audio_limiter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace zvtest {
namespace {

using zvsdl::MasterLimiter;

constexpr int kRate = 44100;
constexpr double kTwoPi = 6.283185307179586;

// A voice's sample as SDL2_mixer scales it: the sample times the channel volume over 128.
int Scaled(int sample, int volume) {
    return sample * volume / 128;
}

// Interleaved stereo seconds of `voices` sines at full scale and volume 1, each its own pitch
// and phase (in phase when spread is 0), summed as the mixer sums them.
std::vector<int16_t> LoudSum(int voices, double seconds, double spread) {
    const size_t frames = static_cast<size_t>(seconds * kRate);
    const int volume = MasterLimiter::ChannelVolume(1.0f);
    std::vector<int16_t> out(frames * 2, 0);
    for (int v = 0; v < voices; ++v) {
        const double f = 110.0 * (1.0 + spread * v), phase = spread * v * 0.7;
        for (size_t i = 0; i < frames; ++i) {
            const int s = static_cast<int>(std::lround(32767 * std::sin(kTwoPi * f * i / kRate + phase)));
            for (int c = 0; c < 2; ++c) {
                int16_t& o = out[i * 2 + static_cast<size_t>(c)];
                o = static_cast<int16_t>(std::clamp(o + Scaled(s, volume), -32768, 32767));
            }
        }
    }
    return out;
}

int Peak(const std::vector<int16_t>& s, size_t from = 0) {
    int p = 0;
    for (size_t i = from; i < s.size(); ++i) p = std::max(p, std::abs(static_cast<int>(s[i])));
    return p;
}

TEST(MasterLimiter, ChannelVolumesKeepTheHeadroom) {
    struct Case {
        float volume;
        int mixer;
    } cases[] = {{0, 0}, {-1, 0}, {1, 32}, {2, 32}, {0.5f, 16}, {0.6f, 19}, {0.001f, 1}};
    for (const Case& c : cases) EXPECT_EQ(MasterLimiter::ChannelVolume(c.volume), c.mixer) << c.volume;
}

TEST(MasterLimiter, ManyFullScaleVoicesNeverReachFullScale) {
    struct Case {
        int voices;
        double spread;
    } cases[] = {{1, 0}, {4, 0}, {8, 0.13}, {32, 0}, {32, 0.07}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.voices << " voices, spread " << c.spread);
        std::vector<int16_t> s = LoudSum(c.voices, 1.0, c.spread);
        MasterLimiter limiter(kRate);
        limiter.Process(s.data(), s.size() / 2, 2);
        const int peak = Peak(s);
        EXPECT_LT(peak, 32767);
        EXPECT_LE(peak, std::lround(MasterLimiter::kCeiling * 32768));
        // a steady loud sum is held near the threshold past the attack, not pressed to the
        // ceiling; the spikes of many pitches are left to the soft clip
        if (c.spread == 0) {
            EXPECT_LE(Peak(s, s.size() / 2), std::lround(MasterLimiter::kThreshold * 32768 * 1.1));
            EXPECT_GT(Peak(s, s.size() / 2), std::lround(MasterLimiter::kThreshold * 32768 * 0.9));
        }
    }
}

TEST(MasterLimiter, AMixPinnedAtFullScaleComesOutUnderIt) {
    std::vector<int16_t> s(kRate * 2);
    for (size_t i = 0; i < s.size(); ++i) s[i] = (i / 200) % 2 ? 32767 : -32768;
    MasterLimiter limiter(kRate);
    limiter.Process(s.data(), s.size() / 2, 2);
    EXPECT_LT(Peak(s), 32767);
}

TEST(MasterLimiter, QuietSoundPassesUntouchedAlsoAfterALoudBurst) {
    // a -20 dBFS tone as the mixer hands it over: at a quarter of its level
    const size_t frames = kRate;
    std::vector<int16_t> quiet(frames * 2);
    for (size_t i = 0; i < frames; ++i)
        quiet[2 * i] = quiet[2 * i + 1] =
            static_cast<int16_t>(std::lround(0.1 * 32767 * MasterLimiter::kHeadroom * std::sin(kTwoPi * 440.0 * i / kRate)));

    MasterLimiter limiter(kRate);
    std::vector<int16_t> s = quiet;
    limiter.Process(s.data(), frames, 2);
    for (size_t i = 0; i < s.size(); ++i) ASSERT_EQ(s[i], 4 * quiet[i]) << i;
    EXPECT_EQ(limiter.gain(), 1.0f);

    std::vector<int16_t> burst = LoudSum(16, 0.3, 0);
    limiter.Process(burst.data(), burst.size() / 2, 2);
    EXPECT_LT(limiter.gain(), 0.5f);
    std::vector<int16_t> after;
    for (int second = 0; second < 3; ++second) {  // recovering, then the tone again
        after = quiet;
        limiter.Process(after.data(), frames, 2);
    }
    EXPECT_EQ(limiter.gain(), 1.0f);
    for (size_t i = 0; i < after.size(); ++i) ASSERT_EQ(after[i], 4 * quiet[i]) << i;
}

TEST(MasterLimiter, TheSoftClipIsUnityBelowItsKneeAndNeverMeetsTheCeiling) {
    for (float x : {0.0f, 0.1f, -0.5f, MasterLimiter::kThreshold}) EXPECT_EQ(MasterLimiter::SoftClip(x), x);
    float last = 0;
    for (float x = MasterLimiter::kThreshold; x < 64; x *= 1.05f) {
        const float y = MasterLimiter::SoftClip(x);
        EXPECT_GE(y, last) << x;  // rising
        EXPECT_LT(y, MasterLimiter::kCeiling) << x;
        EXPECT_EQ(MasterLimiter::SoftClip(-x), -y);
        last = y;
    }
}

}  // namespace
}  // namespace zvtest
