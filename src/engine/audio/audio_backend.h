// The sound output the audio sources play through: SDL's audio device on the desktop, a recorder in tests,
// none (silence) when nothing is installed.
#pragma once

#include <cstdint>

namespace engine {

struct AudioClip;

class AudioBackend {
  public:
    using Voice = uint64_t;  // 0: none
    virtual ~AudioBackend() = default;

    // Starts the clip; 0 when it could not be played (the source then stays silent).
    virtual Voice Play(const AudioClip& clip, float volume, bool loop) = 0;
    virtual void Stop(Voice v) = 0;
    virtual bool IsPlaying(Voice v) const = 0;  // a paused voice still counts as playing
    virtual void SetVolume(Voice v, float volume) = 0;
    virtual void SetPaused(bool paused) = 0;  // every voice
};

// The installed backend; none by default.
class Audio {
  public:
    static AudioBackend* backend() { return backend_; }
    static void SetBackend(AudioBackend* b) { backend_ = b; }

  private:
    static inline AudioBackend* backend_ = nullptr;
};

}  // namespace engine
