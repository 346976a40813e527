#include "app/sdl/sdl_audio.h"

#include <SDL.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <string>

#include "engine/log.h"
#include "engine/resources.h"

namespace zvsdl {

namespace {
constexpr SDL_AudioFormat kFormat = AUDIO_S16SYS;

// The open device's backend, for clips that go while it plays them; one device at a time.
std::atomic<SdlMixerBackend*> gOpen{nullptr};

// Where a WAV file's samples lie, when they are in the device's format.
struct WavData {
    Sint64 offset = 0;
    uint32_t bytes = 0;
};

uint32_t Le32(const uint8_t* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24; }
uint16_t Le16(const uint8_t* p) { return uint16_t(p[0] | p[1] << 8); }

// Walks the RIFF chunks up to the samples; false (with why) for a file that is not 16-bit PCM of
// the device's rate and channels.
bool FindWavData(SDL_RWops* rw, WavData& out, std::string& why) {
    uint8_t head[12];
    if (SDL_RWread(rw, head, 1, sizeof head) != sizeof head || std::memcmp(head, "RIFF", 4) != 0 ||
        std::memcmp(head + 8, "WAVE", 4) != 0) {
        why = "not a WAV file";
        return false;
    }
    bool format = false;
    for (uint8_t chunk[8]; SDL_RWread(rw, chunk, 1, sizeof chunk) == sizeof chunk;) {
        const uint32_t size = Le32(chunk + 4);
        const Sint64 body = SDL_RWtell(rw);
        if (std::memcmp(chunk, "fmt ", 4) == 0) {
            uint8_t f[16];
            if (size < sizeof f || SDL_RWread(rw, f, 1, sizeof f) != sizeof f) break;
            if (Le16(f) != 1 || Le16(f + 2) != SdlMixerBackend::kOutputChannels ||
                Le32(f + 4) != uint32_t(SdlMixerBackend::kRate) || Le16(f + 14) != 16) {
                why = "not 16-bit PCM at " + std::to_string(SdlMixerBackend::kRate) + " Hz, " +
                      std::to_string(SdlMixerBackend::kOutputChannels) + " channel(s)";
                return false;
            }
            format = true;
        } else if (std::memcmp(chunk, "data", 4) == 0) {
            if (!format) break;
            out.offset = body;
            out.bytes = size & ~1u;
            return true;
        }
        if (SDL_RWseek(rw, body + size + (size & 1), RW_SEEK_SET) < 0) break;
    }
    why = "no samples in it";
    return false;
}

// The music: its file's samples read as they are mixed, from the start again when it loops.
class WavStream : public ChannelMix::Stream {
  public:
    WavStream(SDL_RWops* rw, WavData data, bool loop) : rw_(rw), data_(data), loop_(loop) {}
    ~WavStream() override { SDL_RWclose(rw_); }
    uint32_t Read(int16_t* into, uint32_t count) override {
        uint32_t have = 0;
        while (have < count) {
            const uint32_t left = (data_.bytes - at_) / 2;
            if (left == 0) {
                if (!loop_ || data_.bytes < 2 || SDL_RWseek(rw_, data_.offset, RW_SEEK_SET) < 0) break;
                at_ = 0;
                continue;
            }
            const uint32_t want = std::min(left, count - have);
            const size_t got = SDL_RWread(rw_, into + have, 2, want);
            if (got == 0) break;  // a file cut short ends the music there
            have += uint32_t(got);
            at_ += uint32_t(got) * 2;
        }
        return have;
    }

