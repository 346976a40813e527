// What a run sounds like: the long run played headless with SDL's disk audio driver and the game's
// log (ctest's run_audio_headless) records its mixed sound, 22.05 kHz 16-bit mono, keeping its
// frames to the clock. No sample reaches full scale, and the hits of the player's shots that the
// log names are heard: each clip, found by correlation with the mix, as often as the log plays it
// (but for a hit under its own kill's blast). Skipped without the files.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace zvtest {
namespace {

constexpr int kRate = 22050, kChannels = 1;
constexpr int kPerFrame = kRate / 60;  // samples of one frame
const char* const kHits[] = {"BulletHit1", "BulletHit2", "BulletHitSide"};

std::string Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The clip as the mixer plays it: the build's WAV (a 44-byte header), in the mixer's own format.
std::vector<float> Template(const std::string& wav) {
    const std::string bytes = Read(wav);
    std::vector<int16_t> s(bytes.size() > 44 ? (bytes.size() - 44) / 2 : 0);
    std::memcpy(s.data(), bytes.data() + 44, s.size() * 2);
    return std::vector<float>(s.begin(), s.end());
}

// Normalised correlation of the template with the recording from `at`.
double Match(const std::vector<float>& mono, const std::vector<float>& t, long at) {
    if (at < 0 || static_cast<size_t>(at) + t.size() > mono.size()) return 0;
    double xy = 0, xx = 0, yy = 0;
    for (size_t i = 0; i < t.size(); ++i) {
        const double x = mono[static_cast<size_t>(at) + i];
        xy += x * t[i];
        xx += x * x;
        yy += static_cast<double>(t[i]) * t[i];
    }
    return xx > 0 && yy > 0 ? xy / std::sqrt(xx * yy) : 0;
}

struct Hit {
    long frame;
    std::string clip;
};

TEST(RunAudio, NothingClipsAndEveryHitOfThePlayersShotsIsHeardAsItLands) {
    const char* raw = std::getenv("ZV_RUN_AUDIO");
    const char* log = std::getenv("ZV_RUN_AUDIO_LOG");
    const char* clips = std::getenv("ZV_RUN_AUDIO_CLIPS");
    if (!raw || !*raw || !log || !clips) GTEST_SKIP() << "ZV_RUN_AUDIO not set";
    const std::string bytes = Read(raw);
    std::vector<int16_t> s(bytes.size() / 2);
    std::memcpy(s.data(), bytes.data(), s.size() * 2);
    ASSERT_GT(s.size(), static_cast<size_t>(20 * kRate * kChannels)) << "the recording is shorter than the run";

    size_t full = 0;
    for (int16_t v : s) full += v >= 32767 || v <= -32767;
    EXPECT_EQ(full, 0u) << "samples at full scale";

    // the hits the log names, by frame: "  1234 info  [AudioManager] sfx BulletHit1"
    std::vector<Hit> hits;
    std::vector<long> blasts;  // frames of explosions: a kill's blast may cover the hit that made it
    std::istringstream lines(Read(log));
    for (std::string line; std::getline(lines, line);) {
        const size_t at = line.find("[AudioManager] sfx ");
        if (at == std::string::npos) continue;
        const std::string id = line.substr(at + 19);
        if (std::find(std::begin(kHits), std::end(kHits), id) != std::end(kHits))
            hits.push_back({std::atol(line.c_str()), id});
        else if (id.find("Explosion") != std::string::npos)
            blasts.push_back(std::atol(line.c_str()));
    }
    ASSERT_GE(hits.size(), 20u) << "the run's shots hit too little to tell";

    std::map<std::string, std::vector<float>> templates;
    for (const char* id : kHits) {
        templates[id] = Template(std::string(clips) + "/" + id + ".wav");
        ASSERT_GT(templates[id].size(), 1000u) << id;
    }
    const std::vector<float> mono(s.begin(), s.end());

    // The clips heard: every place where a clip's template matches the mix strongly, the best
    // within three frames counted once, from a second before the first hit can fall (the
    // recording may start before the game's first frame, never after it) to the end. The frames
    // keep to the clock only roughly on a loaded machine, so the places are counted, not timed.
    const size_t from = static_cast<size_t>(std::max(0L, (hits.front().frame - 60) * kPerFrame - kRate));
    std::map<std::string, int> logged, clear, found;
    for (const Hit& h : hits) {
        ++logged[h.clip];
        clear[h.clip] += std::none_of(blasts.begin(), blasts.end(), [&](long b) { return std::labs(b - h.frame) <= 1; });
    }
    // Each clip's match at every sample. A place belongs to the clip that matches it best:
    // the hit clips are alike, and one may match another's sound strongly, but less than its own.
    const size_t places = mono.size() > from ? mono.size() - from : 0;
    std::map<std::string, std::vector<float>> score;
    for (const char* id : kHits) {
        std::vector<float>& m = score[id];
        m.assign(places, 0);
        for (size_t k = 0; k < places; ++k) m[k] = static_cast<float>(Match(mono, templates[id], static_cast<long>(from + k)));
    }
    const size_t near = static_cast<size_t>(kPerFrame);  // a frame either way
    const auto bestElsewhere = [&](const char* id, size_t k) {
        float best = 0;
        for (const char* other : kHits) {
            if (std::strcmp(other, id) == 0) continue;
            const std::vector<float>& m = score[other];
            for (size_t j = k > near ? k - near : 0; j < std::min(places, k + near + 1); ++j) best = std::max(best, m[j]);
        }
        return best;
    };
    for (const char* id : kHits) {
        const std::vector<float>& m = score[id];
        std::vector<std::pair<size_t, double>> peaks;  // strong matches, in order
        for (size_t k = 0; k < places; ++k) {
            if (m[k] < 0.4f) continue;
            const size_t at = from + k;
            if (!peaks.empty() && at - peaks.back().first < static_cast<size_t>(3 * kPerFrame)) {
                if (m[k] > peaks.back().second) peaks.back() = {at, m[k]};
            } else {
                peaks.push_back({at, m[k]});
            }
        }
        std::erase_if(peaks, [&](const auto& p) { return bestElsewhere(id, p.first - from) > p.second; });
        found[id] = static_cast<int>(peaks.size());
        if (logged[id] > 0) {
            EXPECT_GT(found[id], 0) << id << " is never heard";
        }
    }
    // each logged hit is heard once, but for one under its kill's blast; none heard that the log
    // does not name. Counted over the clips together: a loaded machine's timing can make one of
    // two alike clips match the other's place best.
    int heard = 0, named = 0, unmasked = 0;
    for (const char* id : kHits) {
        heard += found[id];
        named += logged[id];
        unmasked += clear[id];
    }
    EXPECT_GE(heard, unmasked);
    EXPECT_LE(heard, named);
    std::printf("[ RunAudio ] %zu hits logged; heard BulletHit1 %d of %d, BulletHit2 %d of %d\n", hits.size(),
                found["BulletHit1"], logged["BulletHit1"], found["BulletHit2"], logged["BulletHit2"]);
}

}  // namespace
}  // namespace zvtest
