// The timed mission state on the shipped pack: issuing, the waiting time between missions, the
// end of the pack, the saved format, progress reports and run counts.
#include "meta/mission_data.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "config/data_manager.h"
#include "config/mission_configs.h"
#include "engine/log.h"
#include "framework/action_manager.h"
#include "framework/utils.h"
#include "platform/clock.h"
#include "platform/json_node.h"
#include "profile/player_data.h"
#include "profile/player_schema.h"
#include "screens/shell/notification_data.h"
#include "support/profile_fixture.h"

namespace zvtest {
namespace {

using Misc = Vireo::MiscellaneousSchema;
using platform::JSONNode;

// Drives the timed mission state through its life: issue, claim or skip, the wait for the next
// mission, the end of the pack, and saving and loading. The tests act on the mission object inside
// the live profile, mostly by loading a small JSON state, then move the clock and raise game
// events. The fixture collects log lines and notification banners, so that silent outcomes can be
// checked too. Progress of -1 marks a completed goal, and a mission counts once the clock reaches
// its activation time.
class MissionDataTest : public ProfileFixture {
  protected:
    std::vector<std::string> logs;
    std::vector<std::string> banners;

    void SetUp() override {
        ProfileFixture::SetUp();
        ASSERT_NO_FATAL_FAILURE(LoadShippedProfile());
        AddUploadQueue();
        ASSERT_NO_FATAL_FAILURE(AddGameManager());
        ASSERT_NO_FATAL_FAILURE(SetLevel(2));
        // Without this the gated log lines would not reach the sink, and Logged would find
        // nothing.
        Utils::IsLogEnabled = true;
        engine::Debug::SetSink([this](engine::LogType, const std::string& s) { logs.push_back(s); });
        ZVActionManager::Game::ShowNotification.Add(
            this, "t", [this](const Utils::NotificationData& n) { banners.push_back(n.message); });
    }
    void TearDown() override {
        // The listener and the sink both hold this fixture, so they are removed before the base
        // class takes the rest down.
        ZVActionManager::Game::ShowNotification.Remove(this, "t");
        engine::Debug::SetSink(nullptr);
        ProfileFixture::TearDown();
    }
    // Returns a reference into the live profile, so loading or changing it changes the player's
    // current mission.
    static Missions::MissionData& M() { return PlayerData::CurrentMission(); }
    static int64_t Now() { return Utils::CurrentUTCTimestamp(); }
    static int64_t T() { return Missions::MissionData::MISSION_TIME(); }
    static void Load(const std::string& json) { M().FromJSON(JSONNode::Parse(json)); }
    // Mission 101 issued now with every goal completed (or every goal open).
    static void LoadIssuedNow(bool completed) {
        // Saved progress of -1 loads a goal as completed and 0 as open. The activation time "a"
        // and the issue time "s" are both set to now, so the mission counts at once.
        const std::string p = completed ? "-1" : "0";
        const std::string now = std::to_string(Now());
        Load(R"({"i":101,"g":[{"p":)" + p + R"(},{"p":)" + p + R"(},{"p":)" + p + R"(}],"a":)" + now +
             R"(,"s":)" + now + "}");
    }
    bool Logged(const std::string& part) const {
        for (const auto& l : logs)
            if (l.find(part) != std::string::npos) return true;
        return false;
    }
};

TEST_F(MissionDataTest, TheWaitBetweenMissionsCountsFromThePreviousIssue) {
    ASSERT_EQ(T(), 21600);
    struct Case {
        const char* name;
        bool claim;          // else a skip
        bool completed;      // the goals before the claim or skip
        int64_t after;       // seconds after the issue
        const char* nextId;  // the current mission afterwards
        int64_t wait;        // seconds until the next counts, from the claim or skip
    };
    // T is 21600 seconds, so a claim after 3600 leaves 18000 to wait, while one after 25200 is
    // past the period and the next mission counts at once. Claiming an unfinished mission is
    // refused: 101 stays and remains active.
    const Case cases[] = {
        {"claim early", true, true, T() / 6, "102", T() - T() / 6},
        {"claim late", true, true, T() + T() / 6, "102", 0},
        {"skip early", false, false, T() / 6, "102", T() - T() / 6},
        {"claim of an unfinished mission", true, false, T() / 6, "101", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Reloads 101 for each row, because the row before moved both the mission and the clock.
        LoadIssuedNow(c.completed);
        const int64_t issued = Now();
        EXPECT_TRUE(M().IsCurrentMissionActive());
        platform::Clock::Advance(static_cast<double>(c.after));
        M().GetNextMission(c.claim);
        EXPECT_EQ(M().currentMissionId, c.nextId);
        if (c.wait > 0) {
            // The activation counts from the previous issue and not from the claim, so claiming
            // early does not shorten the period. The spawn time is the moment of the claim or
            // skip.
            EXPECT_EQ(M().activationTime, issued + T());
            EXPECT_EQ(M().spawnTime, Now());
            EXPECT_FALSE(M().IsCurrentMissionActive());
            // Stops one second short of the activation time. The mission is still waiting there
            // and becomes active at the exact second.
            platform::Clock::Advance(static_cast<double>(c.wait - 1));
            EXPECT_FALSE(M().IsCurrentMissionActive());
            platform::Clock::Advance(1);
        }
        EXPECT_TRUE(M().IsCurrentMissionActive());
    }
}

TEST_F(MissionDataTest, InitIssuesTheFirstMissionActiveAtOnce) {
    // A separate object, so that nothing loaded into the live profile can affect the result.
    Missions::MissionData fresh;
    fresh.Init();
    EXPECT_EQ(fresh.currentMissionId, "101");
    EXPECT_EQ(fresh.spawnTime, Now());
    EXPECT_EQ(fresh.activationTime, Now());
    EXPECT_TRUE(fresh.IsCurrentMissionActive());
    ASSERT_TRUE(fresh.currentMission);
    EXPECT_EQ(fresh.currentMission->goals.size(), 3u);
    // The long name is built from the goals' names in order, each with an underscore before it.
    EXPECT_EQ(fresh.currentMission->longname, "_MissionGoalDistance_MissionGoalKill_MissionGoalGold");
    EXPECT_EQ(fresh.goalProgress, (std::vector<int64_t>{0, 0, 0}));
    // Init fills the progress with three zeros but leaves the run counts empty. They get their
    // size when a run starts.
    EXPECT_TRUE(fresh.goalRaces.empty());
}

TEST_F(MissionDataTest, TheNextMissionStartsAfreshAndTheOldGoalsStopCounting) {
    LoadIssuedNow(false);
    M().goalProgress = {400, 3, 0};
    M().goalRaces = {2, 2, 2};
    // Values other than the defaults, so that the checks below can see GetNextMission put both
    // back: the games to 0 and the notification to true.
    PlayerData::SaveData(Misc::MissionGames, int32_t{4}, false);
    PlayerData::SaveData(Misc::ShowMissionNotification, false, false);
    platform::Clock::Advance(static_cast<double>(T() + 10));  // the next counts at once
    M().GetNextMission(false);
    RunQueue();
    EXPECT_EQ(M().currentMissionId, "102");
    EXPECT_EQ(M().goalProgress, (std::vector<int64_t>{0, 0, 0}));
    EXPECT_EQ(M().goalRaces, (std::vector<int32_t>{0, 0, 0}));
    EXPECT_EQ(PlayerData::GetSavedLongValue(Misc::MissionGames), 0);
    EXPECT_TRUE(PlayerData::GetSavedBoolValue(Misc::ShowMissionNotification));

    // 101's distance goal of 1000 would complete here; 102 has no distance goal
    platform::Clock::Advance(1);
    ZVActionManager::Game::AvatarDistance.Invoke(5000);
    ZVActionManager::Game::GameOver.Invoke();
    RunQueue();
    EXPECT_TRUE(banners.empty());
    EXPECT_EQ(M().goalProgress, (std::vector<int64_t>{0, 0, 0}));
}

TEST_F(MissionDataTest, AfterTheLastMissionThereIsNone) {
    // 113 is the last mission of the pack.
    Load(R"({"i":113,"g":[{"p":0},{"p":0},{"p":0}],"a":0,"s":0})");
    ASSERT_TRUE(M().currentMission);
    EXPECT_FALSE(M().IsMissionCompleted());  // the closing goal never completes
    // A claim needs a completed mission, so it leaves 113 in place. Only a skip moves past the
    // end, which clears the id, the mission and its config.
    M().GetNextMission(true);
    EXPECT_EQ(M().currentMissionId, "113");
    M().GetNextMission(false);
    EXPECT_TRUE(M().currentMissionId.empty());
    EXPECT_FALSE(M().currentMission);
    EXPECT_FALSE(M().currentMissionConfig);
    // Asking again when there is no mission must be harmless and leave the state empty.
    M().GetNextMission(false);
    EXPECT_TRUE(M().currentMissionId.empty());
    EXPECT_FALSE(M().IsMissionCompleted());
    JSONNode store = JSONNode::Object();
    M().ToJSON(store);
    // An empty id is saved as the number 0.
    EXPECT_EQ(store.GetObject("m").GetInt("i"), 0);
}

TEST_F(MissionDataTest, LoadsAndSavesItsObject) {
    struct Case {
        const char* json;
        std::vector<int64_t> progress;
        std::vector<int32_t> races;
        std::vector<bool> completed;
        bool active;
    };
    // A short or empty goal array is filled up with zeros to three entries, and missing times
    // leave the mission active. In the second row only the first goal has saved values, 350 and 2
    // runs.
    const Case cases[] = {
        {R"({"i":101,"g":[]})", {0, 0, 0}, {0, 0, 0}, {false, false, false}, true},
        {R"({"i":101,"g":[{"p":350,"r":2}],"a":0,"s":0})",
         {350, 0, 0},
         {2, 0, 0},
         {false, false, false},
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        Load(c.json);
        EXPECT_EQ(M().currentMissionId, "101");
        EXPECT_EQ(M().goalProgress, c.progress);
        EXPECT_EQ(M().goalRaces, c.races);
        EXPECT_EQ(M().IsCurrentMissionActive(), c.active);
        for (int32_t i = 0; i < 3; ++i)
            EXPECT_EQ(M().currentMission->goals[i]->IsCompleted(), c.completed[i]);
        // The goal object takes over the saved progress as its starting score, so counting goes on
        // from 350 and not from 0.
        EXPECT_EQ(M().currentMission->goals[0]->cumulativeScore(), c.progress[0]);
    }

    // a saved -1 starts the goal completed, and a waiting mission is not active
    const std::string later = std::to_string(Now() + 100);
    Load(R"({"i":102,"g":[{"p":0,"r":1},{"p":-1},{"p":7,"r":3}],"a":)" + later + R"(,"s":5})");
    EXPECT_TRUE(M().currentMission->goals[1]->IsCompleted());
    EXPECT_EQ(M().currentMission->goals[1]->cumulativeScore(), -1);
    EXPECT_EQ(M().currentMission->goals[2]->cumulativeScore(), 7);
    EXPECT_FALSE(M().IsCurrentMissionActive());
    JSONNode store = JSONNode::Object();
    M().ToJSON(store);
    // The expected text goes through the same parser and writer, so the comparison does not depend
    // on spacing. The second goal was loaded without "r" and is written with 0.
    EXPECT_EQ(store.GetObject("m").ToString(),
              JSONNode::Parse(R"({"i":102,"g":[{"p":0,"r":1},{"p":-1,"r":0},{"p":7,"r":3}],"a":)" + later +
                              R"(,"s":5})")
                  .ToString());

    // without arrays: three zero goals and no mission
    Missions::MissionData blank;
    JSONNode empty = JSONNode::Object();
    blank.ToJSON(empty);
    EXPECT_EQ(
        empty.GetObject("m").ToString(),
        JSONNode::Parse(R"({"i":0,"g":[{"p":0,"r":0},{"p":0,"r":0},{"p":0,"r":0}],"a":0,"s":0})").ToString());
}

TEST_F(MissionDataTest, ASavedMissionTheLoadedPackLacksStartsOverFromTheFirst) {
    // Each goal is saved as completed here. If that progress were carried over to 101, the player
    // could claim a mission never played, so progress and run counts start from zero and the
    // activation is now.
    EXPECT_NO_THROW(Load(R"({"i":999,"g":[{"p":-1,"r":4},{"p":-1},{"p":-1}],"a":0,"s":0})"));
    EXPECT_TRUE(Logged("No mission found"));
    EXPECT_EQ(M().currentMissionId, "101");
    EXPECT_EQ(M().goalProgress, (std::vector<int64_t>{0, 0, 0}));
    EXPECT_EQ(M().goalRaces, (std::vector<int32_t>{0, 0, 0}));
    EXPECT_FALSE(M().IsMissionCompleted());
    EXPECT_EQ(M().activationTime, Now());

    // an empty pack gives no mission, whichever way it is asked for
    DataManager* dm = DataManager::Instance();
    // A copy of the shipped pack, since the shared data manager is emptied next and gets it back
    // at the end.
    const auto pack = dm->missionConfigs;
    dm->missionConfigs.clear();
    EXPECT_NO_THROW(Load(R"({"i":0})"));
    EXPECT_FALSE(M().currentMission);
    // 101 exists in the shipped pack but not in the emptied one. The fallback to a first mission
    // finds nothing either, so the result is no mission and no exception.
    EXPECT_NO_THROW(Load(R"({"i":101})"));
    EXPECT_FALSE(M().currentMission);
    EXPECT_NO_THROW(M().Init());
    EXPECT_FALSE(M().currentMission);
    EXPECT_TRUE(M().currentMissionId.empty());
    dm->missionConfigs = pack;
}

TEST_F(MissionDataTest, ProgressReportsAndRunCounts) {
    LoadIssuedNow(false);
    // A report has to name the current mission, so this 40 is dropped and goal 0 stays at 0.
    M().UpdateMissionGoal("102", 0, 40);  // an earlier or later mission's report
    M().UpdateMissionGoal("101", 1, 6);
    M().UpdateMissionGoal("101", 5, 6);  // out of range
    EXPECT_EQ(M().goalProgress, (std::vector<int64_t>{0, 6, 0}));

    // Marks goal 1 as completed, which keeps it out of the run counts below.
    M().UpdateMissionGoal("101", 1, -1);
    // Emptied to show that a starting run brings the array back to three entries. Two runs then
    // give 2, 0, 2.
    M().goalRaces.clear();
    M().OnGameStarted();
    M().OnGameStarted();
    EXPECT_EQ(M().goalRaces, (std::vector<int32_t>{2, 0, 2}));
    // An index outside the three goals, below or above, reads as 0.
    EXPECT_EQ(M().GoalRacesForIndex(-1), 0);
    EXPECT_EQ(M().GetCurrentMissionGoalProgress(3), 0);

    Missions::MissionData blank;  // no progress array: reports are dropped, every run counts
    blank.currentMissionId = "101";
    blank.UpdateMissionGoal("101", 0, 5);
    EXPECT_TRUE(blank.goalProgress.empty());
    blank.OnGameStarted();
    EXPECT_EQ(blank.goalRaces, (std::vector<int32_t>{1, 1, 1}));
}

TEST_F(MissionDataTest, AStagedProfileLoadKeepsTheSavedProgress) {
    // The level and the mission arrive in the same load. The saved progress must survive although
    // the player was still locked when the load began.
    ASSERT_NO_FATAL_FAILURE(SetLevel(1));  // the live profile is below the unlock level
    JSONNode profile = PlayerData::ToJSON();
    profile.Set(Vireo::NewPlayerSchema::Level, 3);
    // An activation time in the past, so the loaded mission is not waiting.
    const std::string past = std::to_string(Now() - 100);
    profile.Set("m", JSONNode::Parse(R"({"i":101,"g":[{"p":0},{"p":6},{"p":0}],"a":)" + past + R"(,"s":)" +
                                     past + "}"));
    ASSERT_TRUE(PlayerData::FromJSON(profile));
    ASSERT_TRUE(M().currentMission);
    // The 6 has reached the goal object itself, so later events add to the saved progress.
    EXPECT_EQ(M().currentMission->goals[1]->cumulativeScore(), 6);
    EXPECT_TRUE(M().IsMissionUnlocked());
}

}  // namespace
}  // namespace zvtest
