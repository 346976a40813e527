// The analytics tracker: starts tracking per product and records each product's launch.
#pragma once

#include <functional>
#include <string>

#include "analytics/analytics_events.h"

class GameAnalyticsEventTracker {
public:
    using ParameterConverter = std::function<AnalyticsEvents::ParameterValue(const std::string&, const std::string&)>;

    // (Re)starts tracking for the platform product and, when the app code differs from the
    // platform's, for the given product too.
    static void StartTracking(const std::string& productName, const std::string& appCode, ParameterConverter converter);

    static int launchesRecorded() { return launches_; }
    static void ResetForTests() { launches_ = 0; }

private:
    static inline int launches_ = 0;
    static inline ParameterConverter converter_;
};
