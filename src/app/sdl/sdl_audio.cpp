#include "app/sdl/sdl_audio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/log.h"
#include "engine/resources.h"

namespace zvsdl {

SdlMixerBackend::SdlMixerBackend() : generation_(kChannels, 0) {
    if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        engine::Debug::LogWarning(std::string("[Audio] no sound: ") + Mix_GetError());
        return;
    }
    Mix_AllocateChannels(kChannels);
    open_ = true;
}

SdlMixerBackend::~SdlMixerBackend() {
    if (!open_) return;
    Mix_HaltChannel(-1);
    Mix_CloseAudio();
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
    const int ch = Mix_PlayChannel(-1, static_cast<Mix_Chunk*>(clip.native), loop ? -1 : 0);
    if (ch < 0 || ch >= kChannels) return 0;  // every channel busy: the sound is dropped
    Mix_Volume(ch, static_cast<int>(std::lround(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME)));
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
    if (ch >= 0)
        Mix_Volume(ch, static_cast<int>(std::lround(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME)));
}

void SdlMixerBackend::SetPaused(bool paused) {
    if (!open_) return;
    if (paused)
        Mix_Pause(-1);
    else
        Mix_Resume(-1);
}

}  // namespace zvsdl
