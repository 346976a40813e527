#include "app/sdl/sdl_audio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/log.h"
#include "engine/resources.h"

namespace zvsdl {

namespace {
struct Limited {
    MasterLimiter* limiter;
    int channels;
};
Limited gLimited{nullptr, 0};  // read on the audio thread, set while it is locked out

void SDLCALL LimitMix(void* udata, Uint8* stream, int len) {
    const auto* l = static_cast<const Limited*>(udata);
    if (!l || !l->limiter || l->channels <= 0) return;
    const size_t frames = static_cast<size_t>(len) / (sizeof(int16_t) * static_cast<size_t>(l->channels));
    l->limiter->Process(reinterpret_cast<int16_t*>(stream), frames, l->channels);
}
}  // namespace

SdlMixerBackend::SdlMixerBackend() : generation_(kChannels, 0) {
    if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        engine::Debug::LogWarning(std::string("[Audio] no sound: ") + Mix_GetError());
        return;
    }
    Mix_AllocateChannels(kChannels);
    open_ = true;
    int freq = 0, channels = 0;
    Uint16 format = 0;
    if (Mix_QuerySpec(&freq, &format, &channels) && format == AUDIO_S16SYS && channels > 0) {
        limiter_ = std::make_unique<MasterLimiter>(freq);
        gLimited = {limiter_.get(), channels};
        Mix_SetPostMix(LimitMix, &gLimited);
    } else {
        engine::Debug::LogWarning("[Audio] the mixer's output is not 16-bit: no limiter, no headroom");
    }
}

SdlMixerBackend::~SdlMixerBackend() {
    if (!open_) return;
    Mix_HaltChannel(-1);
    Mix_SetPostMix(nullptr, nullptr);
    gLimited = {nullptr, 0};
    Mix_CloseAudio();
}

int SdlMixerBackend::MixerVolume(float volume) const {
    if (limiter_) return MasterLimiter::ChannelVolume(volume);
    return static_cast<int>(std::lround(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME));
}

void SdlMixerBackend::InstallClipLoader() {
    if (!open_) return;  // clips stay missing: sources keep silent
    engine::Resources::SetClipLoader([](const std::string& file) -> std::shared_ptr<engine::AudioClip> {
        Mix_Chunk* chunk = Mix_LoadWAV(file.c_str());
        if (!chunk) {
            engine::Debug::LogWarning("[Audio] cannot read " + file + ": " + Mix_GetError());
            return nullptr;
        }
        auto clip = std::shared_ptr<engine::AudioClip>(new engine::AudioClip, [](engine::AudioClip* c) {
            if (c->native) Mix_FreeChunk(static_cast<Mix_Chunk*>(c->native));
            delete c;
        });
        clip->native = chunk;
        int freq = 0, channels = 0;
        Uint16 format = 0;
        if (Mix_QuerySpec(&freq, &format, &channels) && freq > 0 && channels > 0)
            clip->length = float(chunk->alen) / float(freq * channels * (SDL_AUDIO_BITSIZE(format) / 8));
        return clip;
    });
}

int SdlMixerBackend::ChannelOf(Voice v) const {
    if (!v) return -1;
    const int ch = static_cast<int>(v & 0xffff) - 1;
    if (ch < 0 || ch >= kChannels || generation_[static_cast<size_t>(ch)] != static_cast<uint32_t>(v >> 16))
        return -1;
    return ch;
}

engine::AudioBackend::Voice SdlMixerBackend::Play(const engine::AudioClip& clip, float volume, bool loop) {
    if (!open_ || !clip.native) return 0;
    // the volume is set before the channel starts, so no buffer mixes it at its last voice's
    int ch = Mix_GroupAvailable(-1);
    if (ch < 0 || ch >= kChannels) return 0;  // every channel busy: the sound is dropped
    Mix_Volume(ch, MixerVolume(volume));
    ch = Mix_PlayChannel(ch, static_cast<Mix_Chunk*>(clip.native), loop ? -1 : 0);
    if (ch < 0 || ch >= kChannels) return 0;
    const uint32_t gen = ++generation_[static_cast<size_t>(ch)];
    return (static_cast<Voice>(gen) << 16) | static_cast<Voice>(ch + 1);
}

void SdlMixerBackend::Stop(Voice v) {
    const int ch = ChannelOf(v);
    if (ch < 0) return;
    Mix_HaltChannel(ch);
    ++generation_[static_cast<size_t>(ch)];
}

bool SdlMixerBackend::IsPlaying(Voice v) const {
    const int ch = ChannelOf(v);
    return ch >= 0 && Mix_Playing(ch) != 0;
}

void SdlMixerBackend::SetVolume(Voice v, float volume) {
    const int ch = ChannelOf(v);
    if (ch >= 0) Mix_Volume(ch, MixerVolume(volume));
}

void SdlMixerBackend::SetPaused(bool paused) {
    if (!open_) return;
    if (paused)
        Mix_Pause(-1);
    else
        Mix_Resume(-1);
}

}  // namespace zvsdl
