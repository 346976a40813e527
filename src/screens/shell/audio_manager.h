// The game's sound player: one-shot effects and keyed loops by sound id of the audio table, on fixed
// pools of sources from the scene, and the level of the scene's background music under the settings.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/behaviour.h"

struct AudioConfig;
namespace engine {
class AudioSource;
class GameObject;
struct AudioClip;
}  // namespace engine

class AudioManager : public engine::Behaviour {
  public:
    static constexpr float MUSIC_DEFAULT_VOLUME = 0.5f;
    static constexpr float SOUND_DEFAULT_VOLUME = 1.0f;
    static constexpr int kLoopSources = 8;  // pool sizes of Build
    static constexpr int kSfxSources = 8;
    static constexpr const char* kRunMusic = "resources/Audio/Music/Race_01";

    static AudioManager* Instance() { return instance_; }

    // Creates "AudioManager" with its pools; the music source plays the clip by itself when one is
    // named (the menu plays its own music and names none).
    static AudioManager* Build(const std::string& musicClip);

    // ---- scene data
    engine::AudioSource* BGSource = nullptr;        // background music; may be none
    std::vector<engine::AudioSource*> loopSources;  // set to loop
    std::vector<engine::AudioSource*> sfxSources;   // one-shot effects

    // ---- state
    std::unordered_map<std::string, std::shared_ptr<AudioConfig>> audioData;  // sound id -> config
    // The clip cache, by sound id. A run's set-up makes an entry for every sound of the table, so a
    // sound's first play in the run adds none; its clip is loaded on that first play, once per run.
    struct CachedClip {
        std::string path;  // the clip's resource path: its file name without the extension
        std::shared_ptr<engine::AudioClip> clip;
        bool loaded = false;  // a missing clip stays none, and is not looked for again
    };
    std::unordered_map<std::string, CachedClip> loadedAudioClips;
    std::map<std::string, engine::AudioSource*> loopingSounds;  // loop key -> the source that plays it

    // ---- lifecycle
    void Awake() override;     // publishes itself and takes the audio table
    void OnEnable() override;  // subscribes, then applies the current settings
    void OnDisable() override;
    void OnDestroy() override;

    // ---- playing
    void PlaySFX(const std::string& id);
    void PlaySFX(const std::vector<std::string>& ids);             // one drawn uniformly; nothing for none
    void PlayLoop(const std::string& id, const std::string& key);  // a key whose loop plays is left alone
    void PlayLoop(const std::vector<std::string>& ids, const std::string& key);
    void StopLoop(const std::string& key);  // the key stays registered
    // A loop was started under the key and has not been stopped since (also when it plays silence).
    bool IsLooping(const std::string& key) const {
        const auto it = running_.find(key);
        return it != running_.end() && it->second;
    }

    // ---- hub handlers
    void Init();                       // each run's set-up: the table again, empty cache and registry
    void OnGameOver(double duration);  // every loop stops
    void OnSoundSettingChange(bool state);
    void OnMusicSettingChange(bool state);

    // ---- steps
    std::shared_ptr<engine::AudioClip> GetAudioClip(const AudioConfig& c);
    // Loads the clips of sounds a run may play before it plays them; an unknown id is left for
    // its play to report.
    void WarmClips(const std::vector<std::string>& ids);
    void WarmClip(const std::string& id);
    void PlayOnSFXSource(const std::shared_ptr<engine::AudioClip>& clip, float volume);
    void PlayOnLoopSource(const std::shared_ptr<engine::AudioClip>& clip, float volume,
                          const std::string& id);
    void StopOnAudioSource(const std::string& id);

  private:
    void OnPlaySFXEvent(const std::string& id) { PlaySFX(id); }
    const AudioConfig* Find(const std::string& id);  // logs a missing id
    void TakeAudioTable();
    void StopAllLoops();

    std::map<std::string, bool> running_;  // keys met, true while started and not stopped
    static inline AudioManager* instance_ = nullptr;
};
