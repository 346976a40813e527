/*
 * Opens, feeds and closes an analytics session through the platform's session service. Awake makes
 * the newest component the Instance, Start or a LogEvent opens the session with its key, and
 * OnDestroy of the live component closes it; IsSessionStarted keeps these calls from opening it
 * twice.
 */
#include "analytics/flurry_manager.h"

#include <exception>

#include "engine/templates.h"
#include "framework/hv_constants.h"
#include "framework/utils.h"
#include "platform/services/services.h"
#include "platform/services/session_analytics_service.h"

namespace Managers {

FlurryManager::FlurryManager() : ApiKey(HVConstants::FLURRY_API_KEY) {}

void FlurryManager::Awake() {
    Utils::Log("[FlurryManager] created");
    // Instance has to point to the new component before the old one's OnDestroy runs, or that
    // would end the session.
    if (Instance && Instance != this) engine::Destroy(Instance->gameObject());
    Instance = this;
    engine::DontDestroyOnLoad(gameObject());
}

void FlurryManager::Start() {
    StartSession();
}

void FlurryManager::OnDestroy() {
    // A replaced component leaves the session to the one that replaced it.
    if (Instance != this) return;
    Instance = nullptr;
    StopSession();
}

void FlurryManager::StartSession() {
    // Without a component there is no key: the flag stays false and a later call tries again.
    if (IsSessionStarted || !Instance) return;
    IsSessionStarted = true;
    platform::Services::SessionAnalytics()->StartSession(Instance->ApiKey);
}

void FlurryManager::StopSession() {
    IsSessionStarted = false;
    platform::Services::SessionAnalytics()->EndSession();
}

void FlurryManager::Init() {
    auto service = platform::Services::SessionAnalytics();
    service->SetLogEnabled(true);
    service->SetReportLocation(true);
}

// Values are turned into text one by one. Null or a non-object still logs the event, with no
// values, and a std::exception raised while doing so ends in the log, not at the caller.
void FlurryManager::LogEvent(const std::string& eventName, const AnalyticsParams* eventParams) {
    StartSession();
    try {
        platform::TextMap values;
        if (eventParams && eventParams->is_object())
            for (const auto& [key, value] : eventParams->items())
                values.emplace_back(key, platform::TextForm(value));
        platform::Services::SessionAnalytics()->LogEvent(eventName,
                                                         values);  // the service takes its own lock
    } catch (const std::exception& e) {
        Utils::Log(std::string("[FlurryManager] event not logged: ") + e.what());
    }
}

void FlurryManager::SetUserId(const std::string& userId) {
    platform::Services::SessionAnalytics()->SetUserId(userId);
}

void FlurryManager::ResetForTests() {
    Instance = nullptr;
    IsSessionStarted = false;
}

}  // namespace Managers
