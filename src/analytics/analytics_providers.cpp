/*
 * Turns the pipeline's single event call into calls on three outside services: product analytics,
 * social app events and link attribution. The base class holds the initialised flag and the shared
 * parameter helpers, and each provider's LogEvent sends between PreLogEvent and PostLogEvent,
 * which get the same pointers. For Facebook and Singular a revenue event also goes through
 * ReadRevenue into LogRevenue, while Amplitude sends it like any other event. Facebook alone holds
 * events back: names that arrive before its service is ready wait in cachedEvents until
 * OnInitComplete sends them through LogEvent again.
 */
#include "analytics/analytics_providers.h"

#include <algorithm>
#include <stdexcept>

#include "analytics/singular_manager.h"
#include "engine/log.h"
#include "framework/hv_constants.h"
#include "platform/numbers.h"
#include "platform/services/link_attribution_service.h"
#include "platform/services/product_analytics_service.h"
#include "platform/services/services.h"
#include "platform/services/social_app_events_service.h"

namespace {

// Returns a reference, so the fallback is a static that outlives the call. A null pointer and a
// value that is not an object, such as an array, both read as no parameters.
const AnalyticsParams& OrEmpty(const AnalyticsParams* params) {
    static const AnalyticsParams empty = AnalyticsParams::object();
    return params && params->is_object() ? *params : empty;
}

// A text value as it is, none for a value of another kind, "NA" when the key is absent.
std::optional<std::string> TextOrNA(const AnalyticsParams* params, const char* key) {
    if (!params || !params->is_object()) return "NA";
    const auto it = params->find(key);
    if (it == params->end()) return "NA";
    if (it->is_string()) return it->get<std::string>();
    return std::nullopt;
}

}  // namespace

// ---- IAnalyticsProvider

std::string IAnalyticsProvider::ToString() const {
    return "[IAnalyticsProvider: ProviderName=" + ProviderName() +
           ", IsInitialized=" + (IsInitialized() ? "True" : "False") + "]";
}

void IAnalyticsProvider::Init() {
    if (!IsInitialized()) SetIsInitialized(true);
}

std::optional<AnalyticsParams> IAnalyticsProvider::ConvertToStringDictionary(
    const AnalyticsParams* dictionary) {
    if (!dictionary) return std::nullopt;
    AnalyticsParams out = AnalyticsParams::object();
    for (const auto& [key, value] : dictionary->items()) out[key] = platform::TextForm(value);
    return out;
}

// Copies values with their kind unchanged: the text "5" stays a text and does not become the
// number 5. A null pointer gives none, while an empty dictionary gives an empty object.
std::optional<AnalyticsParams> IAnalyticsProvider::ConvertToObjectDictionary(
    const AnalyticsParams* dictionary) {
    if (!dictionary) return std::nullopt;
    AnalyticsParams out = AnalyticsParams::object();
    for (const auto& [key, value] : dictionary->items()) out[key] = value;
    return out;
}

IAnalyticsProvider::RevenueFields IAnalyticsProvider::ReadRevenue(const AnalyticsParams* evntParams) {
    RevenueFields r;
    r.transactionId = TextOrNA(evntParams, "transactionId");
    r.productId = TextOrNA(evntParams, "prodId");
    if (evntParams && evntParams->is_object()) {
        const auto it = evntParams->find("price");
        // A price may be a number or a text that parses as one. A text that does not parse, a null
        // and an absent key all leave 0 silently; only other kinds, such as true or an array, are
        // logged.
        if (it != evntParams->end() && it->is_number()) {
            // Single precision shows once LogRevenue widens it to double: 4.99 arrives there as
            // about 4.98999977.
            r.price = it->get<float>();
        } else if (it != evntParams->end() && it->is_string()) {
            if (const auto parsed = platform::TryParseDouble(it->get<std::string>()))
                r.price = static_cast<float>(*parsed);
        } else if (it != evntParams->end() && !it->is_null()) {
            engine::Debug::LogWarning("[Analytics] revenue \"price\" is not a number; reported as 0");
        }
    }
    return r;
}

// ---- AmplitudeProvider

std::string& AmplitudeProvider::ApiKey() {
    static std::string key = HVConstants::AMPLITUDE_API_KEY;
    return key;
}

// Puts back only the key. A provider already marked initialised stays so, and its next Init
// returns before using the key.
void AmplitudeProvider::ResetForTests() {
    ApiKey() = HVConstants::AMPLITUDE_API_KEY;
}

void AmplitudeProvider::Init() {
    // Tested before the initialised flag, so the placeholder key throws on every call, even on a
    // provider that has already started.
    if (ApiKey() == kPlaceholderKey) throw std::logic_error("You need to update the API_KEY for your game");
    if (IsInitialized()) return;
    platform::Services::ProductAnalytics()->Init(ApiKey());
    SetIsInitialized(true);
}

void AmplitudeProvider::LogEvent(const std::string& eventName, bool, const std::string&,
                                 const AnalyticsParams* evntParams, const AnalyticsParams* userParams) {
    PreLogEvent(eventName, evntParams, userParams);
    auto service = platform::Services::ProductAnalytics();
    // User properties are set before the event is logged, so they are in place when it goes out.
    // Without user parameters an empty object is still sent.
    service->SetUserProperties(OrEmpty(userParams));
    service->LogEvent(eventName, OrEmpty(evntParams));
    PostLogEvent(eventName, evntParams, userParams);
}

