// The social network's app events: a client that starts asynchronously, app events, purchases.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/services/service_log.h"
#include "platform/services/service_types.h"

namespace platform {

class SocialAppEventsService {
  public:
    virtual ~SocialAppEventsService() = default;

    virtual bool IsInitialized() const = 0;
    // Starts the client; onInitComplete runs on the main thread once it is ready.
    virtual void Init(std::function<void()> onInitComplete) = 0;
    virtual void LogAppEvent(const std::string& eventName) = 0;
    virtual void LogPurchase(double amount, const std::string& currency, const JsonDict& parameters) = 0;
};

// Desktop: the client is ready in the next frame's queue step; calls are lines of
// "services/social.jsonl".
class DesktopSocialAppEventsService : public SocialAppEventsService {
  public:
    bool IsInitialized() const override { return initialized_; }
    void Init(std::function<void()> onInitComplete) override;
    void LogAppEvent(const std::string& eventName) override;
    void LogPurchase(double amount, const std::string& currency, const JsonDict& parameters) override;

  private:
    ServiceLog log_{"social.jsonl"};
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
    bool initialized_ = false;
    bool starting_ = false;
};

}  // namespace platform
