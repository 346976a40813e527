#include "analytics/game_analytics_event_tracker.h"

#include "framework/hv_constants.h"
#include "framework/utils.h"

void GameAnalyticsEventTracker::StartTracking(const std::string& productName, const std::string& appCode,
                                              ParameterConverter converter) {
    ++launches_;
    Utils::Log("[GameAnalyticsEventTracker] tracking " + std::string(HVConstants::PlatformAppName));
    if (appCode != HVConstants::AppCode) {
        converter_ = std::move(converter);
        ++launches_;
        Utils::Log("[GameAnalyticsEventTracker] tracking " + productName);
    }
}
