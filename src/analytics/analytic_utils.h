// The analytics tracking hook the upload entry points hand their events to: it takes them and does
// nothing with them, but keeps what it was handed so tests can read it.
#pragma once

#include <map>
#include <string>
#include <utility>
#include <vector>

class AnalyticUtils {
  public:
    using Parameters = std::map<std::string, std::string>;
    struct TrackedEvent {
        std::string name;
        Parameters parameters;
    };

    static void TrackEvent(const std::string& eventName, const Parameters& parameters) {
        tracked_.push_back({eventName, parameters});
    }
    static const std::vector<TrackedEvent>& Tracked() { return tracked_; }
    static void ResetForTests() { tracked_.clear(); }

  private:
    static inline std::vector<TrackedEvent> tracked_;
};
