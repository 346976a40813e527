// The reminders: the channel and the clean slate at start, the set scheduled when the application
// goes to the background (or quits without having gone there), and each reminder's condition.
#include "meta/notification_manager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "config/data_manager.h"
#include "config/player_level_config.h"
#include "config/vehicle_configs.h"
#include "engine/engine.h"
#include "engine/game_object.h"
#include "framework/action_manager.h"
#include "meta/kestrel_ranking_manager.h"
#include "meta/mission_data.h"
#include "platform/services/services.h"
#include "profile/daily_challenge_data.h"
#include "profile/player_data.h"
#include "profile/vehicle_data.h"
#include "support/fake_services.h"
#include "support/profile_fixture.h"
#include "support/run_fixture.h"

namespace zvtest {
namespace {

using Managers::NotificationManager;
using Reminder = std::pair<std::string, int64_t>;  // text, delay

// Reminders are told apart by their exact text, so these must match what the manager sends to the
// letter, including the space at the end of kUpgrade.
constexpr const char* kComeback = "Hey, come back! There are races to be won and enemies to be defeated!";
constexpr const char* kNewMissions = "New missions are ready. Complete it and get your rewards!";
constexpr const char* kMissionRewards = "Don't forget to collect Mission rewards from the main menu!";
constexpr const char* kDailyReady = "Your Daily Challenge is ready. Complete it and get your reward!";
constexpr const char* kDailyReward = "Don't forget to collect Daily Challenge reward from the main menu!";
constexpr const char* kLeague = "The rankings are in! Are you in the top 3?";
constexpr const char* kUpgrade = "Your vehicle has upgrades available! ";

// Records what the reminder manager asks of the notification service, starting from a profile on
// which no conditional reminder applies. A test changes the profile, then has the set scheduled
// through a pause, a quit or a direct call, and reads it back from the recording service. The
// comebacks come with each set, so they are counted apart from the rest.
class Reminders : public ProfileFixture {
  protected:
    void SetUp() override {
        ProfileFixture::SetUp();
        ASSERT_NO_FATAL_FAILURE(LoadShippedProfile());
        // The recording service must be in place before Start creates the manager, or the channel
        // registration and the first cancel would go unrecorded.
        platform::Services::SetLocalNotifications(service);
        ZVActionManager::Resource::PlayerResourceRequired.Add(
            this, "t", [this](ResourceType, int32_t) { ++shortfalls; });
        // a quiet profile: low level, empty wallet, no daily day begun, the mission running
        SetLevel(1);
        SetWallet(0, 0);
        PlayerData::DailyChallengeData().dailyTimeStamp = 0;
        // A mission activated a minute ago is already running, so there is no new one to announce.
        // Clearing the mission object below also leaves no completed mission whose rewards could
        // wait.
        PlayerData::CurrentMission().activationTime = Now() - 60;
        PlayerData::CurrentMission().currentMission.reset();
    }
    void TearDown() override {
        ZVActionManager::Resource::PlayerResourceRequired.Remove(this, "t");
        ProfileFixture::TearDown();
    }
    // The test clock stands still, so a time set as Now() plus an offset comes back as exactly
    // that delay.
    static int64_t Now() { return static_cast<int64_t>(kFixedNow); }
    NotificationManager* Start() {
        // Adding the component is not enough: the frame stepped afterwards lets its start-up work
        // run before a test looks at the service.
        auto* m = engine::GameObject::Create("__NotificationManager__")->AddComponent<NotificationManager>();
        StepFrames(1);
        return m;
    }
    // Every scheduled reminder, comebacks left out unless asked for.
    std::vector<Reminder> Scheduled(bool withComebacks = false) const {
        // The order of scheduling is kept, so comparing with an expected list checks the order as
        // well as the texts and delays.
        std::vector<Reminder> out;
        for (const auto& s : service->scheduled) {
            if (!withComebacks && s.notification.text == kComeback) continue;
            out.emplace_back(s.notification.text, s.notification.fireDelaySeconds);
        }
        return out;
    }
    int Comebacks() const {
        return static_cast<int>(
            std::count_if(service->scheduled.begin(), service->scheduled.end(),
                          [](const auto& s) { return s.notification.text == kComeback; }));
    }

