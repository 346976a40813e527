#include "platform/services/product_analytics_service.h"

namespace platform {

void DesktopProductAnalyticsService::Init(const std::string& apiKey) {
    log_.Append("Init", {{"apiKeySet", !apiKey.empty()}});
}

void DesktopProductAnalyticsService::SetUserProperties(const JsonDict& properties) {
    log_.Append("SetUserProperties", {{"properties", properties}});
}

void DesktopProductAnalyticsService::LogEvent(const std::string& eventName, const JsonDict& properties) {
    log_.Append("LogEvent", {{"name", eventName}, {"properties", properties}});
}

void DesktopProductAnalyticsService::StartSession() {
    log_.Append("StartSession");
}

void DesktopProductAnalyticsService::EndSession() {
    log_.Append("EndSession");
}

void DesktopProductAnalyticsService::SetUserId(const std::string& userId) {
    log_.Append("SetUserId", {{"userId", userId}});
}

}  // namespace platform
