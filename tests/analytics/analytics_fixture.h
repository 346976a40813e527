// Test fixture for analytics: the shipped documents, recording services behind the three providers,
// a spy provider for what the pipeline hands over, and a way to start the next process on the same
// stores.
#pragma once

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "analytics/analytics_providers.h"
#include "platform/json_dict.h"
#include "support/fake_services.h"
#include "support/profile_fixture.h"

class AnalyticsEvents;

namespace zvtest {

// Records every delivery as the pipeline makes it; can be told to fail.
class SpyProvider : public IAnalyticsProvider {
  public:
    struct Call {
        std::string name;
        bool revenue;
        std::string token;
        platform::JsonValue params;  // null when none were handed over
        platform::JsonValue user;
    };

    explicit SpyProvider(std::string type, std::vector<std::string>* order = nullptr)
        : type_(std::move(type)), order_(order) {}

    std::string ProviderName() const override { return type_; }
    void Init() override {
        ++inits;
        if (failInit) throw std::runtime_error("spy could not start");
    }
    void LogEvent(const std::string& eventName, bool isRevenue, const std::string& eventToken,
                  const AnalyticsParams* evntParams, const AnalyticsParams* userParams) override {
        if (order_) order_->push_back(type_ + ":" + eventName);
        calls.push_back({eventName, isRevenue, eventToken, evntParams ? *evntParams : platform::JsonValue(),
                         userParams ? *userParams : platform::JsonValue()});
        if (failLog) throw std::runtime_error("spy failed on " + eventName);
    }

    std::vector<Call> calls;
    int inits = 0;
    bool failInit = false, failLog = false;

  private:
    std::string type_;
    std::vector<std::string>* order_;
};

class AnalyticsFixture : public ProfileFixture {
  protected:
    void SetUp() override;
    void TearDown() override;

    // The boot's start of the tracker, with the game's product.
    static void StartTracking();
    // Both games' analytics started as the boot starts them (the platform's, then the game's);
    // the game's facade.
    static AnalyticsEvents* StartBothGames();
    // The engine and every static go, the stores stay on disk, the clock moves on; services anew.
    void NewProcess(double secondsLater);
    // A copy of a document under the cache folder, where the lookup finds it before the built-in one.
    void WriteCachedDocument(const std::string& resourcePath, const std::string& text) const;
    void InstallServices();

    // What reached each service: "event/app_code" (app_code only when the event carried one).
    std::vector<std::string> AmplitudeEvents() const;
    platform::JsonValue AmplitudeProps(
        const std::string& name) const;             // of the last such event; null if none
    std::vector<std::string> SocialEvents() const;  // app events by name
    std::vector<std::string> LinkEvents() const;    // events by name, with or without a map

    std::shared_ptr<RecordingProductAnalyticsService> amplitude;
    std::shared_ptr<RecordingSocialAppEventsService> social;
    std::shared_ptr<RecordingLinkAttributionService> link;
};

}  // namespace zvtest
