// The product-analytics service: key, user properties, events, visits, user id.
#pragma once

#include <string>

#include "platform/services/service_log.h"
#include "platform/services/service_types.h"

namespace platform {

class ProductAnalyticsService {
  public:
    virtual ~ProductAnalyticsService() = default;

    virtual void Init(const std::string& apiKey) = 0;
    virtual void SetUserProperties(const JsonDict& properties) = 0;
    virtual void LogEvent(const std::string& eventName, const JsonDict& properties) = 0;
    virtual void StartSession() = 0;
    virtual void EndSession() = 0;
    virtual void SetUserId(const std::string& userId) = 0;
};

// Desktop: every call is a line of "services/analytics.jsonl"; the key never is.
class DesktopProductAnalyticsService : public ProductAnalyticsService {
  public:
    void Init(const std::string& apiKey) override;
    void SetUserProperties(const JsonDict& properties) override;
    void LogEvent(const std::string& eventName, const JsonDict& properties) override;
    void StartSession() override;
    void EndSession() override;
    void SetUserId(const std::string& userId) override;

  private:
    ServiceLog log_{"analytics.jsonl"};
};

}  // namespace platform
