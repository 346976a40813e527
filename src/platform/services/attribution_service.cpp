#include "platform/services/attribution_service.h"

namespace platform {

void DesktopAttributionService::SetDevKey(const std::string& devKey) {
    log_.Append("SetDevKey", {{"devKeySet", !devKey.empty()}});
}

void DesktopAttributionService::SetAppId(const std::string& appId) {
    log_.Append("SetAppId", {{"appId", appId}});
}

void DesktopAttributionService::Init(const std::string& devKey, const std::string& callbackObjectName) {
    log_.Append("Init", {{"devKeySet", !devKey.empty()}, {"callbackObject", callbackObjectName}});
}

void DesktopAttributionService::SendRichEvent(const std::string& eventName, const TextMap& values) {
    log_.Append("SendRichEvent", {{"name", eventName}, {"values", ToJson(values)}});
}

}  // namespace platform
