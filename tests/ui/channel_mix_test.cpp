// The mix of one device buffer: the music first, then each channel in its order at its volume
// (sample * volume / 128), every addition saturated at full scale; a voice that ends frees its
// channel, a looping one wraps within the buffer, a paused one waits where it was; and the music's
// WAV file read past the chunks before its samples, from the start again when it loops.
#include "app/sdl/sdl_audio.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace zvtest {
namespace {

using zvsdl::ChannelMix;

// The music as a list of samples, ending after them.
struct ListStream : ChannelMix::Stream {
    std::vector<int16_t> samples;
    size_t at = 0;
    uint32_t Read(int16_t* into, uint32_t count) override {
        uint32_t n = 0;
        while (n < count && at < samples.size()) into[n++] = samples[at++];
        return n;
    }
};

std::vector<int16_t> MixOnce(ChannelMix& mix, uint32_t count) {
    std::vector<int16_t> out(count, 123);  // the mix writes every sample
    mix.Mix(out.data(), count);
    return out;
}

TEST(ChannelMix, SumsTheMusicAndTheChannelsBufferByBuffer) {
    const std::vector<int16_t> shortClip = {1000, -2000, 3000};
    const std::vector<int16_t> loopClip = {100, 200, 300};
    const std::vector<int16_t> loud = {30000, -30000, 30000, -30000};
    ChannelMix mix(4);
    mix.channels[0] = {shortClip.data(), 3, 0, nullptr, 64, false, false};
    mix.channels[2] = {loopClip.data(), 3, 0, nullptr, 128, true, false};
    auto music = std::make_unique<ListStream>();
    music->samples = {40, 40, 40, 40, 40};
    mix.stream = std::move(music);
    mix.streamVolume = 64;  // 40 -> 20

    EXPECT_EQ(MixOnce(mix, 4), (std::vector<int16_t>{620, -780, 1820, 120}));
    EXPECT_EQ(mix.channels[0].samples, nullptr) << "an ended voice frees its channel";
    // the music ends after its first sample here and is gone; the loop goes on where it was
    EXPECT_EQ(MixOnce(mix, 4), (std::vector<int16_t>{220, 300, 100, 200}));
    EXPECT_EQ(mix.stream, nullptr);

    // a paused voice waits; saturation at full scale, either way
    mix.channels[2].paused = true;
    mix.channels[1] = {loud.data(), 4, 0, nullptr, 128, false, false};
    mix.channels[3] = {loud.data(), 4, 0, nullptr, 128, false, false};
    EXPECT_EQ(MixOnce(mix, 4), (std::vector<int16_t>{32767, -32768, 32767, -32768}));
    mix.channels[2].paused = false;
    EXPECT_EQ(MixOnce(mix, 2), (std::vector<int16_t>{300, 100}));
}

TEST(ChannelMix, TheMusicIsReadPastItsOtherChunksAndLoops) {
    auto put32 = [](std::string& s, uint32_t v) {
        for (int i = 0; i < 4; ++i) s.push_back(char(v >> (8 * i)));
    };
    auto put16 = [](std::string& s, uint16_t v) { s.push_back(char(v)), s.push_back(char(v >> 8)); };
    auto wav = [&](int rate, bool withList) {
        std::string body = "WAVEfmt ";
        put32(body, 16);
        put16(body, 1), put16(body, 1), put32(body, uint32_t(rate)), put32(body, uint32_t(rate) * 2);
        put16(body, 2), put16(body, 16);
        if (withList) body += std::string("LIST") + std::string("\x03\0\0\0abc\0", 8);  // odd: padded
        body += "data";
        put32(body, 6);
        for (int16_t s : {7, -8, 9}) put16(body, uint16_t(s));
        std::string file = "RIFF";
        put32(file, uint32_t(body.size()));
        return file + body;
    };
    const auto dir = std::filesystem::temp_directory_path();
    const std::string good = (dir / ("zv-mix-" + std::to_string(::getpid()) + "-a.wav")).string();
    const std::string other = (dir / ("zv-mix-" + std::to_string(::getpid()) + "-b.wav")).string();
    for (const auto& [file, text] : {std::pair{good, wav(zvsdl::SdlMixerBackend::kRate, true)},
                                     std::pair{other, wav(44100, false)}}) {
        std::FILE* f = std::fopen(file.c_str(), "wb");
        ASSERT_NE(f, nullptr);
        std::fwrite(text.data(), 1, text.size(), f);
        std::fclose(f);
    }
    std::string why;
    auto looped = zvsdl::OpenWavStream(good, true, why);
    ASSERT_NE(looped, nullptr) << why;
    std::vector<int16_t> got(8);
    EXPECT_EQ(looped->Read(got.data(), 8), 8u);
    EXPECT_EQ(got, (std::vector<int16_t>{7, -8, 9, 7, -8, 9, 7, -8}));
    auto once = zvsdl::OpenWavStream(good, false, why);
    ASSERT_NE(once, nullptr) << why;
    EXPECT_EQ(once->Read(got.data(), 8), 3u);
    EXPECT_EQ(zvsdl::OpenWavStream(other, true, why), nullptr);
    EXPECT_NE(why.find("22050 Hz"), std::string::npos) << why;
    std::filesystem::remove(good);
    std::filesystem::remove(other);
}

}  // namespace
}  // namespace zvtest
