// The first install-attribution service: developer key, app id, start, rich events.
#pragma once

#include <string>

#include "platform/services/service_log.h"
#include "platform/services/service_types.h"

namespace platform {

class AttributionService {
  public:
    virtual ~AttributionService() = default;

    virtual void SetDevKey(const std::string& devKey) = 0;
    virtual void SetAppId(const std::string& appId) = 0;
    // Starts the service; its answers go to the named callback object.
    virtual void Init(const std::string& devKey, const std::string& callbackObjectName) = 0;
    virtual void SendRichEvent(const std::string& eventName, const TextMap& values) = 0;
};

// Desktop: each call is a line of "services/attribution.jsonl"; the key never is.
class DesktopAttributionService : public AttributionService {
  public:
    void SetDevKey(const std::string& devKey) override;
    void SetAppId(const std::string& appId) override;
    void Init(const std::string& devKey, const std::string& callbackObjectName) override;
    void SendRichEvent(const std::string& eventName, const TextMap& values) override;

  private:
    ServiceLog log_{"attribution.jsonl"};
};

}  // namespace platform
