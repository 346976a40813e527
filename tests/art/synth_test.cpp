/*
 * Checks the sound synthesizer by measuring the samples it renders: length, level, clip ends,
 * pitch and repeatability. Small builder functions make the recipes, and the parameterized test
 * renders each of them, with different rules for the end of a one-shot and the seam of a loop. The
 * remaining tests cover refused recipes, explicit levels and a WAV file written and read back.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <stdexcept>
#include <utility>
#include <vector>

#include "synth.h"

namespace {

constexpr int kRate = 22050;

// Sets only the oscillator, the sweep and the gain; the envelope, filter and notes keep the
// defaults of Layer unless the caller changes them.
synth::Layer L(synth::Osc osc, double f0, double f1, double gain = 1) {
    synth::Layer l;
    l.osc = osc;
    l.freqFrom = f0;
    l.freqTo = f1;
    l.gain = gain;
    return l;
}

synth::Recipe OneShotSine() {
    synth::Recipe r{"beep", 0.3, false, {L(synth::Osc::Sine, 440, 440)}};
    r.layers[0].attack = 0.01;
    r.layers[0].decay = 0.05;
    r.layers[0].sustain = 0.5;
    r.layers[0].release = 0.1;
    return r;
}
synth::Recipe NoiseBurst() {
    synth::Recipe r{"burst", 0.2, false, {L(synth::Osc::Noise, 0, 0)}};
    r.layers[0].release = 0.15;
    r.layers[0].lowpass = 1500;
    return r;
}
synth::Recipe SweepLoop() {
    return {"loop", 1.0, true, {L(synth::Osc::Saw, 70, 90, 0.6), L(synth::Osc::Noise, 0, 0, 0.3)}};
}
synth::Recipe NotesLoop() {
    synth::Recipe r{"tune", 2.0, true, {L(synth::Osc::Triangle, 0, 0)}};
    r.layers[0].attack = 0.01;
    r.layers[0].release = 0.05;
    // The notes bring their own frequencies, so the layer's are left at 0. The last one ends at
    // 1.9 s, before the 2 s loop closes.
    r.layers[0].notes = {{0, 0.5, 440}, {0.5, 0.5, 550}, {1.0, 0.9, 660}};
    return r;
}

struct Case {
    const char* label;
    // A function rather than a finished recipe, so each test builds its own copy when it runs.
    synth::Recipe (*make)();
    friend void PrintTo(const Case& c, std::ostream* os) { *os << c.label; }
};

class SynthClips : public ::testing::TestWithParam<Case> {};

TEST_P(SynthClips, LengthLevelAndEnds) {
    synth::Recipe r = GetParam().make();
    auto s = synth::Render(r, kRate);
    // The length in seconds is rounded to whole samples: 0.3 s at 22050 Hz gives 6615.
    ASSERT_EQ(s.size(), static_cast<size_t>(std::llround(r.length * kRate)));
    int peak = 0, step = 0;
    for (size_t i = 0; i < s.size(); ++i) {
        peak = std::max(peak, std::abs(static_cast<int>(s[i])));
        if (i) step = std::max(step, std::abs(s[i] - s[i - 1]));
    }
    // These recipes set neither peak nor rms, so this pins the default level: a peak of 0.8 of
    // full scale, give or take 0.01.
    EXPECT_GE(peak, 0.79 * 32767);
    EXPECT_LE(peak, 0.81 * 32767);
    if (r.loop) {
        // the seam is no larger a jump than the clip makes anywhere inside: no click
        EXPECT_LE(std::abs(s.front() - s.back()), step) << "seam " << s.back() << " -> " << s.front();
    } else {
        // A one-shot must have faded by its last four samples, to below about 655 of 32767, or its
        // end would click.
        for (size_t i = s.size() - 4; i < s.size(); ++i) EXPECT_LT(std::abs(s[i]), 0.02 * 32767) << i;
    }
}

INSTANTIATE_TEST_SUITE_P(Recipes, SynthClips,
                         ::testing::Values(Case{"one_shot_sine", OneShotSine}, Case{"noise_burst", NoiseBurst},
                                           Case{"sweep_and_noise_loop", SweepLoop}, Case{"notes_loop", NotesLoop}));

// Both clips are rendered in the same process, so noise that carried its random state from one
// call to the next would differ here.
TEST(Synth, SameRecipeSameSamples) {
    EXPECT_EQ(synth::Render(NoiseBurst()), synth::Render(NoiseBurst()));
}

TEST(Synth, LoopTonesCloseWholeCycles) {
    // a 1 s loop asked for 70.4 Hz plays 70 whole cycles: as many rising zero crossings
    synth::Recipe r{"hum", 1.0, true, {L(synth::Osc::Sine, 70.4, 70.4)}};
    auto s = synth::Render(r, kRate);
    int rising = 0;
    // A crossing needs a sample before it, so one that falls on the first sample isn't counted;
    // the tolerance of one cycle below allows for that.
    for (size_t i = 1; i < s.size(); ++i) rising += s[i - 1] < 0 && s[i] >= 0;
    EXPECT_NEAR(rising, 70, 1);
}

TEST(Synth, RefusesEmptyRecipes) {
    synth::Recipe none{"none", 0, false, {L(synth::Osc::Sine, 440, 440)}};
    EXPECT_THROW(synth::Render(none), std::invalid_argument);
    none.length = -1;
    EXPECT_THROW(synth::Render(none), std::invalid_argument);
    synth::Recipe silent{"silent", 0.5, false, {}};
    EXPECT_THROW(synth::Render(silent), std::invalid_argument);
}

TEST(Synth, AClipIsMadeAtItsLevelByPeakOrByRms) {
    auto peakAndRms = [](const std::vector<int16_t>& s) {
        double peak = 0, power = 0;
        // Samples are scaled so that 32767 is 1.0, the same scale as the recipe's peak and rms.
        for (int16_t v : s) peak = std::max(peak, std::abs(v / 32767.0)), power += (v / 32767.0) * (v / 32767.0);
        return std::pair<double, double>(peak, std::sqrt(power / static_cast<double>(s.size())));
    };
    synth::Recipe hit = NoiseBurst();
    hit.peak = 0.25;  // -12 dBFS
    EXPECT_NEAR(peakAndRms(synth::Render(hit)).first, 0.25, 0.001);
    synth::Recipe loop = SweepLoop();
    loop.rms = 0.04;  // -28 dBFS: a loop's level is its loudness, not its loudest sample
    EXPECT_NEAR(peakAndRms(synth::Render(loop)).second, 0.04, 0.0005);
    loop.rms = 0.9;  // its peaks would pass full scale
    EXPECT_THROW(synth::Render(loop), std::invalid_argument);
    hit.peak = 1.5;
    EXPECT_THROW(synth::Render(hit), std::invalid_argument);
}

TEST(Synth, WavHeaderRoundTrips) {
    // The test doesn't create the directory, so WriteWav has to. The process id keeps test
    // processes running side by side out of each other's files.
    auto path = std::filesystem::temp_directory_path() / ("zv_synth_" + std::to_string(::getpid()) + "/a.wav");
    auto s = synth::Render(OneShotSine(), kRate);
    synth::WriteWav(path.string(), s, kRate);
    synth::WavInfo w = synth::ReadWavInfo(path.string());
    EXPECT_EQ(w.rate, kRate);
    EXPECT_EQ(w.channels, 1);
    EXPECT_EQ(w.bits, 16);
    EXPECT_EQ(w.samples, s.size());
    // A 44-byte header and two bytes for each mono 16-bit sample: 6615 samples make 13274 bytes.
    EXPECT_EQ(std::filesystem::file_size(path), 44 + s.size() * 2);
    std::filesystem::remove_all(path.parent_path());
    // An absent file is reported as a rate of 0, not by an exception, so callers have to check the
    // rate.
    EXPECT_EQ(synth::ReadWavInfo(path.string()).rate, 0);
}

}  // namespace
