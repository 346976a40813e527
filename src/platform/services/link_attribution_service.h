// The second install-attribution service: link handlers, push token, events, revenue, user id.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/services/service_log.h"
#include "platform/services/service_types.h"

namespace platform {

// Passed to a LinkHandler by const reference, so a handler that needs the values after it returns
// should copy them.
struct LinkParams {
    std::string deeplink;
    std::string passthrough;
    bool isDeferred = false;
};

// One sale as CustomRevenue takes it. Nothing derives amount from productQuantity and
// productPrice, so the caller fills in all three; those left out are reported as 0.
struct Revenue {
    std::string currency;
    double amount = 0;
    std::string productSKU;
    std::string productName;
    std::string productCategory;
    int32_t productQuantity = 0;
    double productPrice = 0;
};

// The two handler types differ in what they receive: a LinkHandler gets the whole LinkParams, a
// DeferredDeepLinkHandler just one string.
class LinkAttributionService {
  public:
    using LinkHandler = std::function<void(const LinkParams&)>;
    using DeferredDeepLinkHandler = std::function<void(const std::string&)>;
    // Virtual, so that deleting through this base also destroys the log and handlers of the
    // implementation.
    virtual ~LinkAttributionService() = default;

    // set-up
    virtual void Start() = 0;  // the service's component joins the game
    virtual void SetSocialAppId(const std::string& appId) = 0;
    // Taken by value so that an implementation can move it into its own field. One handler is held
    // at a time: a later call replaces it.
    virtual void SetSingularLinkHandler(LinkHandler handler) = 0;
    virtual void SetDeferredDeepLinkHandler(DeferredDeepLinkHandler handler) = 0;
    virtual void RegisterDeviceTokenForUninstall(const std::string& pushToken) = 0;

    // reports
    virtual void Event(const std::string& name) = 0;
    // The arguments have a position but no names; EventWithMap is the form for named ones.
    virtual void EventWithArgs(const std::string& name, const std::vector<JsonValue>& args) = 0;
    virtual void EventWithMap(const std::string& name, const JsonDict& args) = 0;
    virtual void CustomRevenue(const Revenue& revenue) = 0;
    virtual void SetCustomUserId(const std::string& userId) = 0;
};

// Desktop: no links ever resolve; calls are lines of "services/link_attribution.jsonl", without
// the app id or the push token.
class DesktopLinkAttributionService : public LinkAttributionService {
  public:
    // Writes a line and changes no state, so the other calls work the same before it.
    void Start() override;
    void SetSocialAppId(const std::string& appId) override;
    void SetSingularLinkHandler(LinkHandler handler) override;
    void SetDeferredDeepLinkHandler(DeferredDeepLinkHandler handler) override;
    void RegisterDeviceTokenForUninstall(const std::string& pushToken) override;
    void Event(const std::string& name) override;
    void EventWithArgs(const std::string& name, const std::vector<JsonValue>& args) override;
    void EventWithMap(const std::string& name, const JsonDict& args) override;
    void CustomRevenue(const Revenue& revenue) override;
    void SetCustomUserId(const std::string& userId) override;

  private:
    // A bare file name: ServiceLog joins it to the services folder under the cache path.
    ServiceLog log_{"link_attribution.jsonl"};
    // Empty until set. Test it before calling, since calling an empty std::function throws
    // std::bad_function_call.
    LinkHandler onLink_;
    DeferredDeepLinkHandler onDeferred_;
};

}  // namespace platform
