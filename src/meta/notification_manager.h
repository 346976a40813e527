// The reminder manager: while the game is away, the system's local notifications call the player
// back (after one, three, seven and thirty days; new missions and the next daily challenge; rewards
// waiting; the league results; an upgrade the wallet can pay). It registers the game's channel and
// clears old reminders when it starts, and schedules a fresh set each time the application goes to
// the background, or quits without having gone there first.
#pragma once

#include <cstdint>
#include <string>

#include "engine/behaviour.h"

namespace platform {
struct LocalNotification;
}

namespace Managers {

class NotificationManager : public engine::Behaviour {
  public:
    static constexpr const char* CHANNEL_ID = "channel_zvs";
    static constexpr const char* NAME = "Zelvana";
    static constexpr const char* DESCRIPTION = "Local Notifications";
    static constexpr int64_t DAY_IN_SECS = 86400;
    static constexpr int64_t MISSION_COLLECT_REMINDER = 14400;
    static constexpr int64_t DAILY_COLLECT_REMINDER = 10800;
    static constexpr int64_t UPGRADE_REMINDER = 28800;
    static constexpr const char* TITLE = "ZELVANA";
    // drawables of the application package, shared with the push service's defaults
    static constexpr const char* LARGE_ICON = "ic_notification_large";
    static constexpr const char* SMALL_ICON = "ic_stat_notification";

    bool notificationSetupCalled = false;  // from going to the background until coming back

    void Start() override;
    void OnApplicationPause(bool paused) override;
    void OnApplicationQuit() override;

    void CancelAllNotifications();
    void RegisterLocalNotifications();
    void ConstructNotification(const std::string& title, const std::string& text, int64_t timeInSeconds,
                               const std::string& largeIcon, const std::string& smallIcon);
    int32_t ScheduleNotification(const platform::LocalNotification& notification, const std::string& channel);
    void InitAuthorization() {}  // the system asks on its own; kept for the platforms that need it

  private:
    void RegisterDayReminders();
    void RegisterMissionsReminder();
    void RegisterDailyReminder();
    void RegisterLeaguesReminder();
    void RegisterUpgradeReminder();
    void Remind(const std::string& text, int64_t delay);
};

}  // namespace Managers
