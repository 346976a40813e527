/*
 * Passes tracked events to an observer, if set, and nothing else.
 */
#include "analytics/analytic_utils.h"

void AnalyticUtils::Init(const std::string&) {}

void AnalyticUtils::TrackEvent(const std::string& eventName, const Parameters& eventParams) {
    if (observer_) observer_(eventName, eventParams);
}