// Matches the name without regard to case: "StartSession" becomes "startsession", equals
// CustomMethods[0] and starts a session. The positions in CustomMethods carry the meaning, so
// reordering that list would swap start and end. Other names do nothing.
void AmplitudeProvider::LogCustom(const std::string& methodName, const AnalyticsParams*,
                                  const AnalyticsParams*) {
    std::string method = methodName;
    // The lambda takes unsigned char because std::tolower is undefined for negative values, which
    // a plain char can hold for non-ASCII bytes.
    std::transform(method.begin(), method.end(), method.begin(),
                   [](unsigned char c) { return std::tolower(c); });
    if (!IsInitialized()) return;
    if (method == CustomMethods[0]) platform::Services::ProductAnalytics()->StartSession();
    if (method == CustomMethods[1]) platform::Services::ProductAnalytics()->EndSession();
}

void AmplitudeProvider::SetUserId(const std::string& userId) {
    platform::Services::ProductAnalytics()->SetUserId(userId);
}

// ---- FacebookProvider

void FacebookProvider::Init() {
    auto service = platform::Services::SocialAppEvents();
    if (service->IsInitialized()) return;
    // Records that start-up was requested, not that the service is ready. LogEvent, LogRevenue and
    // OnInitComplete ask the service itself.
    SetIsInitialized(true);
    // The callback may run after the provider is gone, so it holds only a weak reference. The
    // provider must be owned by a shared_ptr: otherwise the lock fails and the cached names are
    // not replayed.
    std::weak_ptr<IAnalyticsProvider> self = weak_from_this();
    service->Init([self] {
        if (auto me = self.lock()) static_cast<FacebookProvider&>(*me).OnInitComplete();
    });
}

void FacebookProvider::LogEvent(const std::string& eventName, bool isRevenue, const std::string& eventToken,
                                const AnalyticsParams* evntParams, const AnalyticsParams* userParams) {
    PreLogEvent(eventName, evntParams, userParams);
    auto service = platform::Services::SocialAppEvents();
    if (service->IsInitialized()) {
        service->LogAppEvent(eventName);
        // A revenue event makes two service calls: the app event by name, then the purchase with
        // its product and price.
        if (isRevenue) {
            const RevenueFields r = ReadRevenue(evntParams);
            LogRevenue(eventToken, r.productId, r.price, r.transactionId);
        }
    } else {
        if (!cachedEvents) cachedEvents.emplace();
        // Keeps each name once, in order of first arrival: "open", "buy", "open" is held as
        // "open", "buy".
        if (std::find(cachedEvents->begin(), cachedEvents->end(), eventName) == cachedEvents->end())
            cachedEvents->push_back(eventName);
    }
    PostLogEvent(eventName, evntParams, userParams);
}

void FacebookProvider::LogRevenue(const std::string&, const std::optional<std::string>& productId,
                                  double price, const std::optional<std::string>&) {
    auto service = platform::Services::SocialAppEvents();
    if (!service->IsInitialized()) return;
    AnalyticsParams parameters = AnalyticsParams::object();
    // The key is present even without a product id; its value is then null.
    parameters["iap_pkgnm"] = productId ? platform::JsonValue(*productId) : platform::JsonValue();
    service->LogPurchase(price, "USD", parameters);
}

void FacebookProvider::OnInitComplete() {
    // The readiness test also protects the replay: with the service not ready, LogEvent would only
    // put the names back into the cache.
    if (!platform::Services::SocialAppEvents()->IsInitialized() || !cachedEvents || cachedEvents->empty())
        return;
    // Takes the names out before the loop, because LogEvent may append to cachedEvents and so
    // invalidate an iteration over it. The clear then gives the moved-from vector a definite empty
    // state.
    const std::vector<std::string> names = std::move(*cachedEvents);
    cachedEvents->clear();
    for (const auto& name : names) LogEvent(name, false, "", nullptr, nullptr);
}

// ---- SingularProvider

void SingularProvider::Init() {
    Halvorn::Core::SingularManager::Init();
}

void SingularProvider::LogEvent(const std::string& eventName, bool isRevenue, const std::string& eventToken,
                                const AnalyticsParams* evntParams, const AnalyticsParams* userParams) {
    PreLogEvent(eventName, evntParams, userParams);
    // A revenue event goes out only as a revenue record, without its event name. Otherwise
    // EventWithMap needs a filled object; null, empty or non-object parameters fall to the plain
    // Event.
    if (isRevenue) {
        const RevenueFields r = ReadRevenue(evntParams);
        LogRevenue(eventToken, r.productId, r.price, r.transactionId);
    } else if (evntParams && evntParams->is_object() && !evntParams->empty()) {
        platform::Services::LinkAttribution()->EventWithMap(eventName, *evntParams);
    } else {
        platform::Services::LinkAttribution()->Event(eventName);
    }
    PostLogEvent(eventName, evntParams, userParams);
}

void SingularProvider::LogRevenue(const std::string&, const std::optional<std::string>& productId,
                                  double price, const std::optional<std::string>&) {
    // One unit per purchase, so amount and unit price are equal: a price of 2.5 gives amount 2.5,
    // quantity 1 and product price 2.5. The product id serves as both SKU and name.
    platform::Revenue revenue;
    revenue.currency = "USD";
    revenue.amount = price;
    revenue.productSKU = productId.value_or("");
    revenue.productName = productId.value_or("");
    revenue.productCategory = "";
    revenue.productQuantity = 1;
    revenue.productPrice = price;
    platform::Services::LinkAttribution()->CustomRevenue(revenue);
}

void SingularProvider::SetUserId(const std::string& userId) {
    platform::Services::LinkAttribution()->SetCustomUserId(userId);
}
