/*
 * Turns each attribution call into one JSON line, which log_ builds and appends to its file. The
 * two link handlers are the only state kept besides the log, and no method here invokes them.
 * Calls whose fields are texts, flags or ready JSON go through Write; the argument list and the
 * revenue go through Append, which takes a dictionary. No call depends on Start having come first.
 */
#include "platform/services/link_attribution_service.h"

namespace platform {

void DesktopLinkAttributionService::Start() {
    log_.Write("Start");
}

void DesktopLinkAttributionService::SetSocialAppId(const std::string& appId) {
    // Records only whether an id was given: an empty one gives "appIdSet":false.
    log_.Write("SetSocialAppId", {{"appIdSet", !appId.empty()}});
}

void DesktopLinkAttributionService::SetSingularLinkHandler(LinkHandler handler) {
    // The handler is moved first, so the flag below must be read from onLink_ and not from the
    // moved-from parameter. An empty function clears the earlier handler and logs false.
    onLink_ = std::move(handler);
    log_.Write("SetSingularLinkHandler", {{"set", static_cast<bool>(onLink_)}});
}

void DesktopLinkAttributionService::SetDeferredDeepLinkHandler(DeferredDeepLinkHandler handler) {
    onDeferred_ = std::move(handler);
    log_.Write("SetDeferredDeepLinkHandler", {{"set", static_cast<bool>(onDeferred_)}});
}

void DesktopLinkAttributionService::RegisterDeviceTokenForUninstall(const std::string& pushToken) {
    log_.Write("RegisterDeviceTokenForUninstall", {{"tokenSet", !pushToken.empty()}});
}

void DesktopLinkAttributionService::Event(const std::string& name) {
    log_.Write("Event", {{"name", name}});
}

void DesktopLinkAttributionService::EventWithArgs(const std::string& name,
                                                  const std::vector<JsonValue>& args) {
    // The vector becomes a JSON array under "args", in the caller's order.
    log_.Append("EventWithArgs", {{"name", name}, {"args", args}});
}

void DesktopLinkAttributionService::EventWithMap(const std::string& name, const JsonDict& args) {
    log_.Write("EventWithMap", {{"name", name}, {"args", args}});
}

void DesktopLinkAttributionService::CustomRevenue(const Revenue& r) {
    // Append is used because Write's fields hold JSON, text or a truth value, not a bare number.
    // The figures are recorded as given: amount is not checked against quantity times price.
    log_.Append("CustomRevenue", {{"currency", r.currency},
                                  {"amount", r.amount},
                                  {"productSKU", r.productSKU},
                                  {"productName", r.productName},
                                  {"productCategory", r.productCategory},
                                  {"productQuantity", r.productQuantity},
                                  {"productPrice", r.productPrice}});
}

void DesktopLinkAttributionService::SetCustomUserId(const std::string& userId) {
    log_.Write("SetCustomUserId", {{"userId", userId}});
}

}  // namespace platform
