/*
 * Plays one-shot effects and keyed loops on fixed pools of sources, and applies the sound and
 * music settings to them. A play request looks its id up in the audio table, takes the clip from a
 * cache that loads it on first use, and gives it to the first idle source of the matching pool.
 * Between OnEnable and OnDisable, hub events refresh the table and cache, stop the loops or change
 * the levels. Two maps share the loop keys: one holds the source, the other whether the loop still
 * counts as running.
 */
#include "screens/shell/audio_manager.h"

#include "config/data_manager.h"
#include "config/pickup_configs.h"
#include "engine/art_names.h"
#include "engine/audio/audio_source.h"
#include "engine/game_object.h"
#include "engine/log.h"
#include "engine/random.h"
#include "engine/resources.h"
#include "framework/action_manager.h"
#include "framework/util.h"
#include "framework/utils.h"
#include "profile/settings_manager.h"

namespace {
const engine::ArtUse kRunMusicArt(engine::ArtKind::Clip, "", {AudioManager::kRunMusic}, __FILE__);
// The list must not be empty; both callers return early on an empty one. The index relies on Range
// leaving out its upper bound, so three ids give 0, 1 or 2.
template <class T>
const T& Pick(const std::vector<T>& list) {
    return list[static_cast<size_t>(engine::Random::Range(0, static_cast<int32_t>(list.size())))];
}
}  // namespace

AudioManager* AudioManager::Build(const std::string& musicClip) {
    auto* go = engine::GameObject::Create("AudioManager");
    go->SetActive(false);  // wakes once its pools are set
    auto* audio = go->AddComponent<AudioManager>();
    if (!musicClip.empty()) {
        audio->BGSource = go->AddComponent<engine::AudioSource>();
        audio->BGSource->loop = true;
        audio->BGSource->playOnAwake = true;
        audio->BGSource->clip = engine::Resources::LoadClip(musicClip);
    }
    for (int i = 0; i < kLoopSources; ++i) {
        auto* s = go->AddComponent<engine::AudioSource>();
        s->loop = true;
        audio->loopSources.push_back(s);
    }
    for (int i = 0; i < kSfxSources; ++i)
        audio->sfxSources.push_back(go->AddComponent<engine::AudioSource>());
    // OnEnable applies the current settings to the pools and the music source, so they have to
    // exist before this.
    go->SetActive(true);
    return audio;
}

// ---- lifecycle

void AudioManager::Awake() {
    instance_ = this;
    // Some sounds come before any run is set up (the menus, a finished goal): take the table now.
    TakeAudioTable();
}

void AudioManager::OnEnable() {
    using G = ZVActionManager::Game;
    using A = ZVActionManager::Audio;
    G::GameInitialized.Add(this, &AudioManager::Init);
    A::PlaySFX.Add(this, &AudioManager::OnPlaySFXEvent);
    G::AvatarDead.Add(this, &AudioManager::OnGameOver);
    A::SoundSettingChange.Add(this, &AudioManager::OnSoundSettingChange);
    A::MusicSettingChange.Add(this, &AudioManager::OnMusicSettingChange);
    // Called by hand so the levels match the stored settings without waiting for a change event.
    OnSoundSettingChange(Managers::SettingsManager::Sound);
    OnMusicSettingChange(Managers::SettingsManager::Music);
}

void AudioManager::OnDisable() {
    using G = ZVActionManager::Game;
    using A = ZVActionManager::Audio;
    G::GameInitialized.Remove(this, &AudioManager::Init);
    A::PlaySFX.Remove(this, &AudioManager::OnPlaySFXEvent);
    G::AvatarDead.Remove(this, &AudioManager::OnGameOver);
    A::SoundSettingChange.Remove(this, &AudioManager::OnSoundSettingChange);
    A::MusicSettingChange.Remove(this, &AudioManager::OnMusicSettingChange);
}

void AudioManager::OnDestroy() {
    // A later manager may have put itself here in its Awake; only the current one clears the
    // pointer.
    if (instance_ == this) instance_ = nullptr;
}

void AudioManager::TakeAudioTable() {
    // With no DataManager yet the old table stays; Find and WarmClip try again for as long as it
    // is empty.
    if (const DataManager* data = DataManager::Instance()) audioData = data->GetAudioData();
}

// ---- hub handlers

void AudioManager::Init() {
    TakeAudioTable();
    loadedAudioClips.clear();
    loadedAudioClips.reserve(audioData.size());
    // Only the paths are filled in here. Entries without a config get no slot, and Find turns
    // their ids away as well.
    for (const auto& [id, config] : audioData)
        if (config) loadedAudioClips[id].path = Kestrel::Util::StripExtensions(config->filename);
    loopingSounds.clear();
    running_.clear();
}

void AudioManager::OnGameOver(double /*duration*/) {
    StopAllLoops();
}

void AudioManager::StopAllLoops() {
    for (engine::AudioSource* s : loopSources)
        if (s) s->Stop();
    // Unlike StopLoop this forgets the keys too, so IsLooping is false for each of them
    // afterwards.
    loopingSounds.clear();
    running_.clear();
}

