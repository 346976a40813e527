// Test fixtures: recording fakes of the outside services. Each keeps every call, with its
// arguments as given (keys included: this stays in memory), for the test to read back.
//
//   auto analytics = std::make_shared<zvtest::RecordingProductAnalyticsService>();
//   platform::Services::SetProductAnalytics(analytics);  // Services::ResetForTests() after
//   ...
//   EXPECT_EQ(analytics->Names(), (std::vector<std::string>{"Init", "LogEvent"}));
#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/json_dict.h"
#include "platform/services/attribution_service.h"
#include "platform/services/crash_reporting_service.h"
#include "platform/services/link_attribution_service.h"
#include "platform/services/local_notification_service.h"
#include "platform/services/product_analytics_service.h"
#include "platform/services/push_notification_service.h"
#include "platform/services/session_analytics_service.h"
#include "platform/services/social_app_events_service.h"

namespace zvtest {

// One recorded call. When a fake passes no arguments, Record supplies an empty JSON object, so
// args is an object for such calls too and not null.
struct ServiceCall {
    std::string name;
    platform::JsonValue args;  // an object of the call's arguments
};

// Mix-in base that each fake inherits beside its platform interface: the overrides log through the
// protected Record, and the test reads the log through the public part on the same object. The
// mutex member makes fakes non-copyable, so game and test share one instance by pointer.
class CallRecorder {
  public:
    // Returns the live log, not a copy, and takes no lock: read it once the threads that record
    // have finished. A reference to an entry lasts only until the next Record or ClearCalls.
    const std::vector<ServiceCall>& calls() const { return calls_; }
    std::vector<std::string> Names() const;
    size_t Count(const std::string& name) const;
    const ServiceCall* Last(const std::string& name) const;  // null when never called
    // Empties the log alone. State that the fakes hold beside it, such as initialized flags or
    // scheduled notifications, stays, so a test can drop its setup calls and count from there.
    void ClearCalls() { calls_.clear(); }

  protected:
    // Arguments are given as key and value pairs: the fake store's Deliver("gems") logs the name
    // "Deliver" with args {"product": "gems"}.
    void Record(std::string name, platform::JsonValue args = platform::JsonValue::object());
    // A queued task holds a weak_ptr to this and stops when lock() fails, because the fake may be
    // destroyed before the task runs. Nothing else may keep a shared_ptr to it, or the check would
    // still pass after the fake has gone.
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);  // posted reports check it

  private:
    std::mutex mutex_;  // the session service takes events from any thread
    std::vector<ServiceCall> calls_;
};

// Has an input side besides the log: Open plays the player's action, and the handler it is meant
// for comes in through Init, so Init belongs before Open.
class RecordingPushNotificationService : public platform::PushNotificationService, public CallRecorder {
  public:
    void Init(const std::string& appId, OpenedHandler onOpened) override;
    void SetInFocusDisplaying(platform::InFocusDisplaying mode) override;
    bool isInitialized() const override { return initialized_; }

    void Open(const platform::NotificationOpenedResult& result);  // the player opens one

  private:
    OpenedHandler onOpened_;
    bool initialized_ = false;
};

// Keeps the resulting state beside the log: a cancel-all empties scheduled, while the log still
// shows the sends that came before it.
class RecordingLocalNotificationService : public platform::LocalNotificationService, public CallRecorder {
  public:
    struct Scheduled {
        int32_t id;
        platform::LocalNotification notification;
        std::string channel;
    };
    std::vector<platform::NotificationChannel> channels;
    std::vector<Scheduled> scheduled;  // what a cancel-all has not removed

    void RegisterNotificationChannel(const platform::NotificationChannel& channel) override;
    int32_t SendNotification(const platform::LocalNotification& notification,
                             const std::string& channelId) override;
    void CancelAllNotifications() override;

  private:
    int32_t nextId_ = 1;
};

