#include "app/sdl/sdl_audio_limiter.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace zvsdl {

namespace {
constexpr float kFullScale = 32768.0f;
double Coefficient(double seconds, int rate) {
    return 1.0 - std::exp(-1.0 / (seconds * std::max(rate, 1)));
}
}  // namespace

MasterLimiter::MasterLimiter(int rate)
    : attack_(Coefficient(kAttackSeconds, rate)), release_(Coefficient(kReleaseSeconds, rate)) {}

int MasterLimiter::ChannelVolume(float volume) {
    if (!(volume > 0)) return 0;
    const long v = std::lround(std::min(volume, 1.0f) * kHeadroom * 128.0f);
    return static_cast<int>(std::max(v, 1L));  // a faint voice stays audible
}

float MasterLimiter::SoftClip(float x) {
    const float a = std::fabs(x);
    if (a <= kThreshold) return x;
    const float room = kCeiling - kThreshold;
    // tanh keeps the slope 1 at the knee and stays below 1: the ceiling is approached, never met
    // (float rounds tanh of a large value to 1, hence the last step below it)
    const float y = std::min(kThreshold + room * std::tanh((a - kThreshold) / room), std::nextafter(kCeiling, 0.0f));
    return std::copysign(y, x);
}

void MasterLimiter::Process(int16_t* samples, size_t frames, int channels) {
    if (!samples || channels <= 0) return;
    const float in = 1.0f / (kHeadroom * kFullScale);
    const size_t n = static_cast<size_t>(channels);
    for (size_t f = 0; f < frames; ++f) {
        int16_t* s = samples + f * n;
        int loudest = 0;
        for (size_t c = 0; c < n; ++c) loudest = std::max(loudest, std::abs(static_cast<int>(s[c])));
        const float peak = static_cast<float>(loudest) * in;
        const double target = peak > kThreshold ? kThreshold / peak : 1.0;
        gain_ += (target - gain_) * (target < gain_ ? attack_ : release_);
        if (gain_ > 0.999999) gain_ = 1.0;  // back to unity, not forever a hair below it
        const float g = static_cast<float>(gain_);
        for (size_t c = 0; c < n; ++c) {
            const float y = SoftClip(static_cast<float>(s[c]) * in * g);
            const long v = std::lround(y * kFullScale);
            s[c] = static_cast<int16_t>(std::clamp(v, -32766L, 32766L));
        }
    }
}

}  // namespace zvsdl
