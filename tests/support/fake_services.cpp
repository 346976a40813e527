#include "support/fake_services.h"

#include "engine/main_thread_queue.h"

namespace zvtest {

using platform::JsonValue;

// CallRecorder

std::vector<std::string> CallRecorder::Names() const {
    // Names come out in call order with repeats kept, so a test can compare whole sequences.
    std::vector<std::string> out;
    for (const auto& c : calls_) out.push_back(c.name);
    return out;
}

size_t CallRecorder::Count(const std::string& name) const {
    size_t n = 0;
    // The comparison adds 0 or 1: after Init, Event, Event, Count("Event") is 2.
    for (const auto& c : calls_) n += c.name == name;
    return n;
}

const ServiceCall* CallRecorder::Last(const std::string& name) const {
    // Searches backwards to find the newest match. The pointer refers into calls_, so use it
    // before anything else is recorded.
    for (auto it = calls_.rbegin(); it != calls_.rend(); ++it)
        if (it->name == name) return &*it;
    return nullptr;
}

void CallRecorder::Record(std::string name, JsonValue args) {
    // Serialises appends, since services may be called from more than one thread.
    std::lock_guard<std::mutex> lock(mutex_);
    calls_.push_back({std::move(name), std::move(args)});
}

// push

void RecordingPushNotificationService::Init(const std::string& appId, OpenedHandler onOpened) {
    Record("Init", {{"appId", appId}});
    // A later Init replaces the handler, and Open then reaches only the new one.
    onOpened_ = std::move(onOpened);
    initialized_ = true;
}

void RecordingPushNotificationService::SetInFocusDisplaying(platform::InFocusDisplaying mode) {
    Record("SetInFocusDisplaying", {{"mode", platform::ToString(mode)}});
}

void RecordingPushNotificationService::Open(const platform::NotificationOpenedResult& result) {
    // Runs the handler synchronously on the caller's thread; before Init, or with an empty
    // handler, nothing happens. The simulated tap is not logged, as it is not a call made by the
    // game.
    if (onOpened_) onOpened_(result);
}

// local notifications

void RecordingLocalNotificationService::RegisterNotificationChannel(
    const platform::NotificationChannel& channel) {
    // The importance is logged as text, while channels keeps the original struct for typed checks.
    Record("RegisterNotificationChannel", {{"id", channel.id},
                                           {"name", channel.name},
                                           {"importance", platform::ToString(channel.importance)},
                                           {"description", channel.description}});
    channels.push_back(channel);
}

int32_t RecordingLocalNotificationService::SendNotification(const platform::LocalNotification& n,
                                                            const std::string& channelId) {
    // Cancelling does not rewind the counter, so ids are not reused: if two sends return n and
    // n+1, the first send after CancelAllNotifications returns n+2.
    const int32_t id = nextId_++;
    Record("SendNotification", {{"id", id},
                                {"title", n.title},
                                {"text", n.text},
                                {"fireDelay", n.fireDelaySeconds},
                                {"largeIcon", n.largeIcon},
                                {"smallIcon", n.smallIcon},
                                {"channel", channelId}});
    scheduled.push_back({id, n, channelId});
    return id;
}

void RecordingLocalNotificationService::CancelAllNotifications() {
    Record("CancelAllNotifications");
    // Only the pending list is emptied; earlier SendNotification entries stay in the call log.
    scheduled.clear();
}

// first attribution service

void RecordingAttributionService::SetDevKey(const std::string& devKey) {
    Record("SetDevKey", {{"devKey", devKey}});
}

void RecordingAttributionService::SetAppId(const std::string& appId) {
    Record("SetAppId", {{"appId", appId}});
}

void RecordingAttributionService::Init(const std::string& devKey, const std::string& callbackObjectName) {
    // The callback object is known only by name, so it is logged and nothing is called back.
    Record("Init", {{"devKey", devKey}, {"callbackObject", callbackObjectName}});
}

void RecordingAttributionService::SendRichEvent(const std::string& eventName,
                                                const platform::TextMap& values) {
    Record("SendRichEvent", {{"name", eventName}, {"values", platform::ToJson(values)}});
}

// second attribution service

void RecordingLinkAttributionService::Start() {
    Record("Start");
}

void RecordingLinkAttributionService::SetSocialAppId(const std::string& appId) {
    Record("SetSocialAppId", {{"appId", appId}});
}

void RecordingLinkAttributionService::SetSingularLinkHandler(LinkHandler handler) {
    // A handler has no JSON form, so the log shows only that one was set. Setting another replaces
    // it.
    Record("SetSingularLinkHandler");
    onLink_ = std::move(handler);
}

void RecordingLinkAttributionService::SetDeferredDeepLinkHandler(DeferredDeepLinkHandler handler) {
    Record("SetDeferredDeepLinkHandler");
    onDeferred_ = std::move(handler);
}

void RecordingLinkAttributionService::RegisterDeviceTokenForUninstall(const std::string& pushToken) {
    Record("RegisterDeviceTokenForUninstall", {{"token", pushToken}});
}

void RecordingLinkAttributionService::Event(const std::string& name) {
    Record("Event", {{"name", name}});
}

void RecordingLinkAttributionService::EventWithArgs(const std::string& name,
                                                    const std::vector<JsonValue>& args) {
    // The list is nested under "args", as the map is in EventWithMap; the recorded call name tells
    // the two forms apart.
    Record("EventWithArgs", {{"name", name}, {"args", args}});
}

void RecordingLinkAttributionService::EventWithMap(const std::string& name, const platform::JsonDict& args) {
    Record("EventWithMap", {{"name", name}, {"args", args}});
}

void RecordingLinkAttributionService::CustomRevenue(const platform::Revenue& r) {
    // Values are logged as passed and amount is not derived: quantity 2 at price 4.99 with amount
    // 5 is recorded exactly so.
    Record("CustomRevenue", {{"currency", r.currency},
                             {"amount", r.amount},
                             {"productSKU", r.productSKU},
                             {"productName", r.productName},
                             {"productCategory", r.productCategory},
                             {"productQuantity", r.productQuantity},
                             {"productPrice", r.productPrice}});
}

void RecordingLinkAttributionService::SetCustomUserId(const std::string& userId) {
    Record("SetCustomUserId", {{"userId", userId}});
}

void RecordingLinkAttributionService::ResolveLink(const platform::LinkParams& params) {
    // Without a registered handler the link is dropped, not kept for one set later.
    if (onLink_) onLink_(params);
}

void RecordingLinkAttributionService::ResolveDeferredDeepLink(const std::string& link) {
    if (onDeferred_) onDeferred_(link);
}

// product analytics

void RecordingProductAnalyticsService::Init(const std::string& apiKey) {
    Record("Init", {{"apiKey", apiKey}});
}

void RecordingProductAnalyticsService::SetUserProperties(const platform::JsonDict& properties) {
    Record("SetUserProperties", {{"properties", properties}});
}

void RecordingProductAnalyticsService::LogEvent(const std::string& eventName,
                                                const platform::JsonDict& properties) {
    // Properties sit under their own key, so a property called "name" cannot overwrite the event's
    // name.
    Record("LogEvent", {{"name", eventName}, {"properties", properties}});
}

void RecordingProductAnalyticsService::StartSession() {
    // No session state is kept, so unbalanced starts and ends simply appear in the log in order.
    Record("StartSession");
}

void RecordingProductAnalyticsService::EndSession() {
    Record("EndSession");
}

void RecordingProductAnalyticsService::SetUserId(const std::string& userId) {
    Record("SetUserId", {{"userId", userId}});
}

// social app events

void RecordingSocialAppEventsService::Init(std::function<void()> onInitComplete) {
    Record("Init");
    // Stored before the early return, so with autoComplete off a test can finish initialisation
    // itself by calling CompleteInit. A second Init before completion replaces the waiting
    // callback.
    pending_ = std::move(onInitComplete);
    if (!autoComplete) return;
    std::weak_ptr<int> alive = alive_;
    engine::MainThreadQueue::Post([this, alive] {
        // The lock test must come first, because this may dangle once the service has been
        // destroyed.
        if (alive.lock()) CompleteInit();
    });
}

void RecordingSocialAppEventsService::CompleteInit() {
    // Set before the callback runs, so code inside it already sees the service as initialised.
    initialized_ = true;
    auto callback = std::move(pending_);
    // A moved-from std::function has an unspecified state, so it is cleared explicitly. A second
    // CompleteInit then finds nothing to call, and a callback that calls Init again keeps its new
    // pending callback.
    pending_ = nullptr;
    if (callback) callback();
}

void RecordingSocialAppEventsService::LogAppEvent(const std::string& eventName) {
    Record("LogAppEvent", {{"name", eventName}});
}

void RecordingSocialAppEventsService::LogPurchase(double amount, const std::string& currency,
                                                  const platform::JsonDict& parameters) {
    Record("LogPurchase", {{"amount", amount}, {"currency", currency}, {"parameters", parameters}});
}

// session analytics

void RecordingSessionAnalyticsService::StartSession(const std::string& apiKey) {
    Record("StartSession", {{"apiKey", apiKey}});
}

void RecordingSessionAnalyticsService::EndSession() {
    Record("EndSession");
}

void RecordingSessionAnalyticsService::SetLogEnabled(bool enabled) {
    // The flag is only logged; it does not switch the recording off.
    Record("SetLogEnabled", {{"enabled", enabled}});
}

void RecordingSessionAnalyticsService::SetReportLocation(bool report) {
    Record("SetReportLocation", {{"report", report}});
}

void RecordingSessionAnalyticsService::LogEvent(const std::string& eventName,
                                                const platform::TextMap& parameters) {
    Record("LogEvent", {{"name", eventName}, {"parameters", platform::ToJson(parameters)}});
}

void RecordingSessionAnalyticsService::SetUserId(const std::string& userId) {
    Record("SetUserId", {{"userId", userId}});
}

// crash reporting

void RecordingCrashReportingService::SetLogLevel(platform::CrashLogLevel level) {
    Record("SetLogLevel", {{"level", platform::ToString(level)}});
}

void RecordingCrashReportingService::CheckAndFixDependenciesAsync(DependencyCallback callback) {
    Record("CheckAndFixDependenciesAsync");
    std::weak_ptr<int> alive = alive_;
    engine::MainThreadQueue::Post([this, alive, callback] {
        // answer is read when the task runs, not when the check is requested, so a test can still
        // change it before the queue is drained. An empty callback is skipped.
        if (alive.lock() && callback) callback(answer);
    });
}

void RecordingCrashReportingService::UseDefaultInstance() {
    Record("UseDefaultInstance");
    // Nothing else here changes the flag, so it shows whether the game reached this step after the
    // dependency check.
    reporting_ = true;
}

}  // namespace zvtest
