/*
 * Turns analytics calls into lines of the service's log. Each method holds the agent_ lock while
 * it touches active_ and writes, so lines follow the order in which state changed. Starting or
 * ending twice is accepted and writes another line.
 */
#include "platform/services/session_analytics_service.h"

namespace platform {

void DesktopSessionAnalyticsService::StartSession(const std::string& apiKey) {
    std::lock_guard<std::mutex> lock(agent_);
    active_ = true;
    log_.Write("StartSession", {{"apiKeySet", !apiKey.empty()}});
}

void DesktopSessionAnalyticsService::EndSession() {
    std::lock_guard<std::mutex> lock(agent_);
    active_ = false;
    log_.Write("EndSession");
}

void DesktopSessionAnalyticsService::SetLogEnabled(bool enabled) {
    std::lock_guard<std::mutex> lock(agent_);
    log_.Write("SetLogEnabled", {{"enabled", enabled}});
}

void DesktopSessionAnalyticsService::SetReportLocation(bool report) {
    std::lock_guard<std::mutex> lock(agent_);
    log_.Write("SetReportLocation", {{"report", report}});
}

void DesktopSessionAnalyticsService::LogEvent(const std::string& eventName, const TextMap& parameters) {
    std::lock_guard<std::mutex> lock(agent_);
    // An event outside a session is still written, with session false. The object from ToJson
    // lives until the statement ends, which Field needs because it keeps only a pointer to it.
    log_.Write("LogEvent", {{"name", eventName}, {"parameters", ToJson(parameters)}, {"session", active_}});
}

void DesktopSessionAnalyticsService::SetUserId(const std::string& userId) {
    std::lock_guard<std::mutex> lock(agent_);
    log_.Write("SetUserId", {{"userId", userId}});
}

bool DesktopSessionAnalyticsService::isSessionActive() const {
    std::lock_guard<std::mutex> lock(agent_);
    return active_;
}

}  // namespace platform
