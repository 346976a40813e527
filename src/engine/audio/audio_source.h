// Audio sources (clip, volume, loop, play, stop, is-playing, one-shots) and the global listener pause.
//
// A source without a clip, or whose clip is missing, stays silent and reads as not playing.
// Play restarts the clip when it is already playing; disabling or deactivating the source stops
// it; playOnAwake plays it each time it is enabled.
#pragma once

#include <memory>

#include "engine/audio/audio_backend.h"
#include "engine/behaviour.h"
#include "engine/resources.h"

namespace engine {

class AudioSource : public Behaviour {
  public:
    // settings
    std::shared_ptr<AudioClip> clip;
    bool loop = false;
    bool playOnAwake = false;
    float volume() const { return volume_; }
    void SetVolume(float v);  // 0..1, also for a clip that is playing

    // playing
    void Play();
    void Stop();
    bool isPlaying() const;
    // Plays a clip over whatever the source plays, at volume x volumeScale; not reported by isPlaying.
    void PlayOneShot(const std::shared_ptr<AudioClip>& c, float volumeScale = 1);

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

  private:
    float volume_ = 1;
    AudioBackend::Voice voice_ = 0;
};

class AudioListener {
  public:
    static bool pause() { return pause_; }
    static void SetPause(bool paused);  // pauses and resumes every sound (ads)

  private:
    static inline bool pause_ = false;
};

}  // namespace engine
