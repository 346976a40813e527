// The mission, daily challenge, league and bounty transactions on a loaded profile, run by the
// application manager's queue frame by frame.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "analytics/analytics_events.h"
#include "config/cost.h"
#include "config/data_manager.h"
#include "config/mission_configs.h"
#include "engine/game_object.h"
#include "framework/action_manager.h"
#include "framework/json_local_storage.h"
#include "framework/util.h"
#include "framework/utils.h"
#include "meta/bounty_manager.h"
#include "meta/kestrel_ranking_manager.h"
#include "meta/league_manager.h"
#include "meta/mission_data.h"
#include "platform/files.h"
#include "platform/json_dict.h"
#include "profile/bounty_data.h"
#include "profile/daily_challenge_data.h"
#include "profile/meta_transactions.h"
#include "profile/player_data.h"
#include "profile/player_schema.h"
#include "profile/transaction_manager.h"
#include "screens/shell/notification_data.h"
#include "support/profile_fixture.h"

namespace zvtest {
namespace {

using namespace Transactions;

// Banner expectations end in one of these two paths and are compared as whole strings, so a
// changed resource path has to be changed here too.
constexpr const char* kGemsIcon = "resources/Notification/toast_Gems.png";
constexpr const char* kCoinsIcon = "resources/Notification/toast_Coins.png";

// Fixture for the transaction tests: it loads the shipped profile, adds the managers and collects
// banners and economy events in the order they arrive. The starting wallet holds 100 gold and 5
// gems, so a test that grants 50 gold expects 150. Transactions go through Run, which gives 1 for
// a reported success and 0 for a refusal, or through the queue with StepFrames, which takes one
// queued transaction per frame.
class MetaTransactionsTest : public ProfileFixture {
protected:
    // One economy event, copied at the moment its log line is written. Gold shows up in gc and
    // gems in pc: a skip priced at 250 gold gives gc 250 and pc 0.
    struct Economy {
        std::string line;  // kind and categories
        float gc, pc;      // the deltas as the event saw them
    };

    // The components belong to their game objects. Two tests destroy the league manager's object,
    // and after that this pointer must not be used again.
    LeagueManager* leagues = nullptr;
    BountyManager* bounties = nullptr;
    KestrelRankingManager* rankings = nullptr;
    // Grows with each notification of a test, so a test that checks a later step clears it first
    // or looks at back().
    std::vector<std::string> banners;  // title|message|icon
    std::vector<Economy> economy;

