/*
 * Keeps the settings in static fields and moves them to and from one JSON text in the game's
 * store. Init must run before Save may write, and the initialised flag carries that between them.
 * Listeners hear the current values from Save whether or not anything was written.
 */
#include "profile/settings_manager.h"

#include <optional>
#include <utility>

#include "analytics/analytics_events.h"
#include "engine/log.h"
#include "framework/action_manager.h"
#include "framework/local_storage.h"
#include "framework/local_store_key.h"

namespace Managers {
namespace {
LocalStorage& Store() {
    return LocalStorage::GetLocalStorage(AnalyticsEvents::APP_NAME);
}
}  // namespace

void SettingsManager::Init() {
    const std::optional<std::string> text = Store().GetString(LocalStoreKey::Settings);
    // An empty text counts as nothing stored.
    if (text && !text->empty()) {
        FromJSON(platform::JSONNode::Parse(*text));
    } else {
        LoadDefaults();
    }
    // Set last, so an exception while parsing or reading leaves it false and Save keeps off the
    // stored text.
    initialised = true;
}

void SettingsManager::LoadDefaults() {
    Music = true;
    Sound = true;
    Sensitivity = 0.33f;
}

void SettingsManager::FromJSON(const platform::JSONNode& settings) {
    Sound = settings.GetBool("sound");
    Music = settings.GetBool("music");
    Sensitivity = settings.GetFloat("sensitivity");
}

// The keys must match those FromJSON reads.
std::string SettingsManager::ToJSON() {
    platform::JSONNode js;
    js.Set("sound", Sound);
    js.Set("music", Music);
    js.Set("sensitivity", Sensitivity);
    return js.ToString();
}

void SettingsManager::Save() {
    if (initialised) {
        Store().SetString(LocalStoreKey::Settings, ToJSON());
    } else {
        // Warns once per process, however often Save is called; ResetForTests does not rearm it.
        static bool told = false;
        if (!std::exchange(told, true))
            engine::Debug::LogWarning(
                "SettingsManager: not saved, the stored settings were never read this run");
    }
    ZVActionManager::Audio::MusicSettingChange.Invoke(Music);
    ZVActionManager::Audio::SoundSettingChange.Invoke(Sound);
}

void SettingsManager::ResetForTests() {
    LoadDefaults();
    initialised = false;
}

}  // namespace Managers
