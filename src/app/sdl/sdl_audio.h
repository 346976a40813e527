// Sound on SDL's audio device, mixed here: short clips decoded whole, long ones (the music)
// streamed from their files, one channel per voice, every voice mixed with headroom and the sum
// brought back up by the master limiter. No mixing library: the game plays one format, and one
// would bring a dozen decoders' libraries into the process for formats it never plays.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "app/sdl/sdl_audio_limiter.h"
#include "engine/audio/audio_backend.h"

namespace zvsdl {

// The mix of one buffer, apart from the device so that it can be checked sample for sample: the
// stream first, then each channel in its order, each added at its volume (0..128) and saturated
// at full scale as SDL's own mix adds, then the limiter over the sum. 16-bit samples of the
// device's format throughout.
class ChannelMix {
  public:
    struct Channel {
        const int16_t* samples = nullptr;  // none: free
        uint32_t length = 0;               // samples
        uint32_t at = 0;                   // the next one to play
        const void* owner = nullptr;       // the clip the samples are
        int volume = 128;
        bool loop = false;
        bool paused = false;
    };
    // Where the stream's samples come from: fills up to `count` samples and says how many it gave;
    // fewer means it ended (or failed) there.
    struct Stream {
        virtual ~Stream() = default;
        virtual uint32_t Read(int16_t* into, uint32_t count) = 0;
    };

    explicit ChannelMix(int channels);
    // Fills out (count samples) with the mix and moves every playing voice on.
    void Mix(int16_t* out, uint32_t count);

    std::vector<Channel> channels;
    std::unique_ptr<Stream> stream;  // none: no music
    int streamVolume = 128;
    bool streamPaused = false;
    MasterLimiter* limiter = nullptr;  // none: the sum as it is
    int outputChannels = 1;

  private:
    std::vector<int16_t> read_;  // the stream's samples of the buffer being mixed
};

// A WAV file's samples read as they are asked for, from the start again when it loops; none (with
// why) for a file that is not 16-bit PCM in the device's rate and channels.
std::unique_ptr<ChannelMix::Stream> OpenWavStream(const std::string& file, bool loop, std::string& why);

class SdlMixerBackend : public engine::AudioBackend {
  public:
    static constexpr int kChannels = 32;
    // The device runs at the format every clip of the game is made in (22.05 kHz mono 16-bit): a
    // decoded clip is as big as its file, and the system's output resamples the mix once.
    static constexpr int kRate = 22050;
    static constexpr int kOutputChannels = 1;
    // A clip longer than this, decoded, plays from its file instead (one at a time: the music).
    static constexpr uint32_t kStreamBytes = 256 * 1024;

    SdlMixerBackend();  // opens the audio device; ok() tells whether it worked
    ~SdlMixerBackend() override;
    SdlMixerBackend(const SdlMixerBackend&) = delete;
    SdlMixerBackend& operator=(const SdlMixerBackend&) = delete;
    bool ok() const { return device_ != 0; }

    // Makes engine::Resources decode clips for this device (on any thread).
    void InstallClipLoader();

    Voice Play(const engine::AudioClip& clip, float volume, bool loop) override;
    void Stop(Voice v) override;
    bool IsPlaying(Voice v) const override;
    void SetVolume(Voice v, float volume) override;
    void SetPaused(bool paused) override;

    // A clip going away stops the voices playing it (any thread but the device's).
    void Forget(const void* clip);

  private:
    static void Fill(void* self, uint8_t* stream, int len);
    int ChannelOf(Voice v) const;  // -1 when the voice is over; kChannels for the playing stream
    static int MixerVolume(float volume);
    Voice PlayStream(const engine::AudioClip& clip, float volume, bool loop);
    uint32_t device_ = 0;
    bool startedAudio_ = false;  // SDL's audio was started here, and is stopped here
    MasterLimiter limiter_{kRate};
    ChannelMix mix_{kChannels};
    const void* streamOwner_ = nullptr;  // the clip the stream plays
    std::vector<uint32_t> generation_;  // one per channel, and the last for the stream
};

}  // namespace zvsdl
