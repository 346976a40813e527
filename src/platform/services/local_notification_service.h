// Local notifications of the operating system: channels, scheduled reminders, cancel all.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/json_dict.h"

namespace platform {

enum class Importance { None = 0, Low = 2, Default = 3, High = 4 };
const char* ToString(Importance importance);

struct NotificationChannel {
    std::string id;
    std::string name;
    Importance importance = Importance::Default;
    std::string description;
};

struct LocalNotification {
    std::string title;
    std::string text;
    int64_t fireDelaySeconds = 0;  // from now
    std::string largeIcon;
    std::string smallIcon;
};

class LocalNotificationService {
  public:
    virtual ~LocalNotificationService() = default;

    virtual void RegisterNotificationChannel(const NotificationChannel& channel) = 0;
    // Schedules the notification on the channel; the id names it.
    virtual int32_t SendNotification(const LocalNotification& notification, const std::string& channelId) = 0;
    virtual void CancelAllNotifications() = 0;  // scheduled and shown
};

// Desktop: the schedule is kept in "<cache>/services/notifications.json", replaced whole on
// every change, so a reminder set survives the process; each schedule is logged.
class DesktopLocalNotificationService : public LocalNotificationService {
  public:
    void RegisterNotificationChannel(const NotificationChannel& channel) override;
    int32_t SendNotification(const LocalNotification& notification, const std::string& channelId) override;
    void CancelAllNotifications() override;

    static std::string SchedulePath();

  private:
    JsonValue Load() const;
    void Save(const JsonValue& schedule) const;

    mutable bool opened_ = false;  // the first load removes what an interrupted save left
};

}  // namespace platform
