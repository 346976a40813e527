// The game's tunable constants.
#pragma once

#include <cstdint>

#include "zv_settings.h"

class GameConfig {
public:
    // off: the daily reward is never claimable; a switch so the feature can be tried in tests
    static inline bool IsDailyRewardActive = false;
    static constexpr bool ShowLevelUpChest = false;

    // new profile and key regeneration
    static constexpr int32_t INITIAL_COINS = 100;
    static constexpr int32_t INITIAL_GEMS = 5;
    static constexpr int32_t INITIAL_KEYS = 6;
    static constexpr int32_t MAX_KEYS_TO_DISPLAY = 6;  // regeneration stops here; level-up refill target
    static constexpr int32_t KEY_REGEN_DELAY = 900;    // seconds per regenerated key

    // outside services (account keys are settings)
    static constexpr const char* APPS_FLYER_DEV_KEY = zv::settings::kAppsFlyerDevKey;
    static constexpr const char* APPS_FLYER_APP_ID = "com.zelvana.play";
    static constexpr const char* APP_NAME = "Zelvana";
    static constexpr const char* GCMSenderId = zv::settings::kGcmSenderId;
};
