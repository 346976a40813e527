#include "app/sdl/sdl_audio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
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

// What a clip holds: its samples in the mixer's format, or the file it streams from.
struct NativeClip {
    Mix_Chunk* chunk = nullptr;
    std::string file;
    Mix_Music* music = nullptr;  // opened when first played (on the main thread)
    ~NativeClip() {
        if (chunk) Mix_FreeChunk(chunk);
        if (music) Mix_FreeMusic(music);
    }
};

NativeClip* NativeOf(const engine::AudioClip& clip) { return static_cast<NativeClip*>(clip.native); }
}  // namespace

SdlMixerBackend::SdlMixerBackend() : generation_(kChannels + 1, 0) {
    // 512 frames at 22.05 kHz: the same 23 ms a buffer as 1024 at 44.1 kHz. No change of format is
    // allowed: a device of another rate gets SDL's conversion of the mix, and the clips stay as
    // they are made instead of growing to the device's format.
    if (Mix_OpenAudioDevice(kRate, AUDIO_S16SYS, kOutputChannels, 512, nullptr, 0) != 0) {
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
    Mix_HaltMusic();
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
    // Called on the scenes' decoding worker as well as on the main thread: it reads the file and
    // the mixer's format only.
    engine::Resources::SetClipLoader([](const std::string& file) -> std::shared_ptr<engine::AudioClip> {
        auto native = std::make_unique<NativeClip>();
        std::error_code ec;
        const auto onDisk = std::filesystem::file_size(file, ec);
        if (ec || onDisk <= kStreamBytes) {
            native->chunk = Mix_LoadWAV(file.c_str());
            if (!native->chunk) {
                engine::Debug::LogWarning("[Audio] cannot read " + file + ": " + Mix_GetError());
                return nullptr;
            }
        }
        if (native->chunk && native->chunk->alen > kStreamBytes) {  // a small file that decodes big
            Mix_FreeChunk(native->chunk);
            native->chunk = nullptr;
        }
        auto clip = std::shared_ptr<engine::AudioClip>(new engine::AudioClip, [](engine::AudioClip* c) {
            delete static_cast<NativeClip*>(c->native);
            delete c;
        });
        int freq = 0, channels = 0;
        Uint16 format = 0;
        if (native->chunk && Mix_QuerySpec(&freq, &format, &channels) && freq > 0 && channels > 0)
            clip->length = float(native->chunk->alen) / float(freq * channels * (SDL_AUDIO_BITSIZE(format) / 8));
        if (!native->chunk) native->file = file;
        clip->native = native.release();
        return clip;
    });
}

int SdlMixerBackend::ChannelOf(Voice v) const {
    if (!v) return -1;
    const int ch = static_cast<int>(v & 0xffff) - 1;
    if (ch < 0 || ch > kChannels || generation_[static_cast<size_t>(ch)] != static_cast<uint32_t>(v >> 16))
        return -1;
    return ch;
}

engine::AudioBackend::Voice SdlMixerBackend::Play(const engine::AudioClip& clip, float volume, bool loop) {
    const NativeClip* native = NativeOf(clip);
    if (!open_ || !native) return 0;
    if (!native->chunk) return PlayStream(clip, volume, loop);
    // the volume is set before the channel starts, so no buffer mixes it at its last voice's
    int ch = Mix_GroupAvailable(-1);
    if (ch < 0 || ch >= kChannels) return 0;  // every channel busy: the sound is dropped
    Mix_Volume(ch, MixerVolume(volume));
    ch = Mix_PlayChannel(ch, native->chunk, loop ? -1 : 0);
    if (ch < 0 || ch >= kChannels) return 0;
    const uint32_t gen = ++generation_[static_cast<size_t>(ch)];
    return (static_cast<Voice>(gen) << 16) | static_cast<Voice>(ch + 1);
}

// The stream plays on the mixer's one music channel: a second stream takes it over, and the voice
// of the first then reads as over.
engine::AudioBackend::Voice SdlMixerBackend::PlayStream(const engine::AudioClip& clip, float volume, bool loop) {
    auto* native = NativeOf(clip);
    if (!native->music) {
        native->music = Mix_LoadMUS(native->file.c_str());
        if (!native->music) {
            engine::Debug::LogWarning("[Audio] cannot stream " + native->file + ": " + Mix_GetError());
            native->file.clear();
            return 0;
        }
    }
    Mix_VolumeMusic(MixerVolume(volume));
    if (Mix_PlayMusic(native->music, loop ? -1 : 1) != 0) return 0;
    const uint32_t gen = ++generation_[kChannels];
    return (static_cast<Voice>(gen) << 16) | static_cast<Voice>(kChannels + 1);
}

void SdlMixerBackend::Stop(Voice v) {
    const int ch = ChannelOf(v);
    if (ch < 0) return;
    if (ch == kChannels)
        Mix_HaltMusic();
    else
        Mix_HaltChannel(ch);
    ++generation_[static_cast<size_t>(ch)];
}

bool SdlMixerBackend::IsPlaying(Voice v) const {
    const int ch = ChannelOf(v);
    if (ch == kChannels) return Mix_PlayingMusic() != 0;
    return ch >= 0 && Mix_Playing(ch) != 0;
}

void SdlMixerBackend::SetVolume(Voice v, float volume) {
    const int ch = ChannelOf(v);
    if (ch == kChannels)
        Mix_VolumeMusic(MixerVolume(volume));
    else if (ch >= 0)
        Mix_Volume(ch, MixerVolume(volume));
}

void SdlMixerBackend::SetPaused(bool paused) {
    if (!open_) return;
    if (paused) {
        Mix_Pause(-1);
        Mix_PauseMusic();
    } else {
        Mix_Resume(-1);
        Mix_ResumeMusic();
    }
}

}  // namespace zvsdl
