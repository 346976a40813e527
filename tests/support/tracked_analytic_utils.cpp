/*
 * Keeps one list for the whole process: Install empties it and sets an observer that appends each
 * event, and Tracked returns the list itself, not a copy.
 */
#include "support/tracked_analytic_utils.h"

namespace zvtest {
namespace {
std::vector<TrackedAnalyticUtils::TrackedEvent>& Record() {
    static std::vector<TrackedAnalyticUtils::TrackedEvent> record;
    return record;
}
}  // namespace

void TrackedAnalyticUtils::Install() {
    Record().clear();
    AnalyticUtils::SetObserverForTests(
        [](const std::string& name, const AnalyticUtils::Parameters& parameters) {
            Record().push_back({name, parameters});
        });
}

const std::vector<TrackedAnalyticUtils::TrackedEvent>& TrackedAnalyticUtils::Tracked() {
    return Record();
}

}  // namespace zvtest
