// Sound through SDL2_mixer: clips decoded from .ogg/.wav resources, one mixer channel per voice,
// every voice mixed with headroom and the sum brought back up by the master limiter.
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

    SdlMixerBackend();  // opens the audio device; ok() tells whether it worked
    ~SdlMixerBackend() override;
    SdlMixerBackend(const SdlMixerBackend&) = delete;
    SdlMixerBackend& operator=(const SdlMixerBackend&) = delete;
    bool ok() const { return open_; }

    // Makes engine::Resources decode clips with SDL2_mixer.
    void InstallClipLoader();

    Voice Play(const engine::AudioClip& clip, float volume, bool loop) override;
    void Stop(Voice v) override;
    bool IsPlaying(Voice v) const override;
    void SetVolume(Voice v, float volume) override;
    void SetPaused(bool paused) override;

  private:
    int ChannelOf(Voice v) const;  // -1 when the voice is over (its channel went to another)
    int MixerVolume(float volume) const;
    bool open_ = false;
    // none when the mixer's output is not 16-bit: the voices then play without headroom
    std::unique_ptr<MasterLimiter> limiter_;
    std::vector<uint32_t> generation_;
};

}  // namespace zvsdl
