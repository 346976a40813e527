/*
 * Each desktop attribution call becomes one log entry and changes nothing else, so the calls may
 * come in any order. The developer key is reduced to whether it is non-empty before it reaches the
 * log.
 */
#include "platform/services/attribution_service.h"

namespace platform {

void DesktopAttributionService::SetDevKey(const std::string& devKey) {
    log_.Write("SetDevKey", {{"devKeySet", !devKey.empty()}});
}

void DesktopAttributionService::SetAppId(const std::string& appId) {
    log_.Write("SetAppId", {{"appId", appId}});
}

void DesktopAttributionService::Init(const std::string& devKey, const std::string& callbackObjectName) {
    log_.Write("Init", {{"devKeySet", !devKey.empty()}, {"callbackObject", callbackObjectName}});
}

void DesktopAttributionService::SendRichEvent(const std::string& eventName, const TextMap& values) {
    log_.Write("SendRichEvent", {{"name", eventName}, {"values", ToJson(values)}});
}

}  // namespace platform