  private:
    SDL_RWops* rw_;
    WavData data_;
    bool loop_;
    uint32_t at_ = 0;  // bytes of the samples read
};

}  // namespace

std::unique_ptr<ChannelMix::Stream> OpenWavStream(const std::string& file, bool loop, std::string& why) {
    SDL_RWops* rw = SDL_RWFromFile(file.c_str(), "rb");
    if (!rw) {
        why = SDL_GetError();
        return nullptr;
    }
    WavData data;
    if (!FindWavData(rw, data, why) || SDL_RWseek(rw, data.offset, RW_SEEK_SET) < 0) {
        if (why.empty()) why = SDL_GetError();
        SDL_RWclose(rw);
        return nullptr;
    }
    return std::make_unique<WavStream>(rw, data, loop);
}

namespace {
// What a clip holds: its samples in the device's format, or the file it streams from.
struct NativeClip {
    Uint8* samples = nullptr;  // SDL's
    uint32_t bytes = 0;
    std::string file;
    ~NativeClip() {
        if (SdlMixerBackend* open = gOpen.load()) open->Forget(this);
        SDL_free(samples);
    }
};

const NativeClip* NativeOf(const engine::AudioClip& clip) { return static_cast<const NativeClip*>(clip.native); }

// A WAV file decoded into the device's format, converted when it is in another.
bool DecodeWav(const std::string& file, NativeClip& into, std::string& why) {
    SDL_AudioSpec spec{};
    Uint8* buf = nullptr;
    Uint32 len = 0;
    if (!SDL_LoadWAV(file.c_str(), &spec, &buf, &len)) {
        why = SDL_GetError();
        return false;
    }
    SDL_AudioCVT cvt{};
    const int need = SDL_BuildAudioCVT(&cvt, spec.format, spec.channels, spec.freq, kFormat,
                                       Uint8(SdlMixerBackend::kOutputChannels), SdlMixerBackend::kRate);
    if (need < 0) {
        why = SDL_GetError();
        SDL_FreeWAV(buf);
        return false;
    }
    if (need > 0) {
        cvt.len = int(len);
        auto* work = static_cast<Uint8*>(SDL_malloc(size_t(len) * size_t(cvt.len_mult)));
        if (!work) {
            why = "out of memory";
            SDL_FreeWAV(buf);
            return false;
        }
        std::memcpy(work, buf, len);
        SDL_FreeWAV(buf);
        cvt.buf = work;
        if (SDL_ConvertAudio(&cvt) != 0) {
            why = SDL_GetError();
            SDL_free(work);
            return false;
        }
        buf = static_cast<Uint8*>(SDL_realloc(work, size_t(cvt.len_cvt)));
        if (!buf) buf = work;
        len = Uint32(cvt.len_cvt);
    }
    into.samples = buf;
    into.bytes = len & ~1u;
    return true;
}
}  // namespace

// ---------------------------------------------------------------------------------------------
// ChannelMix

ChannelMix::ChannelMix(int count) : channels(static_cast<size_t>(count)) {}

void ChannelMix::Mix(int16_t* out, uint32_t count) {
    std::fill(out, out + count, int16_t{0});
    auto* dst = reinterpret_cast<Uint8*>(out);
    if (stream && !streamPaused) {
        if (read_.size() < count) read_.resize(count);  // the device's buffer size, met at the first
        const uint32_t got = stream->Read(read_.data(), count);
        SDL_MixAudioFormat(dst, reinterpret_cast<const Uint8*>(read_.data()), kFormat, got * 2, streamVolume);
        if (got < count) stream.reset();
    }
    for (Channel& c : channels) {
        if (!c.samples || c.paused) continue;
        uint32_t index = 0;
        while (c.samples && index < count) {
            const uint32_t n = std::min(c.length - c.at, count - index);
            SDL_MixAudioFormat(dst + size_t(index) * 2, reinterpret_cast<const Uint8*>(c.samples + c.at), kFormat,
                               n * 2, c.volume);
            c.at += n;
            index += n;
            if (c.at == c.length) {
                if (c.loop)
                    c.at = 0;
                else
                    c = Channel{0, 0, 0, nullptr, c.volume};  // done: free for the next voice
            }
        }
    }
    if (limiter && outputChannels > 0) limiter->Process(out, count / uint32_t(outputChannels), outputChannels);
}

// ---------------------------------------------------------------------------------------------
// SdlMixerBackend

SdlMixerBackend::SdlMixerBackend() : generation_(kChannels + 1, 0) {
    // 512 frames at 22.05 kHz: the same 23 ms a buffer as 1024 at 44.1 kHz. No change of format is
    // allowed: a device of another rate gets SDL's conversion of the mix, and the clips stay as
    // they are made instead of growing to the device's format.
    SDL_AudioSpec want{};
    want.freq = kRate;
    want.format = kFormat;
    want.channels = kOutputChannels;
    want.samples = 512;
    want.callback = Fill;
    want.userdata = this;
    SDL_AudioSpec have{};
    if (SDL_WasInit(SDL_INIT_AUDIO) == 0) {
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            engine::Debug::LogWarning(std::string("[Audio] no sound: ") + SDL_GetError());
            return;
        }
        startedAudio_ = true;
    }
    if (gOpen.load()) {
        engine::Debug::LogWarning("[Audio] no sound: the audio device is taken");
        return;
    }
    device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (device_ == 0) {
        engine::Debug::LogWarning(std::string("[Audio] no sound: ") + SDL_GetError());
        return;
    }
    mix_.limiter = &limiter_;
    mix_.outputChannels = kOutputChannels;
    gOpen = this;
    SDL_PauseAudioDevice(device_, 0);
}

