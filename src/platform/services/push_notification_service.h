// Push notifications: initialised at start with the app id; tells the game when one is opened.
#pragma once

#include <functional>
#include <string>

#include "platform/services/service_log.h"
#include "platform/services/service_types.h"

namespace platform {

// How a notification that arrives while the game is in front is shown.
enum class InFocusDisplaying { None, InAppAlert, Notification };
const char* ToString(InFocusDisplaying mode);

struct NotificationOpenedResult {
    std::string title;
    std::string body;
    JsonDict additionalData = JsonDict::object();
};

class PushNotificationService {
  public:
    using OpenedHandler = std::function<void(const NotificationOpenedResult&)>;
    virtual ~PushNotificationService() = default;

    // Starts the service with its app id and the handler of opened notifications (main thread).
    virtual void Init(const std::string& appId, OpenedHandler onOpened) = 0;
    virtual void SetInFocusDisplaying(InFocusDisplaying mode) = 0;
    virtual bool isInitialized() const = 0;
};

// Desktop: no notifications arrive; each call is recorded in "services/push.jsonl".
class DesktopPushNotificationService : public PushNotificationService {
  public:
    void Init(const std::string& appId, OpenedHandler onOpened) override;
    void SetInFocusDisplaying(InFocusDisplaying mode) override;
    bool isInitialized() const override { return initialized_; }

  private:
    ServiceLog log_{"push.jsonl"};
    OpenedHandler onOpened_;
    bool initialized_ = false;
};

}  // namespace platform
