// Push and local notifications: the desktop schedule file and record, and the recording fakes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/clock.h"
#include "platform/files.h"
#include "platform/services/local_notification_service.h"
#include "platform/services/push_notification_service.h"
#include "services_support.h"
#include "support/fake_services.h"
#include "support/platform_fixture.h"

using platform::DesktopLocalNotificationService;
using platform::Importance;
using platform::LocalNotification;
using platform::NotificationChannel;

namespace zvtest {
namespace {

// Runs the desktop notification services for real and reads back what they leave on disk, then
// checks that the recording fakes keep the same calls in memory. The fixture supplies one channel
// and one notification, and a reader that parses the schedule file afresh each time. A service
// object is built in each test, so whatever survives from one object to the next must have come
// through the file. Log text is checked through the base fixture's captured log, and fire times
// against its fixed clock.
class Notifications : public PlatformFixture {
  protected:
    // Parses the file on each call, so a test sees the state on disk and not what the service
    // holds in memory. A file that cannot be read gives a default JsonValue.
    static platform::JsonValue Schedule() {
        const auto text = platform::Files::ReadAllText(DesktopLocalNotificationService::SchedulePath());
        return text ? platform::ParseJson(*text) : platform::JsonValue();
    }
    const NotificationChannel channel_{"channel_zvs", "Zelvana", Importance::High, "Local Notifications"};
    // The delay is in seconds: 86400 is one day.
    const LocalNotification comeback_{"ZELVANA", "Hey, come back!", 86400, "icon_large", "icon_small"};
};

TEST_F(Notifications, TheDesktopKeepsChannelsAndSchedulesInItsFile) {
    DesktopLocalNotificationService service;
    service.RegisterNotificationChannel(channel_);
    service.RegisterNotificationChannel(channel_);  // registering again replaces
    const int32_t first = service.SendNotification(comeback_, "channel_zvs");
    LocalNotification later = comeback_;
    later.fireDelaySeconds = 600;
    const int32_t second = service.SendNotification(later, "channel_zvs");
    // Ids start at 1 in an empty schedule and go up by one with each send.
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 2);
    EXPECT_TRUE(log_->Contains("[LocalNotifications] scheduled 1 on channel_zvs in 86400 s"));

    const auto doc = Schedule();
    // Two registrations under the same channel id must leave a single entry.
    ASSERT_EQ(doc["channels"].size(), 1u);
    EXPECT_EQ(doc["channels"][0]["importance"], "High");
    EXPECT_EQ(doc["channels"][0]["description"], "Local Notifications");
    ASSERT_EQ(doc["scheduled"].size(), 2u);
    EXPECT_EQ(doc["scheduled"][0]["title"], "ZELVANA");
    // The file holds an absolute time, the clock's now plus the delay, so the two entries lie
    // 86400 and 600 seconds after kFixedNow. Exact equality works only because the clock stands
    // still.
    EXPECT_EQ(doc["scheduled"][0]["fireTime"], static_cast<int64_t>(kFixedNow) + 86400);
    EXPECT_EQ(doc["scheduled"][1]["fireTime"], static_cast<int64_t>(kFixedNow) + 600);
    EXPECT_EQ(doc["scheduled"][1]["largeIcon"], "icon_large");
    EXPECT_EQ(doc["scheduled"][1]["smallIcon"], "icon_small");
    EXPECT_EQ(doc["scheduled"][1]["channel"], "channel_zvs");
}

TEST_F(Notifications, CancelAllEmptiesTheScheduleAndIdsKeepGrowingAcrossRuns) {
    {
        // The inner scope destroys the first service, which makes the object below it a second run
        // with nothing but the file to go on.
        DesktopLocalNotificationService service;
        service.SendNotification(comeback_, "channel_zvs");
        service.CancelAllNotifications();
        EXPECT_TRUE(Schedule()["scheduled"].empty());
    }
    DesktopLocalNotificationService nextRun;
    // Id 1 was used and cancelled, and the new run still gives 2, so the counter is kept apart
    // from the list that cancelling empties.
    EXPECT_EQ(nextRun.SendNotification(comeback_, "channel_zvs"), 2);
    EXPECT_EQ(Schedule()["scheduled"].size(), 1u);
}

TEST_F(Notifications, AnUnreadableScheduleIsReplacedWithAWarning) {
    // Nothing has been written yet in this test, so the folder is made before the broken file goes
    // in.
    ASSERT_TRUE(platform::Files::CreateDirectory(platform::ServiceLog::Folder()));
    ASSERT_TRUE(platform::Files::WriteAllTextAtomic(DesktopLocalNotificationService::SchedulePath(), "[1,2"));
    DesktopLocalNotificationService service;
    // The array "[1,2" is never closed, so it does not parse. With no last id to carry on from,
    // numbering begins at 1 again.
    EXPECT_EQ(service.SendNotification(comeback_, "channel_zvs"), 1);
    EXPECT_TRUE(log_->Contains("unreadable schedule replaced"));
    EXPECT_EQ(Schedule()["scheduled"].size(), 1u);
}

TEST_F(Notifications, TheRecordingFakeKeepsWhatIsScheduled) {
    RecordingLocalNotificationService service;
    service.RegisterNotificationChannel(channel_);
    EXPECT_EQ(service.SendNotification(comeback_, "channel_zvs"), 1);
    service.CancelAllNotifications();
    // Cancelling clears the fake's list but not its counter: the second send gets id 2 and is the
    // one entry left.
    EXPECT_EQ(service.SendNotification(comeback_, "channel_zvs"), 2);
    ASSERT_EQ(service.scheduled.size(), 1u);
    EXPECT_EQ(service.scheduled[0].notification.fireDelaySeconds, 86400);
    EXPECT_EQ(service.Names(), (std::vector<std::string>{"RegisterNotificationChannel", "SendNotification",
                                                         "CancelAllNotifications", "SendNotification"}));
}

TEST_F(Notifications, PushRecordsItsSetUpAndTheFakeOpensANotification) {
    const std::string appId = "6b1f0c3e-2a8d-4e5f-9a7b-1c2d3e4f5a6b";
    platform::DesktopPushNotificationService desktop;
    desktop.Init(appId, [](const platform::NotificationOpenedResult&) {});
    desktop.SetInFocusDisplaying(platform::InFocusDisplaying::Notification);
    EXPECT_TRUE(desktop.isInitialized());
    const auto lines = ServiceLines("push.jsonl");
    EXPECT_EQ(CallNames(lines), (std::vector<std::string>{"Init", "SetInFocusDisplaying"}));
    EXPECT_EQ(lines[1]["mode"], "Notification");
    // Init is recorded by name, but the app id passed to it must not reach the file.
    EXPECT_EQ(ServiceText("push.jsonl").find(appId), std::string::npos);

    RecordingPushNotificationService fake;
    std::string opened;
    fake.Init(appId, [&](const platform::NotificationOpenedResult& r) { opened = r.title; });
    // No frame is stepped before the check below, so Open has to run the callback before it
    // returns.
    fake.Open({"Race!", "Come back", platform::JsonDict::object()});
    EXPECT_EQ(opened, "Race!");
    EXPECT_EQ(fake.Last("Init")->args["appId"], appId);
}

}  // namespace
}  // namespace zvtest