SdlMixerBackend::~SdlMixerBackend() {
    if (device_) {
        SDL_CloseAudioDevice(device_);  // waits for the callback: nothing mixes after this
        gOpen = nullptr;
    }
    if (startedAudio_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void SdlMixerBackend::Fill(void* self, uint8_t* stream, int len) {
    auto* backend = static_cast<SdlMixerBackend*>(self);
    backend->mix_.Mix(reinterpret_cast<int16_t*>(stream), uint32_t(len) / 2);
}

int SdlMixerBackend::MixerVolume(float volume) { return MasterLimiter::ChannelVolume(volume); }

void SdlMixerBackend::InstallClipLoader() {
    if (!ok()) return;  // clips stay missing: sources keep silent
    // Called on the scenes' decoding worker as well as on the main thread: it reads the file and
    // the device's fixed format only.
    engine::Resources::SetClipLoader([](const std::string& file) -> std::shared_ptr<engine::AudioClip> {
        auto native = std::make_unique<NativeClip>();
        std::error_code ec;
        const auto onDisk = std::filesystem::file_size(file, ec);
        if (ec || onDisk <= kStreamBytes) {
            std::string why;
            if (!DecodeWav(file, *native, why)) {
                engine::Debug::LogWarning("[Audio] cannot read " + file + ": " + why);
                return nullptr;
            }
        }
        if (native->samples && native->bytes > kStreamBytes) {  // a small file that decodes big
            SDL_free(native->samples);
            native->samples = nullptr;
        }
        auto clip = std::shared_ptr<engine::AudioClip>(new engine::AudioClip, [](engine::AudioClip* c) {
            delete static_cast<NativeClip*>(c->native);
            delete c;
        });
        if (native->samples)
            clip->length = float(native->bytes) / float(kRate * kOutputChannels * 2);
        else
            native->file = file;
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
    if (!ok() || !native) return 0;
    if (!native->samples) return PlayStream(clip, volume, loop);
    if (native->bytes < 2) return 0;
    SDL_LockAudioDevice(device_);
    int ch = 0;
    while (ch < kChannels && mix_.channels[static_cast<size_t>(ch)].samples) ++ch;
    if (ch < kChannels) {  // every channel busy: the sound is dropped
        // the volume is set with the voice, so no buffer mixes it at its channel's last voice's
        mix_.channels[static_cast<size_t>(ch)] = {reinterpret_cast<const int16_t*>(native->samples), native->bytes / 2,
                                                  0, native, MixerVolume(volume), loop, false};
    }
    SDL_UnlockAudioDevice(device_);
    if (ch >= kChannels) return 0;
    const uint32_t gen = ++generation_[static_cast<size_t>(ch)];
    return (static_cast<Voice>(gen) << 16) | static_cast<Voice>(ch + 1);
}

// The stream plays on the one music channel: a second stream takes it over, and the voice of the
// first then reads as over.
engine::AudioBackend::Voice SdlMixerBackend::PlayStream(const engine::AudioClip& clip, float volume, bool loop) {
    const NativeClip* native = NativeOf(clip);
    if (native->file.empty()) return 0;  // said once already
    std::string why;
    std::unique_ptr<ChannelMix::Stream> stream = OpenWavStream(native->file, loop, why);
    if (!stream) {
        engine::Debug::LogWarning("[Audio] cannot stream " + native->file + ": " + why);
        const_cast<NativeClip*>(native)->file.clear();
        return 0;
    }
    SDL_LockAudioDevice(device_);
    stream.swap(mix_.stream);
    mix_.streamVolume = MixerVolume(volume);
    mix_.streamPaused = false;
    streamOwner_ = native;
    SDL_UnlockAudioDevice(device_);
    stream.reset();  // the one taken over, closed outside the device's lock
    const uint32_t gen = ++generation_[kChannels];
    return (static_cast<Voice>(gen) << 16) | static_cast<Voice>(kChannels + 1);
}

void SdlMixerBackend::Stop(Voice v) {
    const int ch = ChannelOf(v);
    if (ch < 0) return;
    std::unique_ptr<ChannelMix::Stream> gone;
    SDL_LockAudioDevice(device_);
    if (ch == kChannels)
        gone.swap(mix_.stream);
    else
        mix_.channels[static_cast<size_t>(ch)] = ChannelMix::Channel{};
    SDL_UnlockAudioDevice(device_);
    ++generation_[static_cast<size_t>(ch)];
}

bool SdlMixerBackend::IsPlaying(Voice v) const {
    const int ch = ChannelOf(v);
    if (ch < 0) return false;
    SDL_LockAudioDevice(device_);
    const bool playing = ch == kChannels ? mix_.stream != nullptr : mix_.channels[static_cast<size_t>(ch)].samples != nullptr;
    SDL_UnlockAudioDevice(device_);
    return playing;
}

void SdlMixerBackend::SetVolume(Voice v, float volume) {
    const int ch = ChannelOf(v);
    if (ch < 0) return;
    SDL_LockAudioDevice(device_);
    if (ch == kChannels)
        mix_.streamVolume = MixerVolume(volume);
    else
        mix_.channels[static_cast<size_t>(ch)].volume = MixerVolume(volume);
    SDL_UnlockAudioDevice(device_);
}

void SdlMixerBackend::SetPaused(bool paused) {
    if (!ok()) return;
    SDL_LockAudioDevice(device_);
    for (ChannelMix::Channel& c : mix_.channels) c.paused = paused;
    mix_.streamPaused = paused;
    SDL_UnlockAudioDevice(device_);
}

void SdlMixerBackend::Forget(const void* clip) {
    if (!ok()) return;
    std::unique_ptr<ChannelMix::Stream> gone;
    SDL_LockAudioDevice(device_);
    for (ChannelMix::Channel& c : mix_.channels)
        if (c.owner == clip) c = ChannelMix::Channel{};
    if (streamOwner_ == clip) {
        gone.swap(mix_.stream);
        streamOwner_ = nullptr;
    }
    SDL_UnlockAudioDevice(device_);
}

}  // namespace zvsdl