    std::shared_ptr<RecordingLocalNotificationService> service =
        std::make_shared<RecordingLocalNotificationService>();
    int shortfalls = 0;
};

TEST_F(Reminders, StartRegistersTheChannelAndCancels) {
    Start();
    ASSERT_EQ(service->channels.size(), 1u);
    const platform::NotificationChannel& c = service->channels[0];
    EXPECT_EQ(c.id, "channel_zvs");
    EXPECT_EQ(c.name, "Zelvana");
    EXPECT_EQ(c.importance, platform::Importance::High);
    EXPECT_EQ(c.description, "Local Notifications");
    // Exactly these two calls are expected, in this order: the channel is registered, then
    // whatever an earlier session left is cancelled. Nothing is scheduled yet.
    EXPECT_EQ(service->Names(),
              (std::vector<std::string>{"RegisterNotificationChannel", "CancelAllNotifications"}));
    EXPECT_TRUE(service->scheduled.empty());
}

TEST_F(Reminders, AFreshProfileGetsTheFourComebacks) {
    Start();
    engine_->SendApplicationPause(true);
    std::vector<int64_t> delays;
    for (const auto& s : service->scheduled) {
        EXPECT_EQ(s.channel, "channel_zvs");
        EXPECT_EQ(s.notification.title, "ZELVANA");
        EXPECT_EQ(s.notification.largeIcon, NotificationManager::LARGE_ICON);
        EXPECT_EQ(s.notification.smallIcon, NotificationManager::SMALL_ICON);
        if (s.notification.text == kComeback) delays.push_back(s.notification.fireDelaySeconds);
    }
    // The delays are 1, 3, 7 and 30 days in seconds, for example 3 * 86400 = 259200.
    EXPECT_EQ(delays, (std::vector<int64_t>{86400, 259200, 604800, 2592000}));
    EXPECT_EQ(Scheduled(), std::vector<Reminder>{});
    // The expected text stops before the trigger time, so the check does not depend on how that
    // time is printed.
    EXPECT_TRUE(log_->ContainsError("scheduled android notif 1 with message " + std::string(kComeback) +
                                    " trigger time "));
}

// Each condition alone on the quiet profile, the set registered as at the background.
TEST_F(Reminders, BackgroundSchedulesTheReminderSet) {
    AddRivalManagers();  // the league reminder reads the weekly reset time
    NotificationManager* m = Start();
    const PlayerLevelConfig& levels = *DataManager::Instance()->playerLevelConfig;
    // reaching the daily challenge's level begins its first day: only the daily cases keep one
    auto level = [](int32_t l) {
        SetLevel(l);
        PlayerData::DailyChallengeData().dailyTimeStamp = 0;
    };
    // A positive offset puts the activation ahead, so the mission is still waiting; a negative one
    // makes it active. The level is raised to the unlock level here, so a case that wants missions
    // locked must lower it afterwards.
    auto missionsAt = [&](int64_t offset, bool completed) {
        level(levels.MISSION_UNLOCK_LEVEL);
        Missions::MissionData& d = PlayerData::CurrentMission();
        d.activationTime = Now() + offset;
        // a mission without goals has none left to do
        if (completed) d.currentMission = std::make_unique<Missions::Mission>(&d, nullptr);
    };
    struct Case {
        const char* name;
        std::function<void()> arrange;
        std::vector<Reminder> want;
    };
    // The delay for new missions follows the activation, 600 or 7200, while the one for
    // uncollected rewards stays at 14400 s, four hours, whether or not the mission is active.
    const std::vector<Case> cases = {
        {"mission 600 s ahead", [&] { missionsAt(600, false); }, {{kNewMissions, 600}}},
        {"mission completed and not active",
         [&] { missionsAt(7200, true); },
         {{kNewMissions, 7200}, {kMissionRewards, 14400}}},
        {"mission completed and active", [&] { missionsAt(-5, true); }, {{kMissionRewards, 14400}}},
        {"missions locked",
         [&] {
             // The profile is first given both a waiting and a completed mission, then dropped one
             // level below the unlock. The empty result therefore comes from the level alone.
             missionsAt(600, true);
             level(levels.MISSION_UNLOCK_LEVEL - 1);
         },
         {}},
        {"daily reward of nothing",
         [&] {
             level(levels.DAILY_UNLOCK_LEVEL);
             PlayerData::DailyChallengeData().dailyRewardGem = 0;
             PlayerData::DailyChallengeData().dailyRewardGold = 0;
         },
         {}},
        {"daily reward waits",
         [&] {
             // Gold alone is enough for the reward reminder; the gem part stays 0 from the reset.
             // It comes after 10800 s, three hours.
             level(levels.DAILY_UNLOCK_LEVEL);
             PlayerData::DailyChallengeData().dailyRewardGold = 50;
         },
         {{kDailyReward, 10800}}},
        // the stamp is the start of today's challenge day: the next begins a day after it
        {"daily day an hour old",
         [&] {
             // An hour of the day has passed, so 86400 - 3600 = 82800 s remain until the next
             // challenge.
             level(levels.DAILY_UNLOCK_LEVEL);
             PlayerData::DailyChallengeData().dailyTimeStamp = Now() - 3600;
         },
         {{kDailyReady, 86400 - 3600}}},
        {"daily locked",
         [&] {
             // An hour-old day and 5 gems would each bring a reminder if the daily challenge were
             // open.
             level(levels.DAILY_UNLOCK_LEVEL - 1);
             PlayerData::DailyChallengeData().dailyTimeStamp = Now() - 3600;
             PlayerData::DailyChallengeData().dailyRewardGem = 5;
         },
         {}},
        {"league unlocked",
         [&] {
             level(levels.LEAGUE_UNLOCK_LEVEL);
             // The reset is stored as a point in time, not a delay: 90000 s from now gives a
             // reminder with a delay of 90000.
             KestrelRankingManager::Instance()->_weeklyTimerResetTime2 = Now() + 90000;
             // its level may open the others too: keep only the league's condition
             PlayerData::CurrentMission().activationTime = Now() - 60;
         },
         {{kLeague, 90000}}},
        {"upgrade payable", [&] { SetWallet(10000000, 100000); }, {{kUpgrade, 28800}}},
        {"no turret, no side weapon, nothing payable",
         [&] {
             // The reset at the top of the loop does not put the cleared file names back, so this
             // case stands last in the table.
             DataSchema::VehicleData* car = PlayerData::CurrentVehicle();
             ASSERT_TRUE(car && car->Config);
             car->Config->configFiles.turretConfigFile.clear();
             car->Config->configFiles.sideWeaponConfigFile.clear();
         },
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The profile is made quiet again before each case, since the cases share one fixture and
        // one manager. Level 1 also closes the league, whose reset time is not restored.
        SetLevel(1);
        SetWallet(0, 0);
        DataSchema::DailyChallengeData& daily = PlayerData::DailyChallengeData();
        daily.dailyTimeStamp = 0;
        daily.dailyRewardGem = daily.dailyRewardGold = 0;
        PlayerData::CurrentMission().activationTime = Now() - 60;
        PlayerData::CurrentMission().currentMission.reset();
        c.arrange();
        m->RegisterLocalNotifications();
        // Still four after many rounds on one service, because registering replaces the earlier
        // set instead of adding to it.
        EXPECT_EQ(Comebacks(), 4);
        EXPECT_EQ(Scheduled(), c.want);
    }
    EXPECT_EQ(shortfalls, 0) << "the upgrade test never raises the shortfall dialog";
}

TEST_F(Reminders, BackgroundTwiceNeverDoublesTheSet) {
    Start();
    // The return to the foreground between the two pauses lets the second one schedule again. The
    // cancel that comes with it keeps the comebacks at 4 rather than 8.
    engine_->SendApplicationPause(true);
    engine_->SendApplicationPause(false);
    engine_->SendApplicationPause(true);
    EXPECT_EQ(Comebacks(), 4);
    EXPECT_EQ(service->Count("CancelAllNotifications"), 3u) << "start and both backgrounds";
}

TEST_F(Reminders, QuitSchedulesOnlyWithoutAnEarlierBackground) {
    NotificationManager* m = Start();
    engine_->SendApplicationPause(true);
    // Clearing the calls forgets the history but not the scheduled reminders, so the quit can be
    // judged by its own calls while the background's four are still there.
    service->ClearCalls();
    engine_->SendApplicationQuit();
    EXPECT_EQ(service->Count("SendNotification"), 0u) << "the background's set stays";
    EXPECT_EQ(Comebacks(), 4);
    // Coming back to the foreground resets the flag that held the quit back. The next quit then
    // cancels once and schedules a full set again.
    engine_->SendApplicationPause(false);
    EXPECT_FALSE(m->notificationSetupCalled);
    engine_->SendApplicationQuit();
    EXPECT_EQ(service->Count("CancelAllNotifications"), 1u);
    EXPECT_EQ(Comebacks(), 4);
}

// The boot's manager list carries the reminder manager: a booted game that quits schedules.
class BootedReminders : public RunFixture {};

TEST_F(BootedReminders, TheBootListedManagerSchedulesOnQuit) {
    auto service = std::make_shared<RecordingLocalNotificationService>();
    // The service is set before Boot because the boot creates the manager, whose start already
    // talks to it.
    platform::Services::SetLocalNotifications(service);
    ASSERT_NO_FATAL_FAILURE(Boot());
    ASSERT_EQ(service->channels.size(), 1u);
    EXPECT_TRUE(service->scheduled.empty());
    engine_->SendApplicationQuit();
    // Only comebacks are collected: a booted profile may meet other conditions too, and their
    // reminders are no concern of this test.
    std::vector<int64_t> delays;
    for (const auto& s : service->scheduled)
        if (s.notification.text == kComeback && s.channel == "channel_zvs")
            delays.push_back(s.notification.fireDelaySeconds);
    EXPECT_EQ(delays, (std::vector<int64_t>{86400, 259200, 604800, 2592000}));
}

}  // namespace
}  // namespace zvtest