void AudioManager::OnSoundSettingChange(bool state) {
    if (state) {
        // Every source back to full volume, not to the configured ones.
        for (engine::AudioSource* s : loopSources)
            if (s) s->SetVolume(SOUND_DEFAULT_VOLUME);
        for (engine::AudioSource* s : sfxSources)
            if (s) s->SetVolume(SOUND_DEFAULT_VOLUME);
        return;
    }
    // Loops are stopped, not muted: switching sound back on does not bring them back, and their
    // owners have to call PlayLoop again.
    StopAllLoops();
    for (engine::AudioSource* s : sfxSources)
        if (s) s->Stop();
}

void AudioManager::OnMusicSettingChange(bool state) {
    // Music is muted by volume and keeps playing, so switching it on again does not restart the
    // track.
    if (BGSource) BGSource->SetVolume(state ? MUSIC_DEFAULT_VOLUME : 0);
}

// ---- playing

const AudioConfig* AudioManager::Find(const std::string& id) {
    if (audioData.empty()) TakeAudioTable();  // made before the configuration was loaded
    auto it = audioData.find(id);
    if (it == audioData.end() || !it->second) {
        engine::Debug::LogWarning("[AudioManager] no sound '" + id + "' in the audio table");
        return nullptr;
    }
    // The table keeps ownership; the pointer is good only until TakeAudioTable replaces the map.
    return it->second.get();
}

void AudioManager::PlaySFX(const std::string& id) {
    if (Utils::IsLogEnabled) Utils::Log("[AudioManager] sfx " + id);  // made only when it is kept
    const AudioConfig* c = Find(id);
    if (!c) return;
    PlayOnSFXSource(GetAudioClip(*c), c->volume);
}

void AudioManager::PlaySFX(const std::vector<std::string>& ids) {
    if (ids.empty()) return;
    PlaySFX(Pick(ids));
}

void AudioManager::PlayLoop(const std::string& id, const std::string& key) {
    const AudioConfig* c = Find(id);
    if (!c) return;
    PlayOnLoopSource(GetAudioClip(*c), c->volume, key);
}

void AudioManager::PlayLoop(const std::vector<std::string>& ids, const std::string& key) {
    if (ids.empty()) return;
    // The drawn ids share one key, so StopLoop and IsLooping work without knowing which sound was
    // picked.
    PlayLoop(Pick(ids), key);
}

void AudioManager::StopLoop(const std::string& key) {
    StopOnAudioSource(key);
}

// ---- steps

std::shared_ptr<engine::AudioClip> AudioManager::GetAudioClip(const AudioConfig& c) {
    auto it = loadedAudioClips.find(c.id);
    if (it == loadedAudioClips.end())  // a sound played before the first run's set-up
        it = loadedAudioClips.emplace(c.id, CachedClip{Kestrel::Util::StripExtensions(c.filename), nullptr, false}).first;
    CachedClip& slot = it->second;
    if (!slot.loaded) {
        slot.clip = engine::Resources::LoadClip(slot.path);  // a missing clip plays silence
        slot.loaded = true;
    }
    return slot.clip;
}

// Has to run after Init, which empties the cache and would throw the warmed clips away.
void AudioManager::WarmClips(const std::vector<std::string>& ids) {
    for (const std::string& id : ids) WarmClip(id);
}

void AudioManager::WarmClip(const std::string& id) {
    if (audioData.empty()) TakeAudioTable();
    // Reads the table directly, since Find would log an unknown id here.
    auto it = audioData.find(id);
    if (it != audioData.end() && it->second) GetAudioClip(*it->second);
}

void AudioManager::PlayOnSFXSource(const std::shared_ptr<engine::AudioClip>& clip, float volume) {
    // With the 8 sources of Build, a ninth effect that overlaps eight playing ones finds no idle
    // source.
    for (engine::AudioSource* s : sfxSources) {
        if (!s || s->isPlaying()) continue;
        // The volume is set on every play because the source still has the level of its last
        // effect. With sound off the effect runs at 0 and still occupies its source.
        s->SetVolume(Managers::SettingsManager::Sound ? volume : 0);
        s->clip = clip;
        s->Play();
        return;
    }
    // every one-shot source busy: the effect is dropped
}

void AudioManager::PlayOnLoopSource(const std::shared_ptr<engine::AudioClip>& clip, float volume,
                                    const std::string& id) {
    // The idle source is looked for before the key is touched, so when all are busy the key's
    // registration and IsLooping stay as they were.
    engine::AudioSource* free = nullptr;
    for (engine::AudioSource* s : loopSources)
        if (s && !s->isPlaying()) {
            free = s;
            break;
        }
    if (!free) return;
    auto it = loopingSounds.find(id);
    if (it != loopingSounds.end() && it->second && it->second->isPlaying()) return;  // never doubled
    loopingSounds[id] = free;
    running_[id] = true;  // a key met before keeps its entry: no allocation
    // With sound off the loop still starts, at 0; switching sound on then makes it audible, at the
    // default volume and not at this one.
    free->SetVolume(Managers::SettingsManager::Sound ? volume : 0);
    free->clip = clip;
    free->Play();
}

void AudioManager::StopOnAudioSource(const std::string& id) {
    auto it = loopingSounds.find(id);
    if (it == loopingSounds.end()) return;
    if (it->second) it->second->Stop();
    // IsLooping reads this mark and not the source, so it has to be cleared together with the
    // stop.
    if (auto r = running_.find(id); r != running_.end()) r->second = false;
}
