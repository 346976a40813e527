/*
 * Keeps a map of running loops by key and logs the sounds it starts; the list overloads draw one
 * id and pass it to the single-id form.
 */
#include "screens/audio_manager.h"

#include "engine/random.h"
#include "framework/utils.h"

void AudioManager::Awake() {
    instance_ = this;
}

void AudioManager::OnDestroy() {
    // A newer manager may have taken the slot already, so only its holder clears it.
    if (instance_ == this) instance_ = nullptr;
}

void AudioManager::PlaySFX(const std::string& id) {
    Utils::Log("[AudioManager] sfx " + id);
}

void AudioManager::PlaySFX(const std::vector<std::string>& ids) {
    if (ids.empty()) return;
    // The range's upper end is exclusive: three ids draw index 0, 1 or 2.
    PlaySFX(ids[static_cast<size_t>(engine::Random::Range(0, static_cast<int32_t>(ids.size())))]);
}

void AudioManager::PlayLoop(const std::string& id, const std::string& key) {
    if (loopingSounds.count(key)) return;  // still playing: not restarted
    loopingSounds[key] = id;
    Utils::Log("[AudioManager] loop " + id + " as " + key);
}

void AudioManager::PlayLoop(const std::vector<std::string>& ids, const std::string& key) {
    if (ids.empty()) return;
    PlayLoop(ids[static_cast<size_t>(engine::Random::Range(0, static_cast<int32_t>(ids.size())))], key);
}

void AudioManager::StopLoop(const std::string& key) {
    loopingSounds.erase(key);
}
