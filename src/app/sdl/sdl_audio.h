// Sound through SDL2_mixer: short clips decoded whole, long ones (the music) streamed from their
// files, one mixer channel per voice, every voice mixed with headroom and the sum brought back up
// by the master limiter.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "app/sdl/sdl_audio_limiter.h"
#include "engine/audio/audio_backend.h"

namespace zvsdl {

class SdlMixerBackend : public engine::AudioBackend {
  public:
    static constexpr int kChannels = 32;
    // The mixer runs at the format every clip of the game is made in (22.05 kHz mono 16-bit): a
    // decoded clip is as big as its file, and the system's output resamples the mix once.
    static constexpr int kRate = 22050;
    static constexpr int kOutputChannels = 1;
    // A clip longer than this, decoded, plays from its file instead (one at a time: the music).
    static constexpr uint32_t kStreamBytes = 256 * 1024;

    SdlMixerBackend();  // opens the audio device; ok() tells whether it worked
    ~SdlMixerBackend() override;
    SdlMixerBackend(const SdlMixerBackend&) = delete;
    SdlMixerBackend& operator=(const SdlMixerBackend&) = delete;
    bool ok() const { return open_; }

    // Makes engine::Resources decode clips with SDL2_mixer (on any thread).
    void InstallClipLoader();

    Voice Play(const engine::AudioClip& clip, float volume, bool loop) override;
    void Stop(Voice v) override;
    bool IsPlaying(Voice v) const override;
    void SetVolume(Voice v, float volume) override;
    void SetPaused(bool paused) override;

  private:
    int ChannelOf(Voice v) const;  // -1 when the voice is over; kChannels for the playing stream
    int MixerVolume(float volume) const;
    Voice PlayStream(const engine::AudioClip& clip, float volume, bool loop);
    bool open_ = false;
    // none when the mixer's output is not 16-bit: the voices then play without headroom
    std::unique_ptr<MasterLimiter> limiter_;
    std::vector<uint32_t> generation_;  // one per channel, and the last for the stream
};

}  // namespace zvsdl
