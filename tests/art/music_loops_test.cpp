// The game's music and sound loops as built: a loop played over and over never falls silent (the
// music kept gaps of about 0.1 s every bar) and its seam is no larger a jump than the clip makes
// anywhere inside it, so it plays on without a click.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "synth.h"

namespace {

namespace fs = std::filesystem;

std::vector<fs::path> WavsIn(const fs::path& dir) {
    std::vector<fs::path> out;
    for (const auto& e : fs::directory_iterator(dir))
        if (e.path().extension() == ".wav") out.push_back(e.path());
    std::sort(out.begin(), out.end());
    return out;
}

double Rms(const std::vector<int16_t>& s, size_t from, size_t count) {
    double sum = 0;
    for (size_t i = 0; i < count; ++i) {
        const double v = s[(from + i) % s.size()];  // played in a loop: past the end is the start
        sum += v * v;
    }
    return std::sqrt(sum / static_cast<double>(count));
}

void ExpectSeamless(const fs::path& wav, double quietest) {
    SCOPED_TRACE(wav.filename().string());
    const synth::WavInfo info = synth::ReadWavInfo(wav.string());
    const std::vector<int16_t> s = synth::ReadWavSamples(wav.string());
    ASSERT_GT(s.size(), 1000u);
    const double whole = Rms(s, 0, s.size());
    ASSERT_GT(whole, 500);  // -36 dBFS: not silent (the engine, the quietest, is made at -31)
    // every 50 ms of the loop, a window across the seam included, keeps a share of the clip's level
    const size_t window = static_cast<size_t>(info.rate * 0.05), hop = static_cast<size_t>(info.rate * 0.01);
    double low = whole;
    size_t at = 0;
    for (size_t from = 0; from < s.size(); from += hop)
        if (const double r = Rms(s, from, window); r < low) low = r, at = from;
    EXPECT_GE(low, quietest * whole) << "a quiet 50 ms at " << static_cast<double>(at) / info.rate << " s";
    int step = 0;
    for (size_t i = 1; i < s.size(); ++i) step = std::max(step, std::abs(s[i] - s[i - 1]));
    EXPECT_LE(std::abs(s.front() - s.back()), step) << "seam " << s.back() << " -> " << s.front();
}

TEST(MusicLoops, TheMusicNeverFallsSilentAndItsSeamIsContinuous) {
    const std::vector<fs::path> music = WavsIn(fs::path(ZV_BUILT_RESOURCES) / "resources/Audio/Music");
    ASSERT_GE(music.size(), 4u) << "the menu's and the runs' music";
    for (const fs::path& wav : music) ExpectSeamless(wav, 0.25);
}

TEST(MusicLoops, TheSoundLoopsPlayOnWithoutAGapOrAClick) {
    const std::vector<fs::path> loops = WavsIn(fs::path(ZV_BUILT_RESOURCES) / "resources/Audio/Loops");
    ASSERT_GE(loops.size(), 10u);
    // a loop may pulse (the magnet's wobble), never stop
    for (const fs::path& wav : loops) ExpectSeamless(wav, 0.1);
}

// A note held over a loop's end sounds on from its start instead of being cut at the seam.
TEST(MusicLoops, ANoteHeldOverTheEndOfALoopSoundsOnFromItsStart) {
    synth::Layer pad;
    pad.osc = synth::Osc::Triangle;
    pad.attack = 0.2;  // alone, the first 50 ms would be a quiet ramp
    pad.release = 0.2;
    pad.notes = {{0, 1.2, 220}, {1.0, 1.2, 220}};  // the second runs 0.2 s past the end
    synth::Recipe r{"pad", 2.0, true, {pad}};
    const std::vector<int16_t> s = synth::Render(r, 22050);
    const double head = Rms(s, 0, 22050 / 20);  // the first 50 ms: the wrapped tail under the attack
    const double middle = Rms(s, 22050 / 2, 22050 / 20);  // inside the first note
    EXPECT_GT(head, 0.5 * middle);
}

}  // namespace