// Has no state of its own. Tests check the arguments through calls() and the order, such as
// SetDevKey before Init, through Names().
class RecordingAttributionService : public platform::AttributionService, public CallRecorder {
  public:
    void SetDevKey(const std::string& devKey) override;
    void SetAppId(const std::string& appId) override;
    void Init(const std::string& devKey, const std::string& callbackObjectName) override;
    void SendRichEvent(const std::string& eventName, const platform::TextMap& values) override;
};

class RecordingLinkAttributionService : public platform::LinkAttributionService, public CallRecorder {
  public:
    void Start() override;
    void SetSocialAppId(const std::string& appId) override;
    void SetSingularLinkHandler(LinkHandler handler) override;
    void SetDeferredDeepLinkHandler(DeferredDeepLinkHandler handler) override;
    void RegisterDeviceTokenForUninstall(const std::string& pushToken) override;
    void Event(const std::string& name) override;
    void EventWithArgs(const std::string& name, const std::vector<platform::JsonValue>& args) override;
    void EventWithMap(const std::string& name, const platform::JsonDict& args) override;
    void CustomRevenue(const platform::Revenue& revenue) override;
    void SetCustomUserId(const std::string& userId) override;

    void ResolveLink(const platform::LinkParams& params);  // the handler is called, when set
    void ResolveDeferredDeepLink(const std::string& link);

  private:
    // Both handlers start empty. Calling an empty std::function throws std::bad_function_call, so
    // a resolve has to test its handler first.
    LinkHandler onLink_;
    DeferredDeepLinkHandler onDeferred_;
};

class RecordingProductAnalyticsService : public platform::ProductAnalyticsService, public CallRecorder {
  public:
    void Init(const std::string& apiKey) override;
    void SetUserProperties(const platform::JsonDict& properties) override;
    void LogEvent(const std::string& eventName, const platform::JsonDict& properties) override;
    void StartSession() override;
    void EndSession() override;
    void SetUserId(const std::string& userId) override;
};

// Init completes in the next frame's queue step, or only on CompleteInit when autoComplete is off.
class RecordingSocialAppEventsService : public platform::SocialAppEventsService, public CallRecorder {
  public:
    // Turn it off before Init to hold the game in the state between asking for the client and
    // having it, then end that state with CompleteInit.
    bool autoComplete = true;

    bool IsInitialized() const override { return initialized_; }
    void Init(std::function<void()> onInitComplete) override;
    void LogAppEvent(const std::string& eventName) override;
    void LogPurchase(double amount, const std::string& currency,
                     const platform::JsonDict& parameters) override;

    void CompleteInit();  // the client becomes ready and the held callback runs

  private:
    std::function<void()> pending_;
    bool initialized_ = false;
};

// Events may come from several threads, so the place of one thread's event among another's in
// Names() is not fixed; compare counts or single entries there.
class RecordingSessionAnalyticsService : public platform::SessionAnalyticsService, public CallRecorder {
  public:
    void StartSession(const std::string& apiKey) override;
    void EndSession() override;
    void SetLogEnabled(bool enabled) override;
    void SetReportLocation(bool report) override;
    void LogEvent(const std::string& eventName, const platform::TextMap& parameters) override;
    void SetUserId(const std::string& userId) override;
};

// The dependency check answers `answer` in the next frame's queue step.
class RecordingCrashReportingService : public platform::CrashReportingService, public CallRecorder {
  public:
    // Set it before the check is requested. The default lets startup go on as on a healthy device;
    // another value drives the game's path for missing dependencies.
    platform::DependencyStatus answer = platform::DependencyStatus::Available;

    void SetLogLevel(platform::CrashLogLevel level) override;
    void CheckAndFixDependenciesAsync(DependencyCallback callback) override;
    void UseDefaultInstance() override;
    bool isReporting() const override { return reporting_; }

  private:
    bool reporting_ = false;
};

}  // namespace zvtest
