// The game's mix as built (the table plays every clip at full volume, the music source at half):
// the engine loop, which runs through a whole run, sits 6 dB under the music, under every other loop
// and 3 dB under every effect's loudest 50 ms; the player's hits reach the music's level or pass it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "synth.h"

namespace {

namespace fs = std::filesystem;

const fs::path kAudio = fs::path(ZV_BUILT_RESOURCES) / "resources/Audio";
constexpr double kMusicVolume = 0.5;

double Db(double v) {
    return 20 * std::log10(std::max(v, 1e-9) / 32767.0);
}

double Rms(const std::vector<int16_t>& s, size_t from, size_t count) {
    double sum = 0;
    for (size_t i = from; i < from + count && i < s.size(); ++i) sum += static_cast<double>(s[i]) * s[i];
    return std::sqrt(sum / static_cast<double>(std::max<size_t>(count, 1)));
}

// The loudest 50 ms of a clip, in dBFS RMS: how loud a short effect is heard.
double Loudest(const fs::path& wav) {
    const std::vector<int16_t> s = synth::ReadWavSamples(wav.string());
    const size_t window = std::min<size_t>(22050 / 20, s.size());
    double best = 0;
    for (size_t from = 0; from + window <= s.size(); from += std::max<size_t>(window / 4, 1))
        best = std::max(best, Rms(s, from, window));
    return Db(best);
}

double Whole(const fs::path& wav) {
    const std::vector<int16_t> s = synth::ReadWavSamples(wav.string());
    return Db(Rms(s, 0, s.size()));
}

std::vector<fs::path> WavsIn(const fs::path& dir) {
    std::vector<fs::path> out;
    for (const auto& e : fs::directory_iterator(dir))
        if (e.path().extension() == ".wav") out.push_back(e.path());
    return out;
}

TEST(MixLevels, TheEngineSitsUnderTheMusicTheLoopsAndTheEffects) {
    const double engine = Whole(kAudio / "Loops/EngineLoop.wav");
    ASSERT_GT(engine, -60) << "no engine loop";
    for (const fs::path& music : WavsIn(kAudio / "Music")) {
        SCOPED_TRACE(music.filename().string());
        EXPECT_LE(engine, Whole(music) + Db(kMusicVolume * 32767) - 6);
    }
    for (const fs::path& loop : WavsIn(kAudio / "Loops")) {
        if (loop.filename() != "EngineLoop.wav") {
            EXPECT_LT(engine, Whole(loop)) << loop.filename();
        }
    }
    const std::vector<fs::path> effects = WavsIn(kAudio / "SFX");
    ASSERT_GE(effects.size(), 40u);
    for (const fs::path& fx : effects) EXPECT_LE(engine, Loudest(fx) - 3) << fx.filename();
}

TEST(MixLevels, ThePlayersHitsAreHeardOverTheMusicAndUnderTheBlasts) {
    const double music = Whole(kAudio / "Music/Race_01.wav") + Db(kMusicVolume * 32767);
    const double blast = Loudest(kAudio / "SFX/Explosion1.wav");
    for (const char* hit : {"BulletHit1.wav", "BulletHit2.wav", "BulletHitSide.wav"}) {
        SCOPED_TRACE(hit);
        const double h = Loudest(kAudio / "SFX" / hit);
        EXPECT_GE(h, music);
        EXPECT_LE(h, blast - 3);
    }
}

}  // namespace
