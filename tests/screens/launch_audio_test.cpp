// What a launch sounds like: the game run headless with SDL's disk audio driver (ctest's
// launch_audio_headless) records its mixed sound, 22.05 kHz 16-bit mono (the clips' own format),
// keeping its frames to the clock; the splash is silent and the menu that follows plays its music. Skipped without the file.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace zvtest {
namespace {

constexpr int kRate = 22050, kChannels = 1;

// Root mean square of the recording from one second to another.
double Rms(const std::vector<int16_t>& s, double from, double to) {
    const size_t a = static_cast<size_t>(from * kRate) * kChannels,
                 b = static_cast<size_t>(to * kRate) * kChannels;
    double sum = 0;
    for (size_t i = a; i < b && i < s.size(); ++i) sum += static_cast<double>(s[i]) * s[i];
    return b > a ? std::sqrt(sum / static_cast<double>(b - a)) : 0;
}

TEST(LaunchAudio, TheSplashIsSilentAndTheMenuPlaysItsMusic) {
    const char* file = std::getenv("ZV_LAUNCH_AUDIO");
    if (!file || !*file) GTEST_SKIP() << "ZV_LAUNCH_AUDIO not set";
    std::ifstream in(file, std::ios::binary);
    ASSERT_TRUE(in) << file;
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<int16_t> s(bytes.size() / 2);
    std::memcpy(s.data(), bytes.data(), s.size() * 2);
    const double seconds = static_cast<double>(s.size()) / (kRate * kChannels);
    // 420 frames at 60 a second: the splash's bar runs 5 s, the menu opens after it
    ASSERT_GT(seconds, 6.5) << "the recording is shorter than the launch";
    EXPECT_LT(Rms(s, 0.5, 4.5), 30) << "the splash makes no sound";
    const double menu = Rms(s, seconds - 1.0, seconds);
    EXPECT_GT(menu, 1000) << "the menu's last second is silent (RMS " << menu << ")";
}

}  // namespace
}  // namespace zvtest
