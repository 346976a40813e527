// Test audio backend: records every call and keeps voices playing for their clip's length of
// real engine time (loops until stopped). Installs itself while it lives.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/audio_backend.h"
#include "engine/resources.h"

namespace zvtest {

class RecordingAudioBackend : public engine::AudioBackend {
  public:
    RecordingAudioBackend();
    ~RecordingAudioBackend() override;

    struct Call {
        std::string what;  // "play", "stop", "volume", "pause", "resume"
        std::string clip;
        float volume = 0;
        bool loop = false;
        Voice voice = 0;
    };
    std::vector<Call> calls;
    int Count(const std::string& what, const std::string& clip = "") const;

    // A clip the backend can play (no file behind it).
    static std::shared_ptr<engine::AudioClip> MakeClip(const std::string& path, float length);

    Voice Play(const engine::AudioClip& clip, float volume, bool loop) override;
    void Stop(Voice v) override;
    bool IsPlaying(Voice v) const override;
    void SetVolume(Voice v, float volume) override;
    void SetPaused(bool paused) override;
    bool paused() const { return paused_; }

  private:
    struct VoiceState {
        std::string clip;
        double start = 0;
        float length = 0;
        bool loop = false;
        bool stopped = false;
    };
    std::map<Voice, VoiceState> voices_;
    Voice next_ = 0;
    bool paused_ = false;
    engine::AudioBackend* previous_ = nullptr;
};

}  // namespace zvtest
