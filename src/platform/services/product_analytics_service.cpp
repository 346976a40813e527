/*
 * Turns each analytics call into one JSON line of its log. Nothing else is kept, so events are
 * recorded even before Init, and session starts and ends are not matched up.
 */
#include "platform/services/product_analytics_service.h"

namespace platform {

void DesktopProductAnalyticsService::Init(const std::string& apiKey) {
    // Only whether a key was given is recorded; an empty one gives false.
    log_.Write("Init", {{"apiKeySet", !apiKey.empty()}});
}

void DesktopProductAnalyticsService::SetUserProperties(const JsonDict& properties) {
    log_.Write("SetUserProperties", {{"properties", properties}});
}

void DesktopProductAnalyticsService::LogEvent(const std::string& eventName, const JsonDict& properties) {
    log_.Write("LogEvent", {{"name", eventName}, {"properties", properties}});
}

void DesktopProductAnalyticsService::StartSession() {
    log_.Write("StartSession");
}

void DesktopProductAnalyticsService::EndSession() {
    log_.Write("EndSession");
}

void DesktopProductAnalyticsService::SetUserId(const std::string& userId) {
    log_.Write("SetUserId", {{"userId", userId}});
}

}  // namespace platform
