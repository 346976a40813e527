// What the profile's own source files share: the game store, the numbered ids and the loaded
// configuration. Not for use outside src/profile/player_data*.cpp.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>

#include "analytics/analytics_events.h"
#include "config/data_manager.h"
#include "framework/local_storage.h"

namespace player_data_detail {

inline LocalStorage& Store() {
    return LocalStorage::GetLocalStorage(AnalyticsEvents::APP_NAME);
}

inline std::string Numbered(char prefix, int32_t n) {
    return std::string(1, prefix) + std::to_string(n);
}

inline DataManager& Config() {
    DataManager* dm = DataManager::Instance();
    if (!dm) throw std::runtime_error("the configuration is not loaded");
    return *dm;
}

}  // namespace player_data_detail
