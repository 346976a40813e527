// The master bus's limiter: every voice is mixed with headroom below full scale, and the limiter
// brings the sum back up and holds its peaks under a ceiling, so no number of voices clips.
#pragma once

#include <cstddef>
#include <cstdint>

namespace zvsdl {

class MasterLimiter {
  public:
    // Each voice plays at this share of its volume, so that the mixer's sum, which saturates at
    // full scale, has 12 dB of room; Process restores the level.
    static constexpr float kHeadroom = 0.25f;
    // Peaks above -3 dBFS are turned down (fast attack, slow release) ...
    static constexpr float kThreshold = 0.70795f;
    // ... and whatever the attack lets through is rounded off under -0.5 dBFS.
    static constexpr float kCeiling = 0.94406f;
    static constexpr float kAttackSeconds = 0.001f;
    static constexpr float kReleaseSeconds = 0.15f;

    explicit MasterLimiter(int rate = 44100);

    // The mixer's volume (0..128) of a voice at volume 0..1, headroom included.
    static int ChannelVolume(float volume);
    // Unity below the threshold; above it a smooth curve that approaches kCeiling and never
    // reaches it (x in full-scale units).
    static float SoftClip(float x);

    // In place, over interleaved 16-bit frames of `channels` samples as the mixer summed them
    // (with kHeadroom); all channels of a frame share one gain. Allocates nothing.
    void Process(int16_t* samples, size_t frames, int channels);

    float gain() const { return static_cast<float>(gain_); }  // the gain reduction now, 1 = none

  private:
    // in double: a float gain would stall a hair under 1 as its release steps shrink
    double attack_;
    double release_;
    double gain_ = 1;
};

}  // namespace zvsdl