    // The profile comes before the managers, and the listeners come last, so that what the tests
    // count starts from a finished setup.
    void SetUp() override {
        ProfileFixture::SetUp();
        // A fatal failure inside a helper returns from that helper alone. The macro makes SetUp
        // stop as well, so that nothing runs on a half-loaded profile.
        ASSERT_NO_FATAL_FAILURE(LoadShippedProfile());
        AddUploadQueue();
        leagues = AddLeagueManager();
        rankings = engine::GameObject::Create("__KestrelRankingManager__")->AddComponent<KestrelRankingManager>();
        bounties = engine::GameObject::Create("__BountyManager__")->AddComponent<BountyManager>();
        ASSERT_NO_FATAL_FAILURE(AddGameManager());
        // Title, message and icon are joined so that one comparison covers all three. Some titles
        // end in a blank, which is why expected texts read "Collected! |".
        ZVActionManager::Game::ShowNotification.Add(this, "t", [this](const Utils::NotificationData& n) {
            banners.push_back(n.title + "|" + n.message + "|" + n.Img);
        });
        // The economy line is written before the deltas are cleared, so the sink sees them.
        Utils::IsLogEnabled = true;
        // The sink captures this fixture, so it has to be taken out before the fixture goes. A
        // test that installs a LogCapture replaces it and collects no economy events meanwhile.
        engine::Debug::SetSink([this](engine::LogType, const std::string& s) {
            static const std::string kPrefix = "[AnalyticsEvents] economy ";
            // Searching backwards from position 0 can match at the start of the text and nowhere
            // else, so this is a starts-with test that drops other log lines.
            if (s.rfind(kPrefix, 0) != 0) return;
            // What follows the prefix is the kind and the categories. Blanks at the end are cut
            // below, so an event with fewer categories can be compared with a plain "Source
            // single_mission_reward".
            std::string line = s.substr(kPrefix.size());
            while (!line.empty() && line.back() == ' ') line.pop_back();
            // The deltas are static and shared by all events. They have to be copied here, because
            // a test that reads them after the run would find them cleared.
            economy.push_back({line, AnalyticsEvents::gc, AnalyticsEvents::pc});
        });
    }
    void TearDown() override {
        // Removed before the base class tears down, since messages logged during teardown would
        // otherwise reach a lambda whose members are going away.
        engine::Debug::SetSink(nullptr);
        ProfileFixture::TearDown();
    }
    // A reference into the live static profile: assigning through it changes what the next
    // transaction reads, with no transaction in between.
    static DataSchema::DailyChallengeData& Daily() { return PlayerData::DailyChallengeData(); }
    // Also a live reference. Once a skip or claim has run it describes the next mission, so tests
    // copy the id and the reward beforehand.
    static Missions::MissionData& Mission() { return PlayerData::CurrentMission(); }
    // Drops the amounts, for tests that compare just the kinds and categories. The amounts are
    // checked through economy itself.
    std::vector<std::string> EconomyLines() const {
        std::vector<std::string> out;
        for (const Economy& e : economy) out.push_back(e.line);
        return out;
    }
    // An empty object has no mission in it, and loading it issues the first one, which is "101" in
    // the shipped configuration.
    static void StartFirstMission() { Mission().FromJSON(platform::JSONNode::Object()); }
    // The first mission issued a minute ago with every goal completed in the save.
    static void CompletedFirstMission() {
        // Taken from the clock rather than fixed, so that the mission is a minute old whenever the
        // test runs.
        const std::string issued = std::to_string(Utils::CurrentUTCTimestamp() - 60);
        // A progress of -1 means that a goal is completed. The id is a number in the save, while
        // currentMissionId is the text "101".
        Mission().FromJSON(platform::JSONNode::Parse(R"({"i":101,"g":[{"p":-1},{"p":-1},{"p":-1}],"a":)" + issued +
                                                     R"(,"s":)" + issued + "}"));
    }
    // Builds a selection g1 to gn with the same state for all entries; Entries(3, s) gives g1, g2
    // and g3.
    static DataSchema::BountyStateMap Entries(int n, int32_t state) {
        DataSchema::BountyStateMap list;
        for (int i = 1; i <= n; ++i) list["g" + std::to_string(i)] = state;
        return list;
    }
};

// ---- missions

TEST_F(MetaTransactionsTest, GoalRewardPaysEachCurrencyWithItsBannerAndEvent) {
    // The gem reward is left at its default, so that the coins are the one currency to pay.
    MissionGoalConfig coins;
    coins.coinReward = 50;
    auto t = std::make_shared<MissionGoalRewardTransaction>(coins);
    // One change for one currency: a reward that is not set must not add an empty change, which
    // would show up as a further record and banner.
    ASSERT_EQ(t->Changes.size(), 1u);
    EXPECT_EQ(Run(t), 1);
    EXPECT_EQ(Wallet().CurrentFreeGold(), 150);
    // A record pairs a reason code with an amount. Mission goals pay gold under 21025 and gems
    // under 11025.
    EXPECT_EQ(ItemRecords(), (std::vector<Record>{{21025, 50}}));
    EXPECT_EQ(banners, (std::vector<std::string>{std::string("Mission Goal Reward Collected! |50 Gold|") + kCoinsIcon}));
    EXPECT_EQ(EconomyLines(), (std::vector<std::string>{"Source single_mission_reward"}));

    MissionGoalConfig both;
    both.gemReward = 2;
    both.coinReward = 10;
    banners.clear();
    // With both rewards set the gems come before the coins, and the records and banners below are
    // compared in that order.
    EXPECT_EQ(Run(std::make_shared<MissionGoalRewardTransaction>(both)), 1);
    EXPECT_EQ(Wallet().CurrentFreeGems(), 7);
    // Banners were cleared above but records were not, so the 50 gold of the first transaction
    // still leads the list.
    EXPECT_EQ(ItemRecords(), (std::vector<Record>{{21025, 50}, {11025, 2}, {21025, 10}}));
    EXPECT_EQ(banners, (std::vector<std::string>{std::string("Mission Goal Reward Collected! |2 Gem|") + kGemsIcon,
                                                 std::string("Mission Goal Reward Collected! |10 Gold|") + kCoinsIcon}));
    // Events are not cleared between the two runs: one for the coins alone plus two for the pair
    // makes three.
    EXPECT_EQ(economy.size(), 3u);
    EXPECT_EQ(economy.back().pc, 0);  // these events carry no amount
}

// A progress report names the mission it was made for. The test covers a report for the running
// mission and one for another mission, which must leave the running one alone.
TEST_F(MetaTransactionsTest, GoalUpdateStoresTheProgressOfTheCurrentMissionAndSaves) {
    StartFirstMission();
    // Forgets the save made so far, so that Saved() below can be true only through a write made by
    // the transaction.
    ForgetSave();
    // Goals are counted from 0, so index 1 is the second goal, and -1 marks it as completed.
    EXPECT_EQ(Run(std::make_shared<MissionGoalUpdateTransaction>(Mission().currentMissionId, 1, -1)), 1);
    EXPECT_TRUE(Mission().IsCurrentMissionGoalCompleted(1));
    EXPECT_TRUE(Saved());
    EXPECT_EQ(Run(std::make_shared<MissionGoalUpdateTransaction>("999", 0, 40)), 1);  // not the current one
    // The late report still counts as a success, but its 40 is dropped and the first goal stays at
    // 0.
    EXPECT_EQ(Mission().goalProgress[0], 0);
}

// The skip describes the mission it ends, and running it replaces that mission. The record is
// therefore queued while the transaction is built, when the goals and race counts are still those
// of the old one.
TEST_F(MetaTransactionsTest, SkipRecordsTheMissionWhenBuiltAndMovesOnWithoutAReward) {
    StartFirstMission();
    const std::string first = Mission().currentMissionId;
    // One completed goal between two open ones, and different race counts, so that a mixed-up
    // order in the record would be noticed.
    Mission().goalProgress = {0, -1, 0};
    Mission().goalRaces = {2, 4, 6};
    bool told = false;
    auto skip = std::make_shared<MissionSkipTransaction>(first, false, [&](bool ok) { told = ok; });
    const platform::JsonValue records = Uploads("03");
    ASSERT_EQ(records.size(), 1u);  // queued at construction
    const auto& m = records[0]["data"];
    EXPECT_EQ(m["i"], std::stoi(first));
    EXPECT_EQ(m["m"], 2);  // skipped
    std::vector<int> goals;
    // The six keys alternate between state and races. Progress {0, -1, 0} becomes the states 0, 1,
    // 0, and with races {2, 4, 6} the list reads 0, 2, 1, 4, 0, 6.
    for (const char* key : {"a", "x", "b", "y", "c", "z"}) goals.push_back(m[key].get<int>());
    EXPECT_EQ(goals, (std::vector<int>{0, 2, 1, 4, 0, 6}));  // state and races of each goal
    EXPECT_EQ(m["s"], Mission().spawnTime);
    // A skip pays nothing, so it has no change to apply; its effect is the move to the next
    // mission.
    EXPECT_TRUE(skip->Changes.empty());

    ForgetSave();
    EXPECT_EQ(Run(skip), 1);
    EXPECT_TRUE(told);
    EXPECT_NE(Mission().currentMissionId, first);
    EXPECT_TRUE(Saved());
    EXPECT_TRUE(banners.empty());
    EXPECT_EQ(Wallet().CurrentGems(), 5);
    EXPECT_TRUE(ItemRecords().empty());
}

// The second constructor argument makes the transaction a claim instead of a skip. It then carries
// the mission's gem reward and marks the record with 1 instead of 2.
TEST_F(MetaTransactionsTest, ClaimOfACompletedMissionPaysItsGems) {
    CompletedFirstMission();
    const std::string first = Mission().currentMissionId;
    // Read before the run, because afterwards the current configuration is that of the next
    // mission.
    const int32_t reward = Mission().currentMissionConfig->gemReward;
    // With a reward of 0 the wallet check below would pass even if nothing were paid.
    ASSERT_GT(reward, 0);
    // A null callback is allowed here; the outcome is read from what Run returns.
    auto claim = std::make_shared<MissionSkipTransaction>(first, true, nullptr);
    EXPECT_EQ(claim->reward, reward);
    EXPECT_EQ(Uploads("03")[0]["data"]["m"], 1);  // complete
    EXPECT_EQ(Run(claim), 1);
    EXPECT_NE(Mission().currentMissionId, first);
    EXPECT_EQ(Wallet().CurrentFreeGems(), 5 + reward);
    EXPECT_EQ(ItemRecords(), (std::vector<Record>{{11025, reward}}));
    EXPECT_EQ(banners, (std::vector<std::string>{"Mission Reward Collected! |" + std::to_string(reward) + " Gem|" +
                                                 kGemsIcon}));
    ASSERT_EQ(EconomyLines(), (std::vector<std::string>{"Source triple_mission_reward"}));
    // Unlike the goal rewards, the event for a whole mission carries its amount.
    EXPECT_EQ(economy[0].pc, static_cast<float>(reward));
}

// QueueSkip takes two steps: the payment runs first, and the skip follows in the next frame once
// the payment has succeeded. Stepping one frame at a time shows the state between the two.
TEST_F(MetaTransactionsTest, PaidSkipSpendsTheGoldFirstThenSkipsInTheNextFrame) {
    StartFirstMission();
    const std::string first = Mission().currentMissionId;
    Wallet().GrantFree(ResourceType::gold, 200);  // 300
    int done = -1;
    // The first argument of Cost is gold and the second gems, so this asks for 250 gold. The
    // callback leaves done at -1 until it is called, which tells "not yet" from "refused".
    MissionSkipTransaction::QueueSkip(first, DataStructures::Cost(250, 0), [&](bool ok) { done = ok ? 1 : 0; });
    StepFrames(1);
    // 300 gold less the price of 250 leaves 50, while the mission is still the old one and the
    // caller has heard nothing.
    EXPECT_EQ(Wallet().CurrentGold(), 50);
    EXPECT_EQ(ItemRecords(), (std::vector<Record>{{22026, 250}}));
    EXPECT_EQ(Mission().currentMissionId, first);
    EXPECT_EQ(done, -1);
    StepFrames(1);
    EXPECT_EQ(done, 1);
    EXPECT_NE(Mission().currentMissionId, first);
    // One skip gives one record, even though two transactions ran.
    ASSERT_EQ(Uploads("03").size(), 1u);
    EXPECT_EQ(Uploads("03")[0]["data"]["m"], 2);
}

// The price of 250 is above the 100 gold in the wallet. The failed payment has to reach the caller
// as false, and it must end the sequence before a skip is built.
TEST_F(MetaTransactionsTest, PaidSkipThatCannotBePaidSkipsNothing) {
    StartFirstMission();
    const std::string first = Mission().currentMissionId;
    int done = -1;
    MissionSkipTransaction::QueueSkip(first, DataStructures::Cost(250, 0), [&](bool ok) { done = ok ? 1 : 0; });
    // More frames than the two a paid skip takes, so that a skip wrongly queued after the failed
    // payment would have run by now.
    StepFrames(3);
    EXPECT_EQ(done, 0);
    EXPECT_EQ(Mission().currentMissionId, first);
    EXPECT_EQ(Wallet().CurrentGold(), 100);
    // The record is queued when a skip is built, so an empty list shows that none was built at
    // all.
    EXPECT_TRUE(Uploads("03").empty());
    EXPECT_TRUE(ItemRecords().empty());
    // A refused payment must not leave the queue busy, or later transactions would wait behind it.
    EXPECT_FALSE(queue->IsExecuting);
}

// Whether a claim or skip still applies is decided when it runs, not when it is built. A mission
// replaced in the meantime, or a claim of an unfinished one, gives false and pays nothing.
TEST_F(MetaTransactionsTest, StaleClaimsAndSkipsReportFalseAndPayNothing) {
    CompletedFirstMission();
    const int32_t reward = Mission().currentMissionConfig->gemReward;
    std::vector<int> told;
    const auto tell = [&](bool ok) { told.push_back(ok ? 1 : 0); };
    // a double tap: two claims queued for the same completed mission
    queue->QueueTransaction(std::make_shared<MissionSkipTransaction>("101", true, tell));
    // Both claims are built while "101" is current and completed. The first one moves the profile
    // on to "102", so the second finds an id that no longer matches.
    queue->QueueTransaction(std::make_shared<MissionSkipTransaction>("101", true, tell));
    RunQueue();
    EXPECT_EQ(told, (std::vector<int>{1, 0}));
    EXPECT_EQ(Mission().currentMissionId, "102");
    EXPECT_EQ(ItemRecords(), (std::vector<Record>{{11025, reward}}));

    // a claim of the current mission while it is unfinished, and a skip of a replaced one
    told.clear();
    // Mission "102" has just been issued and its goals are open, so the right id alone is not
    // enough for a claim.
    EXPECT_EQ(Run(std::make_shared<MissionSkipTransaction>("102", true, tell)), 0);
    // A skip does not need completed goals, but it does need the current id; without that check it
    // would throw away "102".
    EXPECT_EQ(Run(std::make_shared<MissionSkipTransaction>("101", false, tell)), 0);
    EXPECT_EQ(Mission().currentMissionId, "102");
    EXPECT_EQ(ItemRecords().size(), 1u);
}

// The same skip paid once in gems and once in gold, to show that the charge, the record and the
// event follow the currency of the price and leave the other one alone.
TEST_F(MetaTransactionsTest, PaidSkipChargesTheCurrencyOfItsPrice) {
    struct Case {
        const char* name;
        DataStructures::Cost price;
        int32_t reason;
        int32_t gold, gems;  // the wallet afterwards
        float gc, pc;        // the skip record's economy deltas
    };
    // Both cases start from 300 gold and 5 gems. A price of 5 gems leaves 300 and 0 with pc 5; a
    // price of 250 gold leaves 50 and 5 with gc 250.
    const Case cases[] = {
        {"gems", DataStructures::Cost(0, 5), 12026, 300, 0, 0, 5},
        {"gold", DataStructures::Cost(250, 0), 22026, 50, 5, 250, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The previous case moved on to "102", so the first mission and the wallet are set up
        // again for the fixed id and amounts below.
        StartFirstMission();
        SetWallet(300, 5);
        economy.clear();
        // Records pile up over the cases, so the test counts from here and looks at the last one.
        const size_t before = ItemRecords().size();
        int done = -1;
        MissionSkipTransaction::QueueSkip("101", c.price, [&](bool ok) { done = ok ? 1 : 0; });
        RunQueue();
        EXPECT_EQ(done, 1);
        EXPECT_EQ(Mission().currentMissionId, "102");
        EXPECT_EQ(Wallet().CurrentGold(), c.gold);
        EXPECT_EQ(Wallet().CurrentGems(), c.gems);
        ASSERT_EQ(ItemRecords().size(), before + 1);
        // Gold still at 300 means that the price was in gems, so the amount is 5; otherwise it is
        // 250.
        EXPECT_EQ(ItemRecords().back(), (Record{c.reason, c.gold == 300 ? 5 : 250}));
        // Without this flag the loop would pass without checking anything if no skip event had
        // been written.
        bool seen = false;
        for (const Economy& e : economy)
            if (e.line.find("mission_skip") != std::string::npos) {
                seen = true;
                EXPECT_EQ(e.gc, c.gc);
                EXPECT_EQ(e.pc, c.pc);
            }
        EXPECT_TRUE(seen);
    }
}

// ---- daily challenge

TEST_F(MetaTransactionsTest, DailyPickupCountsThenCompletesTheDayOnce) {
    // A streak of 0 means that the first entry of the daily configuration is the one that applies.
    ASSERT_EQ(Daily().dailyStreak, 0);
    const auto& day0 = *DataManager::Instance()->dailyChallengeConfigs.front();
    // A value other than 0, so that the reset on completion can be told from a field that was 0
    // all along.
    Daily().dailyGamePlayed = 5;
    EXPECT_EQ(Run(std::make_shared<DailyPickupTransaction>()), 1);
    EXPECT_EQ(Daily().dailyProgress, 1);
    EXPECT_EQ(Daily().dailyGamePlayed, 5);
    EXPECT_TRUE(banners.empty());

    // One short of the goal, so a single pickup completes the day.
    Daily().dailyProgress = day0.goal - 1;
    EXPECT_EQ(Run(std::make_shared<DailyPickupTransaction>()), 1);
    EXPECT_EQ(Daily().dailyStreak, 1);
    // Progress of -1 marks the day as done, which is how a later pickup knows that it has nothing
    // to count.
    EXPECT_EQ(Daily().dailyProgress, -1);
    EXPECT_EQ(Daily().dailyGamePlayed, 0);
    EXPECT_EQ(Daily().dailyRewardGold, day0.cost.gold);
    EXPECT_EQ(Daily().dailyRewardGem, day0.cost.gem);
    EXPECT_EQ(banners, (std::vector<std::string>{"DAILY CHALLENGE|COMPLETED!|resources/Notification/toast_Daily.png"}));
    ASSERT_EQ(Uploads("11").size(), 1u);
    EXPECT_EQ(Uploads("11")[0]["data"]["i"], 1);
    EXPECT_EQ(Wallet().CurrentGold(), 100);  // only pending: the collect grants it

    // A further pickup on a finished day succeeds but changes nothing. A second completion would
    // raise the streak and announce the reward again.
    ForgetSave();
    EXPECT_EQ(Run(std::make_shared<DailyPickupTransaction>()), 1);
    EXPECT_EQ(Daily().dailyStreak, 1);
    EXPECT_EQ(Daily().dailyRewardGold, day0.cost.gold);
    EXPECT_FALSE(Saved());
    EXPECT_EQ(banners.size(), 1u);
}

// The collect reads the pending amounts when it runs, not when it is built. That keeps them in a
// save made in between, and it lets a second collect of the same rewards find them gone.
TEST_F(MetaTransactionsTest, DailyCollectGrantsWhenItRunsAndASecondOneFindsNothing) {
    Daily().dailyRewardGem = 5;
    Daily().dailyRewardGold = 250;
    int collected = 0;
    ZVActionManager::PlayerDataEvents::DailyChallengeRewardCollected.Add(this, "t", [&] { ++collected; });
    auto first = std::make_shared<DailyCollectRewardTransaction>();
    auto second = std::make_shared<DailyCollectRewardTransaction>();
    PlayerData::Save();  // a save before the run still holds the pending rewards
    // Building both collects left the pending 250 gold in place. Had they taken it out, this save
    // followed by a crash would have lost it.
    EXPECT_EQ(SavedProfile()[Vireo::NewPlayerSchema::DailyChallenge]["c"], 250);
    EXPECT_TRUE(banners.empty());

    std::vector<bool> outcomes;
    for (const auto& t : {first, second}) {
        // Setting the callback by hand keeps the outcome of each transaction, as the queue is
        // stepped here instead of calling Run.
        t->finishedCallback = [&outcomes](bool ok) { outcomes.push_back(ok); };
        queue->QueueTransaction(t);
    }
    StepFrames(2);
    // The second one reports success too: finding nothing is no failure, and the single collected
    // event and two records show that it paid nothing.
    EXPECT_EQ(outcomes, (std::vector<bool>{true, true}));
    EXPECT_EQ(collected, 1);
    EXPECT_EQ(Wallet().CurrentFreeGems(), 10);
    EXPECT_EQ(Wallet().CurrentFreeGold(), 350);
    EXPECT_EQ(ItemRecords(), (std::vector<Record>{{11011, 5}, {21011, 250}}));
    EXPECT_EQ(banners, (std::vector<std::string>{std::string("Reward Collected! |5 Gems|") + kGemsIcon,
                                                 std::string("Reward Collected! |250 Gold|") + kCoinsIcon}));
    EXPECT_TRUE(second->Changes.empty());
    EXPECT_EQ(Daily().dailyRewardGold, 0);
    // The cleared amount is saved as well, so a restart does not offer the reward again.
    EXPECT_EQ(SavedProfile()[Vireo::NewPlayerSchema::DailyChallenge]["c"], 0);
}

// An empty collect still reports success, but it must not raise the collected event, show a banner
// or write a record.
TEST_F(MetaTransactionsTest, DailyCollectWithNothingPendingRunsEmpty) {
    int collected = 0;
    ZVActionManager::PlayerDataEvents::DailyChallengeRewardCollected.Add(this, "t", [&] { ++collected; });
    auto t = std::make_shared<DailyCollectRewardTransaction>();
    EXPECT_EQ(Run(t), 1);
    EXPECT_TRUE(t->Changes.empty());
    EXPECT_EQ(collected, 0);
    EXPECT_TRUE(banners.empty());
    EXPECT_TRUE(ItemRecords().empty());
}

// ---- league

TEST_F(MetaTransactionsTest, LeagueEndSettlesWhenBuiltPaysGemsWhenRunAndWritesBothTogether) {
    const auto& division = DataManager::Instance()->leagues[1]->division[2];
    // At least one promotion place, so that rank 1 is certain to move up.
    ASSERT_GE(division.promotionCount, 1);
    const int32_t gem = division.GetRewardRow(1)->gem;
    ASSERT_GT(gem, 0);
    // The stored placement has to match the league and division handed to the transaction below.
    PlayerData::SetLeagueIndex(1);
    PlayerData::SetDivisionIndex(2);
    // From here on, state is set that the end of the week must clear: a bounty count, a selection,
    // two ranking lists, the reset flag and an old reset time.
    PlayerData::SetBountyCollectedCount(3);
    bounties->SetSelection(Entries(5, BountyManager::STATE_ACTIVE));
    rankings->FriendsRanking.resize(2);
    rankings->LeaderboardRanking.resize(3);
    rankings->weeklyReset = true;
    DataSchema::BountyData::UpdateRankWeeklyResetTime(1);

    PlayerData::Save();
    const std::string file =
        platform::Files::Join(platform::Files::ProductPath(AnalyticsEvents::APP_NAME), JSONLocalStorage::FILENAME);
    // The raw file text, taken to tell a change of the stored profile in memory from a write to
    // disk.
    const std::string before = *platform::Files::ReadAllText(file);

    // Building it settles the week: the placement changes, the banner shows and the event is
    // written. From league 1, division 2, a promotion leads to division 1, since a lower index is
    // the higher division. The gems wait for the run.
    auto end = std::make_shared<LeagueEndTransaction>(1, 2, 1, "Diamond II");
    EXPECT_EQ(PlayerData::LeagueIndex(), 1);  // promoted one division
    EXPECT_EQ(PlayerData::DivisionIndex(), 1);
    EXPECT_EQ(SavedProfile()[Vireo::NewPlayerSchema::DivisionIndex], 1);
    // but not on disk until the week's end is written with it: a crash here offers the week again
    EXPECT_EQ(*platform::Files::ReadAllText(file), before);
    EXPECT_EQ(banners, (std::vector<std::string>{"League Reward Collected! |" + std::to_string(gem) + " Gems|" +
                                                 kGemsIcon}));
    ASSERT_EQ(EconomyLines(), (std::vector<std::string>{"Source league_reward Diamond II"}));
    EXPECT_EQ(economy[0].pc, static_cast<float>(gem));
    EXPECT_EQ(Wallet().CurrentGems(), 5);

    int picks = 0;
    // Added after the construction, so the one pick counted below comes from the run.
    ZVActionManager::LeaderBoard::PickNextCycle.Add(this, "t", [&] { ++picks; });
    EXPECT_EQ(Run(end), 1);
    EXPECT_EQ(Wallet().CurrentFreeGems(), 5 + gem);
    EXPECT_EQ(ItemRecords(), (std::vector<Record>{{11014, gem}}));
    EXPECT_EQ(picks, 1);
    EXPECT_EQ(PlayerData::GetBountyRewardCount(), 0);
    EXPECT_EQ(bounties->GetBountySelectionSize(), 0);
    EXPECT_FALSE(rankings->weeklyReset);
    EXPECT_TRUE(rankings->FriendsRanking.empty());
    EXPECT_TRUE(rankings->LeaderboardRanking.empty());
    EXPECT_GT(DataSchema::BountyData::rankWeeklyResetTime, Utils::CurrentUTCTimestamp());
    EXPECT_EQ(rankings->_weeklyTimerResetTime2, DataSchema::BountyData::rankWeeklyResetTime);
    EXPECT_EQ(banners.size(), 1u);  // nothing more when it runs
    // the placement, the prize and the next week's end: on disk together
    const platform::JsonDict disk = platform::ParseJson(Kestrel::Util::ROT47Str(*platform::Files::ReadAllText(file)));
    const platform::JsonDict profile = platform::ParseJson(disk["kestrel-player-data"].get<std::string>());
    EXPECT_EQ(profile[Vireo::NewPlayerSchema::DivisionIndex], 1);
    EXPECT_EQ(profile[Vireo::NewPlayerSchema::Gems]["f"], 5 + gem);
    // Looks for the digits of the new reset time anywhere in the file, so the check does not
    // depend on the key it is stored under.
    EXPECT_NE(disk.dump().find(std::to_string(DataSchema::BountyData::rankWeeklyResetTime)), std::string::npos);
}

// Between building and running, the week is neither open nor over. weeklySettling marks that time,
// and the run clears it together with weeklyReset.
TEST_F(MetaTransactionsTest, BuildingTheLeagueEndMarksTheWeekSettlingUntilItRuns) {
    PlayerData::SetLeagueIndex(2);
    PlayerData::SetDivisionIndex(1);
    rankings->weeklyReset = true;
    auto end = std::make_shared<LeagueEndTransaction>(2, 1, 10, "Gold II");
    EXPECT_TRUE(rankings->weeklySettling);
    EXPECT_TRUE(rankings->weeklyReset);
    EXPECT_EQ(Run(end), 1);
    EXPECT_FALSE(rankings->weeklySettling);
    EXPECT_FALSE(rankings->weeklyReset);

    // without a league manager nothing is settled, but its run still ends the week
    engine::Destroy(leagues->gameObject());
    // Destruction takes effect with the next frame; without the step the league manager could
    // still be found.
    StepFrames(1);
    // Building without a league manager logs an error, which is caught here.
    const engine::LogCapture log;
    // The first run cleared the flag, so it is set again to show that this run clears it too.
    rankings->weeklyReset = true;
    end = std::make_shared<LeagueEndTransaction>(2, 1, 10, "Gold II");
    EXPECT_TRUE(rankings->weeklySettling);
    EXPECT_EQ(Run(end), 1);
    EXPECT_FALSE(rankings->weeklySettling);
    EXPECT_FALSE(rankings->weeklyReset);
}

TEST_F(MetaTransactionsTest, LeagueRowWithoutGemsPaysGoldAndARowWithBothPaysOnlyGems) {
    // A reference into the loaded configuration, whose rows are replaced for this test. The
    // arguments are gems, gold and the last rank of the row, so rank 8 falls in the first row and
    // rank 15 in the second.
    auto& rows = DataManager::Instance()->leagues[4]->division[2].reward;
    rows = {DataStructures::DivisionRewardConfig(0, 500, 10), DataStructures::DivisionRewardConfig(7, 900, 20)};
    PlayerData::SetLeagueIndex(4);
    PlayerData::SetDivisionIndex(2);

    EXPECT_EQ(Run(std::make_shared<LeagueEndTransaction>(4, 2, 8, "Bronze III")), 1);
    // The row has no gems, so its gold is paid: 100 plus 500 makes 600.
    EXPECT_EQ(Wallet().CurrentFreeGold(), 600);
    EXPECT_EQ(Wallet().CurrentGems(), 5);
    EXPECT_EQ(banners.back(), std::string("League Reward Collected! |500 Gold|") + kCoinsIcon);
    ASSERT_EQ(economy.size(), 1u);
    EXPECT_EQ(economy[0].gc, 500);
    EXPECT_EQ(economy[0].pc, 0);

    EXPECT_EQ(Run(std::make_shared<LeagueEndTransaction>(4, 2, 15, "Bronze III")), 1);
    EXPECT_EQ(Wallet().CurrentFreeGold(), 600);
    // The row has 7 gems and 900 gold. The gems win, giving 5 plus 7, and the gold stays at 600.
    EXPECT_EQ(Wallet().CurrentFreeGems(), 12);
    ASSERT_EQ(economy.size(), 2u);
    EXPECT_EQ(economy[1].pc, 7);
    EXPECT_EQ(economy[1].gc, 0);
    EXPECT_EQ(ItemRecords(), (std::vector<Record>{{21014, 500}, {11014, 7}}));
}

// Losing the league manager must not block the queue: the transaction logs an error, leaves the
// placement as it is and still reports success with a reward of 0.
TEST_F(MetaTransactionsTest, WithoutALeagueManagerTheWeekIsNotSettledAndPaysNothing) {
    PlayerData::SetLeagueIndex(2);
    PlayerData::SetDivisionIndex(1);
    engine::Destroy(leagues->gameObject());
    StepFrames(1);
    ASSERT_EQ(LeagueManager::Instance(), nullptr);
    const engine::LogCapture log;  // in place of the economy sink
    EXPECT_EQ(Run(std::make_shared<LeagueEndTransaction>(2, 1, 1, "Gold II")), 1);
    EXPECT_TRUE(log.ContainsError("[LeagueEndTransaction] no league manager; the week is not settled"));
    EXPECT_EQ(PlayerData::LeagueIndex(), 2);
    EXPECT_EQ(PlayerData::DivisionIndex(), 1);
    EXPECT_EQ(Wallet().CurrentFreeGold(), 100);
    EXPECT_EQ(banners.back(), std::string("League Reward Collected! |0 Gold|") + kCoinsIcon);
}

// ---- bounties

TEST_F(MetaTransactionsTest, BountiesCountUpToTheCapOfFiveOrTheListSize) {
    // The cap is the smaller of 5 and the list size: 8 entries give 5, and 3 entries give 3.
    struct Case {
        int listSize;
        int cap;
    };
    for (const Case c : {Case{8, 5}, Case{3, 3}}) {
        SCOPED_TRACE(c.listSize);
        // The count starts again for each case, but the wallet does not, so gems are compared with
        // the amount read just before.
        PlayerData::SetBountyCollectedCount(0);
        bounties->SetSelection(Entries(c.listSize, BountyManager::STATE_READY));
        const int32_t gems = Wallet().CurrentGems();
        // Each counted bounty pays 3 gems, so the two cases add 15 and 9.
        for (int i = 1; i <= c.cap; ++i) EXPECT_EQ(Run(std::make_shared<UpdateBountyRewardTransaction>("g" + std::to_string(i))), 1);
        EXPECT_EQ(PlayerData::GetBountyRewardCount(), c.cap);
        EXPECT_EQ(Wallet().CurrentGems(), gems + 3 * c.cap);
        // at the cap nothing is granted, whatever the entry's state
        const std::string next = c.listSize > c.cap ? "g" + std::to_string(c.cap + 1) : "g1";
        EXPECT_EQ(Run(std::make_shared<UpdateBountyRewardTransaction>(next)), 1);
        EXPECT_EQ(PlayerData::GetBountyRewardCount(), c.cap);
        EXPECT_EQ(Wallet().CurrentGems(), gems + 3 * c.cap);
        // Being refused at the cap must not use up the entry, so g6 is still ready.
        if (c.listSize > c.cap) {
            EXPECT_TRUE(bounties->IsBountyEntryCollectReady(next));
        }
    }
}

TEST_F(MetaTransactionsTest, CountedBountyIsCollectedWithBannerAndEventOthersOnlyPay) {
    // Two entries make a cap of two, so after g1 is counted there is still room and the runs below
    // are not stopped by the cap.
    bounties->SetSelection({{"g1", BountyManager::STATE_READY}, {"g2", BountyManager::STATE_ACTIVE}});
    EXPECT_EQ(Run(std::make_shared<UpdateBountyRewardTransaction>("g1")), 1);
    EXPECT_EQ(PlayerData::GetBountyRewardCount(), 1);
    EXPECT_FALSE(bounties->IsBountyEntryCollectReady("g1"));
    // The list kept for saving has to change too, or a restart would find g1 ready and pay it
    // again.
    EXPECT_EQ(DataSchema::BountyData::bountyListSavedData->list->at("g1"), BountyManager::STATE_INACTIVE);
    EXPECT_EQ(banners, (std::vector<std::string>{std::string("Bounty Collected! |3 Gems|") + kGemsIcon}));
    ASSERT_EQ(EconomyLines(), (std::vector<std::string>{"Source bounty 3"}));
    EXPECT_EQ(economy[0].pc, 3);

    // Ids that pay their 3 gems without being collected. The "reset" case comes last because it
    // sets back the count the others expect to be 1.
    struct Case {
        const char* id;
        int32_t countAfter;
    };
    // not ready, not listed, no id: 3 gems and no count; "reset": the count goes back to 0
    for (const Case c : {Case{"g2", 1}, Case{"zz", 1}, Case{"", 1}, Case{"reset", 0}}) {
        SCOPED_TRACE(c.id);
        const int32_t gems = Wallet().CurrentGems();
        EXPECT_EQ(Run(std::make_shared<UpdateBountyRewardTransaction>(c.id)), 1);
        EXPECT_EQ(Wallet().CurrentGems(), gems + 3);
        EXPECT_EQ(PlayerData::GetBountyRewardCount(), c.countAfter);
    }
    EXPECT_EQ(banners.size(), 1u);
    // One counted bounty and four others make five equal records; the constructor in round
    // brackets repeats the one value five times.
    EXPECT_EQ(ItemRecords(), (std::vector<Record>(5, {11013, 3})));
}

// Both are built with the count at 4, one below the cap. A check made while building would let
// both through and reach 6, so it has to be made at the run.
TEST_F(MetaTransactionsTest, TwoBountiesQueuedTogetherCannotBothPassTheCap) {
    bounties->SetSelection(Entries(5, BountyManager::STATE_READY));
    PlayerData::SetBountyCollectedCount(4);
    queue->QueueTransaction(std::make_shared<UpdateBountyRewardTransaction>("g1"));
    queue->QueueTransaction(std::make_shared<UpdateBountyRewardTransaction>("g2"));
    StepFrames(2);
    EXPECT_EQ(PlayerData::GetBountyRewardCount(), 5);
    // 5 gems plus a single payment of 3.
    EXPECT_EQ(Wallet().CurrentGems(), 8);
    EXPECT_TRUE(bounties->IsBountyEntryCollectReady("g2"));
    EXPECT_EQ(ItemRecords().size(), 1u);
}

TEST_F(MetaTransactionsTest, ABountyPickedUpButNotPaidBeforeACrashIsPaidOnceAtTheNextStart) {
    // saved READY at its pickup; the payment never ran
    bounties->SetSelection({{"g1", BountyManager::STATE_READY}, {"g2", BountyManager::STATE_ACTIVE},
                            {"g3", BountyManager::STATE_READY}});
    const int32_t gems = Wallet().CurrentGems();
    // The return value is the number of entries found ready, here g1 and g3. The payments
    // themselves go through the queue and arrive with RunQueue.
    EXPECT_EQ(bounties->PayReadyEntries(), 2);
    RunQueue();
    EXPECT_EQ(Wallet().CurrentGems(), gems + 6);
    EXPECT_EQ(PlayerData::GetBountyRewardCount(), 2);
    EXPECT_FALSE(bounties->IsBountyEntryCollectReady("g1"));
    EXPECT_FALSE(bounties->IsBountyEntryCollectReady("g3"));
    // An entry that is merely active has not been picked up and must stay open.
    EXPECT_TRUE(bounties->IsBountyEntryActive("g2"));
    // a second start finds nothing to pay
    EXPECT_EQ(bounties->PayReadyEntries(), 0);
    RunQueue();
    // Still 6 more than at the start, since paying took the entries out of the ready state.
    EXPECT_EQ(Wallet().CurrentGems(), gems + 6);
}

// These transactions exist only for the running session; trying to build one from JSON is a
// programming error and throws std::logic_error.
TEST_F(MetaTransactionsTest, NoneOfThemHasAJsonForm) {
    MissionGoalConfig goal;
    std::vector<std::unique_ptr<AbstractTransaction>> all;
    all.push_back(std::make_unique<MissionGoalRewardTransaction>(goal));
    all.push_back(std::make_unique<MissionGoalUpdateTransaction>("1", 0, 0));
    all.push_back(std::make_unique<DailyCollectRewardTransaction>());
    all.push_back(std::make_unique<DailyPickupTransaction>());
    all.push_back(std::make_unique<UpdateBountyRewardTransaction>(""));
    for (const auto& t : all) {
        SCOPED_TRACE(t->TypeName());
        EXPECT_THROW(t->Init(platform::JSONNode()), std::logic_error);
    }
}

}  // namespace
}  // namespace zvtest
