// The analytics-session service: one session per process, events, logging, location, user id.
#pragma once

#include <mutex>
#include <string>

#include "platform/services/service_log.h"
#include "platform/services/service_types.h"

namespace platform {

class SessionAnalyticsService {
  public:
    virtual ~SessionAnalyticsService() = default;

    virtual void StartSession(const std::string& apiKey) = 0;
    virtual void EndSession() = 0;
    virtual void SetLogEnabled(bool enabled) = 0;
    virtual void SetReportLocation(bool report) = 0;
    virtual void LogEvent(const std::string& eventName, const TextMap& parameters) = 0;  // any thread
    virtual void SetUserId(const std::string& userId) = 0;
};

// Desktop: calls are lines of "services/session_analytics.jsonl"; the key never is.
class DesktopSessionAnalyticsService : public SessionAnalyticsService {
  public:
    void StartSession(const std::string& apiKey) override;
    void EndSession() override;
    void SetLogEnabled(bool enabled) override;
    void SetReportLocation(bool report) override;
    void LogEvent(const std::string& eventName, const TextMap& parameters) override;
    void SetUserId(const std::string& userId) override;

    bool isSessionActive() const;

  private:
    mutable std::mutex agent_;  // the service agent's lock: events may come from any thread
    ServiceLog log_{"session_analytics.jsonl"};
    bool active_ = false;
};

}  // namespace platform
