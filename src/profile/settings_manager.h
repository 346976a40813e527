// The user settings (sound, music, touch sensitivity), stored under "kestrel-settings-data".
#pragma once

#include <string>

#include "platform/json_node.h"

namespace Managers {

class SettingsManager {
public:
    static void Init();          // the stored settings, or the defaults when none are stored
    static void LoadDefaults();  // music on, sound on, sensitivity 0.33
    static void FromJSON(const platform::JSONNode& settings);  // a missing field reads false or 0
    static std::string ToJSON();
    // Stores the settings, then raises Audio::MusicSettingChange and then Audio::SoundSettingChange.
    // Until Init has read the stored settings only the events are raised: a start whose load ended
    // early must not write its defaults over them.
    static void Save();

    static void ResetForTests();

    static inline bool Music = true;
    static inline bool Sound = true;
    static inline float Sensitivity = 0.33f;  // 0 to 1, the steering blend
    static inline bool initialised = false;   // Init has read the stored settings (or found none)
};

}  // namespace Managers
