/*
 * Turns the profile's state into a set of delayed local notifications whenever the game is paused
 * or quits. RegisterLocalNotifications wipes the old set, then each Register method tests its own
 * condition and passes a text and a delay in seconds through Remind and ConstructNotification to
 * ScheduleNotification. The notification service is fetched anew at each use and may be absent, in
 * which case nothing is scheduled.
 */
#include "meta/notification_manager.h"

#include <cmath>
#include <cstdio>

#include "config/vehicle_configs.h"
#include "engine/log.h"
#include "meta/kestrel_ranking_manager.h"
#include "meta/league_manager.h"
#include "meta/mission_data.h"
#include "platform/clock.h"
#include "platform/numbers.h"
#include "platform/services/local_notification_service.h"
#include "platform/services/services.h"
#include "profile/base_data.h"
#include "profile/daily_challenge_data.h"
#include "profile/player_data.h"
#include "profile/player_resource_handler.h"
#include "profile/vehicle_data.h"

namespace Managers {

namespace {

constexpr const char* kComeback = "Hey, come back! There are races to be won and enemies to be defeated!";
constexpr int64_t kComebackDelays[] = {86400, 259200, 604800, 2592000};

// Seconds between a stored UTC time and now, whichever lies first.
int64_t SecondsFromNow(int64_t utc) {
    // The absolute value means a past time also gives a positive delay: a stamp 600 seconds ago
    // yields 600, just like one 600 seconds ahead. Callers that must not announce a past event
    // have to test for it first.
    return platform::RoundToInt64(std::fabs(static_cast<double>(utc) - platform::Clock::UtcNowExact()));
}

// "YYYY-MM-DD HH:MM:SS" on the device's clock.
std::string LocalTimeText(int64_t delay) {
    // The offset is added to the UTC time itself, so the fields read as local time: at 10:00 UTC
    // with an offset of 2 hours, a delay of 3600 gives 13:00. The result goes only into the log
    // line, while the service gets the plain delay.
    const platform::DateTime t = platform::Clock::UtcNow().AddSeconds(
        static_cast<double>(delay) + platform::Clock::LocalUtcOffsetHours() * 3600);
    char buf[32];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d", t.Year(), t.Month(), t.Day(), t.Hour(),
                  t.Minute(), t.Second());
    return buf;
}

// The wallet's test of the next level's price, without the shortfall dialog: in the background
// during a run the dialog would open the in-run shop and stop the run from pausing.
bool Payable(const DataSchema::BaseData& part) {
    // A part that can't be upgraded or has no cost record counts as not payable, which also guards
    // the dereference below.
    if (!part.CanUpgrade() || !part.Cost) return false;
    const DataStructures::Cost& cost = *part.Cost;
    // A gem price takes precedence: a cost of 5 gems and 100 gold is tested against gems alone.
    return cost.gem > 0 ? PlayerData::ResourceHandler().CanSpend(ResourceType::gem, cost.gem, false)
                        : PlayerData::ResourceHandler().CanSpend(ResourceType::gold, cost.gold, false);
}

}  // namespace

void NotificationManager::Start() {
    auto service = platform::Services::LocalNotifications();
    if (service)
        service->RegisterNotificationChannel({CHANNEL_ID, NAME, platform::Importance::High, DESCRIPTION});
    // no reminder of an earlier process fires while the game runs
    CancelAllNotifications();
}

void NotificationManager::OnApplicationPause(bool paused) {
    // The flag tells a later quit that this pause has already scheduled the set. Coming back
    // clears it, so a quit from the foreground schedules its own.
    notificationSetupCalled = paused;
    if (paused) RegisterLocalNotifications();
}

void NotificationManager::OnApplicationQuit() {
    if (!notificationSetupCalled) RegisterLocalNotifications();
}

void NotificationManager::CancelAllNotifications() {
    if (auto service = platform::Services::LocalNotifications()) service->CancelAllNotifications();
}

void NotificationManager::RegisterLocalNotifications() {
    // Cancelling first keeps repeated pauses from piling up copies of the same reminders.
    CancelAllNotifications();
    RegisterDayReminders();
    RegisterMissionsReminder();
    RegisterDailyReminder();
    RegisterLeaguesReminder();
    RegisterUpgradeReminder();
}

