// The analytics hooks of the splash screen and the upload entry points: Init takes the device
// identifier and TrackEvent the entry points' own event names; neither reaches a provider.
#pragma once

#include <functional>
#include <map>
#include <string>

class AnalyticUtils {
  public:
    using Parameters = std::map<std::string, std::string>;

    static void Init(const std::string& userId);
    static void TrackEvent(const std::string& eventName, const Parameters& eventParams);

    // test seam: sees what TrackEvent is handed (tests/support records it)
    using Observer = std::function<void(const std::string& eventName, const Parameters& eventParams)>;
    static void SetObserverForTests(Observer observer) { observer_ = std::move(observer); }
    static void ResetForTests() { observer_ = nullptr; }

  private:
    static inline Observer observer_;
};
