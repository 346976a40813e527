// The run's sound player. For now it keeps the registry of named loops (a key whose loop plays is
// not started again) and notes each one-shot; clips, sources and volumes come with the audio.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "engine/behaviour.h"

class AudioManager : public engine::Behaviour {
  public:
    static AudioManager* Instance() { return instance_; }

    void Awake() override;
    void OnDestroy() override;

    void PlaySFX(const std::string& id);
    void PlaySFX(const std::vector<std::string>& ids);  // one drawn uniformly; nothing for none
    void PlayLoop(const std::string& id, const std::string& key);
    void PlayLoop(const std::vector<std::string>& ids, const std::string& key);
    void StopLoop(const std::string& key);
    bool IsLooping(const std::string& key) const { return loopingSounds.count(key) > 0; }

    std::map<std::string, std::string> loopingSounds;  // loop key -> the sound id it plays

  private:
    static inline AudioManager* instance_ = nullptr;
};
