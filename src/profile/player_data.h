// The player profile (static holder); initialised from the local store by the configuration load.
#pragma once

class PlayerData {
public:
    // Loads the profile from the game store, or starts a new one.
    static void Init();
    static bool initialised() { return initialised_; }
    static void ResetForTests() { initialised_ = false; }

private:
    static inline bool initialised_ = false;
};