void NotificationManager::ConstructNotification(const std::string& title, const std::string& text,
                                                int64_t timeInSeconds, const std::string& largeIcon,
                                                const std::string& smallIcon) {
    platform::LocalNotification n;
    n.title = title;
    n.text = text;
    n.fireDelaySeconds = timeInSeconds;
    n.largeIcon = largeIcon;
    n.smallIcon = smallIcon;
    ScheduleNotification(n, CHANNEL_ID);
}

int32_t NotificationManager::ScheduleNotification(const platform::LocalNotification& notification,
                                                  const std::string& channel) {
    auto service = platform::Services::LocalNotifications();
    // Without a service the id is 0 and no log line is written.
    if (!service) return 0;
    const int32_t id = service->SendNotification(notification, channel);
    // an error line by design, one per reminder: routine, no fault
    engine::Debug::LogRoutine(engine::LogType::Error, "scheduled android notif " + std::to_string(id) +
                                                          " with message " + notification.text + " trigger time " +
                                                          LocalTimeText(notification.fireDelaySeconds));
    return id;
}

void NotificationManager::Remind(const std::string& text, int64_t delay) {
    ConstructNotification(TITLE, text, delay, LARGE_ICON, SMALL_ICON);
}

void NotificationManager::RegisterDayReminders() {
    for (int64_t delay : kComebackDelays) Remind(kComeback, delay);
}

void NotificationManager::RegisterMissionsReminder() {
    const Missions::MissionData& missions = PlayerData::CurrentMission();
    if (!missions.IsMissionUnlocked()) return;
    // The two mission tests are independent, so one call can schedule both reminders, one or none.
    if (!missions.IsCurrentMissionActive())
        Remind("New missions are ready. Complete it and get your rewards!",
               SecondsFromNow(missions.activationTime));
    if (missions.currentMission && missions.currentMission->IsCompleted())
        Remind("Don't forget to collect Mission rewards from the main menu!", MISSION_COLLECT_REMINDER);
}

void NotificationManager::RegisterDailyReminder() {
    const DataSchema::DailyChallengeData& daily = PlayerData::DailyChallengeData();
    if (!daily.IsDailyChallengeUnlocked()) return;
    // the stored stamp is the start of the current challenge day: the next one begins a day later
    if (daily.dailyTimeStamp > 0) {
        const int64_t next = daily.dailyTimeStamp + DAY_IN_SECS;
        // Only a start still ahead is announced. Without this test SecondsFromNow would turn a day
        // that began 600 seconds ago into a reminder 600 seconds from now.
        if (platform::Clock::UtcNowExact() < static_cast<double>(next))
            Remind("Your Daily Challenge is ready. Complete it and get your reward!", SecondsFromNow(next));
    }
    // A waiting reward is checked apart from the time stamp, so it is announced even when no next
    // day is scheduled.
    if (daily.dailyRewardGem > 0 || daily.dailyRewardGold > 0)
        Remind("Don't forget to collect Daily Challenge reward from the main menu!", DAILY_COLLECT_REMINDER);
}

void NotificationManager::RegisterLeaguesReminder() {
    const LeagueManager* leagues = LeagueManager::Instance();
    const KestrelRankingManager* rankings = KestrelRankingManager::Instance();
    if (!leagues || !rankings || !leagues->IsLeagueUnlocked()) return;
    Remind("The rankings are in! Are you in the top 3?", SecondsFromNow(rankings->_weeklyTimerResetTime2));
}

void NotificationManager::RegisterUpgradeReminder() {
    const DataSchema::VehicleData* vehicle = PlayerData::CurrentVehicle();
    if (!vehicle) return;
    bool payable = Payable(vehicle->Armor) || Payable(vehicle->MainWeapon);
    // Armor and main weapon are tested for every vehicle, but turret and side weapon count only if
    // the configuration names a file for them. The tests stop at the first payable part, and one
    // reminder covers them all.
    if (!payable && vehicle->Config) {
        if (!vehicle->Config->configFiles.turretConfigFile.empty()) payable = Payable(vehicle->Turret);
        if (!payable && !vehicle->Config->configFiles.sideWeaponConfigFile.empty())
            payable = Payable(vehicle->SideWeapon);
    }
    if (payable) Remind("Your vehicle has upgrades available! ", UPGRADE_REMINDER);
}

}  // namespace Managers
