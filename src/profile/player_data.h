// The player profile (static holder); initialised from the local store by the configuration load.
//
// Only what the backend client needs is here so far: the profile document, its level, the stored
// nickname and the whole-profile save and load. The profile's own work completes it (staging load
// with full validation, vehicle, part and drone states, wallet).
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/json_dict.h"

class PlayerData {
  public:
    // Loads the profile from the game store, or starts a new one.
    static void Init();
    static bool initialised() { return initialised_; }

    // the backend's view of the profile
    static int32_t CurrentPlayerLevel();  // "l"; 1 on a new profile
    static bool IsRegistered();           // a non-empty nickname is stored
    static std::string Nickname();        // "PlayerNickname" of the game store, "" when absent
    static void SetNickname(const std::string& nickname);
    static void Save();  // the whole profile as one JSON text under "kestrel-player-data"
    static std::optional<platform::JsonDict> ToDictionary();  // none when the saved profile does not parse
    // Replaces the profile with the document when it passes the checks; false leaves it untouched.
    static bool FromJSON(const platform::JsonDict& document);

    static void ResetForTests();

  private:
    static platform::JsonDict NewProfile();

    static inline bool initialised_ = false;
    static inline platform::JsonDict data_;  // the profile document; null until first used
};
