// The tracker on a fixed clock: launch and retention events of both products, visits across the
// background with the 120 s rule, the integrity writes, and the run events with the platform funnel.
#include <gtest/gtest.h>

#include "analytics/analytics_events.h"
#include "analytics/analytics_parameter_tracking.h"
#include "analytics/game_analytics_event_tracker.h"
#include "analytics_fixture.h"
#include "framework/hv_constants.h"
#include "framework/local_storage.h"
#include "framework/local_storage_keys.h"

namespace zvtest {
namespace {

using platform::JsonValue;
using T = GameAnalyticsEventTracker;
using Tracking = AnalyticsParameterTracking;
const std::string kGame = AnalyticsEvents::APP_NAME;
// Each product has its own store and visits. In the event lists below, the part after the slash is
// zq for events of kGame and zorva for those of the platform.
const std::string kPlatform = HVConstants::PlatformAppName;
constexpr double kDay = 86400;

class Tracker : public AnalyticsFixture {
  protected:
    // The clock moves only between the pause and the resume, so the whole of `seconds` is time
    // away and none of it is time in the foreground.
    void Background(double seconds) {
        engine_->SendApplicationPause(true);
        platform::Clock::Advance(seconds);
        engine_->SendApplicationPause(false);
    }
    static void RunStarted(const std::string& startType = "new", int32_t gems = 0) {
        // One adult player and no others, which is where the round_total_players of 1 checked
        // below comes from. The gems arrive as the event's pc parameter.
        T::LogRoundStarted(kGame, "1", "vs_bot", startType, 1, 0, 0, startType == "new", 0, gems, 0, "", "",
                           "");
    }
    static void RunEnded(const std::string& result = "lost") {
        T::LogRoundEnded(kGame, "1", "vs_bot", "new", 1, 0, 0, true, result, 1234, 50, 50, nullptr, 0, 0, 0,
                         "", "1", "");
    }
    static bool HasHash(const std::string& product) {
        return LocalStorage::GetLocalStorage(product).HasKey(LocalStorageKeys::HASH_KEY);
    }
};

TEST_F(Tracker, TheFirstLaunchStartsAVisitOfEachProduct) {
    StartTracking();
    EXPECT_EQ(AmplitudeEvents(), (std::vector<std::string>{"first_launch/zorva", "player_retained/zorva",
                                                           "session_start/zorva", "session_start/zq"}));
    EXPECT_EQ(Tracking::InstallTimeStamp(), static_cast<int64_t>(kFixedNow));
    EXPECT_EQ(Tracking::GamesPlayedArr(), std::vector<std::string>{kGame});
    EXPECT_EQ(Tracking::getTotalSessions(kGame), 1);
    EXPECT_EQ(Tracking::TotalSessions(), 1);
    // The day of the install counts as 1, not 0.
    EXPECT_EQ(AmplitudeProps("player_retained")["zorva_age"], 1);
}

TEST_F(Tracker, ALaunchClosesThePreviousVisitAndCountsTheDaysSinceInstall) {
    StartTracking();
    struct Case {
        // Counted from the previous launch, not from the install: steps of 1, 12, 1 and 31 days
        // give days 1, 13, 14 and 45.
        double daysLater;
        std::vector<std::string> events;
    };
    // The retention event names the highest of the marks 1, 7, 14 and 30 that has been reached:
    // day 13 still reports d7, day 14 reports d14 and day 45 reports d30.
    const std::vector<Case> cases = {
        {1,
         {"session_end/zorva", "d1_retained/zorva", "player_retained/zorva", "session_start/zorva",
          "session_end/zq", "session_start/zq"}},
        {12,
         {"session_end/zorva", "d7_retained/zorva", "player_retained/zorva", "session_start/zorva",
          "session_end/zq", "session_start/zq"}},  // day 13
        {1,
         {"session_end/zorva", "d14_retained/zorva", "player_retained/zorva", "session_start/zorva",
          "session_end/zq", "session_start/zq"}},  // day 14
        {31,
         {"session_end/zorva", "d30_retained/zorva", "player_retained/zorva", "session_start/zorva",
          "session_end/zq", "session_start/zq"}},  // day 45
    };
    for (const auto& c : cases) {
        // The last visit was never ended, as if the app had been killed. The next launch therefore
        // has to send its session_end before it starts a new one.
        NewProcess(c.daysLater * kDay);
        StartTracking();
        EXPECT_EQ(AmplitudeEvents(), c.events) << Tracking::DaysSinceInstall();
    }
    // The first launch and the four in the table, each on a day of its own. The days in between do
    // not count.
    EXPECT_EQ(Tracking::DaysPlayed(), 5);
    EXPECT_EQ(Tracking::getDaysPlayed(kGame), 5);
    EXPECT_TRUE(HasHash(kGame));  // the closed visit wrote each store's integrity value
    EXPECT_TRUE(HasHash(kPlatform));
}

TEST_F(Tracker, ANewVisitStartsAfter120SecondsInTheBackground) {
    StartTracking();
    amplitude->ClearCalls();
    Background(119);
    EXPECT_TRUE(AmplitudeEvents().empty());
    EXPECT_TRUE(HasHash(kPlatform));  // written on the way to the background
    // A short absence writes only the platform's integrity value; the game's follows when its
    // visit is closed after the long one.
    EXPECT_FALSE(HasHash(kGame));
    // Exactly 120 seconds is already enough for a new visit, while 119 was not.
    Background(120);
    EXPECT_EQ(AmplitudeEvents(), (std::vector<std::string>{"session_end/zq", "session_end/zorva",
                                                           "session_start/zorva", "session_start/zq"}));
    EXPECT_TRUE(HasHash(kGame));
    EXPECT_EQ(Tracking::getTotalSessions(kGame), 2);
    EXPECT_EQ(Tracking::TotalSessions(), 2);
    // a short absence counts as visit time; the long one does not
    EXPECT_EQ(Tracking::getTotalTime(kGame), 119);
}

TEST_F(Tracker, TimeInTheForegroundIsAddedToTheTotalWhenGoingToTheBackground) {
    StartTracking();
    platform::Clock::Advance(300);
    Background(10);
    EXPECT_EQ(Tracking::getTotalTime(kGame), 310);  // the 300 s stored, and the 10 s away still count
    platform::Clock::Advance(40);
    // Read without going to the background again, so the total includes the running stretch and
    // not only what was stored: 300 + 10 + 40.
    EXPECT_EQ(Tracking::getTotalTime(kGame), 350);
}

TEST_F(Tracker, TheFirstRunOpensThePlatformFunnelAndLaterRunsDoNot) {
    StartTracking();
    StepFrames(1);  // the social client is ready
    amplitude->ClearCalls();
    RunStarted();
    const JsonValue start = AmplitudeProps("round_starting");
    std::vector<std::string> keys;
    for (const auto& [k, v] : start.items())
        if (k != "app_code" && k != "total_rounds" && k != "rounds_in_session ") keys.push_back(k);
    // every spent amount 0 and every text empty: the eight fixed parameters (the rest are configured)
    EXPECT_EQ(keys, (std::vector<std::string>{"round_adult_players", "round_underage_players",
                                              "round_bot_players", "round_total_players", "round_mode",
                                              "round_start_type", "level_first_play", "round_id"}));
    EXPECT_EQ(start["round_total_players"], 1);
    RunEnded();
    std::vector<std::string> steps;
    for (const auto& c : amplitude->calls())
        if (c.name == "LogEvent" && c.args["name"] == "ftue")
            steps.push_back(c.args["properties"]["ftue_step_name"].get<std::string>());
    // The closing step carries the result of the run in its name, here lost.
    EXPECT_EQ(steps, (std::vector<std::string>{"hlvn_ft_08_first_game_first_round_start",
                                               "hlvn_ft_10_first_game_first_round_end_lost"}));
    // Besides the two funnel steps, the first run also sends game_played for the platform. The
    // second run below sends neither, only its own start and end.
    EXPECT_EQ(AmplitudeEvents(),
              (std::vector<std::string>{"round_starting/zq", "ftue/zorva", "game_played/zorva",
                                        "round_end/zq", "ftue/zorva"}));
    EXPECT_EQ(AmplitudeProps("ftue")["ftue_version"], 2.0);
    amplitude->ClearCalls();
    RunStarted("revive", 2);
    RunEnded();
    EXPECT_EQ(AmplitudeEvents(), (std::vector<std::string>{"round_starting/zq", "round_end/zq"}));
    EXPECT_EQ(AmplitudeProps("round_starting")["pc"], 2);
    EXPECT_EQ(Tracking::getTotalRounds(kGame), 2);
    EXPECT_EQ(Tracking::TotalRoundsInSess(), 2);
    // The run has ended by now, yet the newest social event is still its start: the end sends none
    // there.
    EXPECT_EQ(SocialEvents().back(), "round_started");
}

TEST_F(Tracker, RunEndParametersOverrideTheCallersExtras) {
    StartTracking();
    // One key clashes with a parameter the tracker sets itself and one is new, so the checks show
    // both the overriding and the passing through.
    const AnalyticsParams extra = {{"round_mode", "x"}, {"boss", true}};
    // The score is above 2147483647, the largest 32-bit value, so it comes through intact only if
    // it is kept in 64 bits all the way.
    T::LogRoundEnded(kGame, "3", "vs_bot", "retry", 1, 0, 0, false, "lost", 9876543210LL, 7, 7, &extra, 5, 0,
                     0, "", "3", "");
    const JsonValue end = AmplitudeProps("round_end");
    EXPECT_EQ(end["round_mode"], "vs_bot");
    EXPECT_EQ(end["boss"], true);
    EXPECT_EQ(end["round_score"], 9876543210LL);
    EXPECT_EQ(end["round_start_type"], "retry");
    EXPECT_EQ(end["gc"], 5);
    // An amount of 0 is left out of the event altogether, while the 5 given next to it appears as
    // gc.
    EXPECT_FALSE(end.contains("pc"));
}

TEST_F(Tracker, ScreenOpensAndStepsAreGameEvents) {
    StartTracking();
    T::LogUIOpen(kGame, "screen", "leaderboard_league");
    EXPECT_EQ(AmplitudeProps("ui_open")["ui_name"], "leaderboard_league");
    EXPECT_EQ(AmplitudeEvents().back(), "ui_open/zq");
    // a stopped tracker follows no product across the background
    T::StopTracking();
    amplitude->ClearCalls();
    Background(600);
    // The 600 s are well past the 120 s limit, but only the platform's visit is closed and opened
    // again. After StopTracking no zq event follows.
    EXPECT_EQ(AmplitudeEvents(), (std::vector<std::string>{"session_end/zorva", "session_start/zorva"}));
}

}  // namespace
}  // namespace zvtest
