// Test fixture: records what the upload entry points hand to AnalyticUtils::TrackEvent, which
// itself reaches no provider.
#pragma once

#include <string>
#include <vector>

#include "analytics/analytic_utils.h"

namespace zvtest {

class TrackedAnalyticUtils {
  public:
    struct TrackedEvent {
        std::string name;
        AnalyticUtils::Parameters parameters;
    };

    static void Install();  // an empty record, filled from now on
    static const std::vector<TrackedEvent>& Tracked();
};

}  // namespace zvtest
