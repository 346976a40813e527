// The league, ranking and bounty managers the transactions call: week settlement and prizes, the
// ranking week's end, and the bounty list's states.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "config/data_manager.h"
#include "engine/game_object.h"
#include "framework/action_manager.h"
#include "framework/local_store_key.h"
#include "meta/bounty_manager.h"
#include "meta/kestrel_ranking_manager.h"
#include "meta/league_manager.h"
#include "platform/clock.h"
#include "platform/json_dict.h"
#include "profile/bounty_data.h"
#include "support/profile_fixture.h"

namespace zvtest {
namespace {

int64_t Utc(int year, int month, int day, int hour, int minute) {
    return platform::Clock::ToUnixTimestamp(platform::DateTime::FromParts(year, month, day, hour, minute, 0));
}

class LeagueRankingBountyTest : public ProfileFixture {
protected:
    DataManager* data = nullptr;
    LeagueManager* leagues = nullptr;
    std::vector<Vector2Int> placements;

    void SetUp() override {
        ProfileFixture::SetUp();
        UseShippedResources();
        data = LoadProfile();
        ASSERT_EQ(data->leagues.size(), 5u);
        leagues = AddLeagueManager();
        ZVActionManager::PlayerDataEvents::UpdatePlayerLeague.Add(this, "t",
                                                                  [this](Vector2Int p) { placements.push_back(p); });
    }
    static platform::JsonDict StoredBounty() { return platform::ParseJson(*Store().GetString(LocalStoreKey::BountData)); }
    DataStructures::DivisionConfig& Division(int league, int div) {
        return data->leagues[static_cast<size_t>(league)]->division[static_cast<size_t>(div)];
    }
};

// ---- leagues

TEST_F(LeagueRankingBountyTest, LeagueNamesJoinLeagueAndDivision) {
    EXPECT_EQ(leagues->GetLeagueName(0, 0), data->leagues[0]->name + " " + Division(0, 0).name);
    const std::string lowest = data->leagues[4]->name + " " + Division(4, 2).name;
    EXPECT_EQ(leagues->GetLeagueName(4, 2), lowest);
    for (const auto& [l, d] : std::vector<std::pair<int, int>>{{5, 0}, {0, 3}})
        EXPECT_EQ(leagues->GetLeagueName(l, d), "") << l << "," << d;
    // a negative index names the player's placement, placing an unplaced player first
    for (const auto& [l, d] : std::vector<std::pair<int, int>>{{-1, 0}, {0, -1}})
        EXPECT_EQ(leagues->GetLeagueName(l, d), lowest) << l << "," << d;
    EXPECT_EQ(placements, (std::vector<Vector2Int>{{4, 2}}));
}

TEST_F(LeagueRankingBountyTest, WeekSettlementMovesAtMostOneDivisionDemotionFirst) {
    // shipped: cohorts of 20, 3 promoted (none from the very top), 4 demoted (none from the very bottom)
    Division(3, 1).promotionCount = 3;  // a division where both counts overlap
    Division(3, 1).demotionCount = 3;
    Division(3, 1).cohortSize = 4;
    struct Case {
        int league, div, rank;
        Vector2Int placed;
    };
    const Case cases[] = {
        {0, 0, 1, {0, 0}},   // the top stays
        {1, 2, 1, {1, 1}},   // up within the league
        {1, 0, 3, {0, 2}},   // up into the last division of the league above
        {2, 2, 17, {3, 0}},  // down into the first division of the league below
        {2, 0, 17, {2, 1}},
        {2, 1, 16, {2, 1}},  // neither
        {4, 2, 20, {4, 2}},  // no demotion from the bottom division
        {3, 1, 2, {3, 2}},   // qualifies both ways: demoted
        {3, 0, 1, {2, 2}},   // up from a league's first division into the last of the league above
    };
    for (const Case& c : cases) {
        placements.clear();
        const auto prize = leagues->AwardPrize(c.league, c.div, c.rank);
        ASSERT_NE(prize, nullptr);
        ASSERT_EQ(placements.size(), 1u) << c.league << "," << c.div << " rank " << c.rank;
        EXPECT_EQ(placements[0], c.placed) << c.league << "," << c.div << " rank " << c.rank;
    }
    Division(4, 2).demotionCount = 4;
    placements.clear();
    leagues->AwardPrize(4, 2, 20);
    EXPECT_EQ(placements, (std::vector<Vector2Int>{{4, 2}}));  // the lowest placement cannot go lower

    Division(2, 1).cohortSize = 30;
    Division(2, 1).demotionCount = 5;
    for (const auto& [rank, demoted] : std::vector<std::pair<int, bool>>{{25, false}, {26, true}, {30, true}})
        EXPECT_EQ(leagues->CanDemote(2, 1, rank), demoted) << rank;
    Division(2, 1).demotionCount = 0;
    for (const int rank : {1, 26, 30, 31}) EXPECT_FALSE(leagues->CanDemote(2, 1, rank)) << rank;
}

TEST_F(LeagueRankingBountyTest, PrizeIsTheRankRowOfTheDivisionPlayedIn) {
    Division(1, 2).reward = {{0, 900, 3}, {5, 0, 14}, {2, 0, 30}};
    struct Case {
        int rank, gem, gold;
    };
    for (const Case& c : {Case{1, 0, 900}, Case{3, 0, 900}, Case{4, 5, 0}, Case{30, 2, 0}, Case{31, 0, 0}}) {
        const auto prize = leagues->AwardPrize(1, 2, c.rank);  // whatever the move, this division pays
        EXPECT_EQ(prize->gem, c.gem) << c.rank;
        EXPECT_EQ(prize->gold, c.gold) << c.rank;
        EXPECT_EQ(prize->minRank, c.rank);
    }
    ASSERT_EQ(leagues->GetRewardTable(1, 2).size(), 3u);
    EXPECT_EQ(leagues->GetRewardTable(1, 2)[1].gem, 5);
    EXPECT_EQ(leagues->GetRewardTable(1, 2)[2].minRank, 30);
    EXPECT_TRUE(leagues->GetRewardTable(1, 7).empty());
    EXPECT_EQ(leagues->GetTopPrizeAmt(1, 2), 0);  // the top row pays gold
    Division(1, 1).reward = {{40, 0, 1}, {5, 0, 14}};
    EXPECT_EQ(leagues->GetTopPrizeAmt(1, 1), 40);
    EXPECT_EQ(leagues->GetTopPrizeAmt(9, 0), 0);

    placements.clear();
    const auto none = leagues->AwardPrize(7, 0, 1);
    EXPECT_EQ(none->gem + none->gold, 0);
    EXPECT_TRUE(placements.empty());
    EXPECT_TRUE(log_->ContainsError("no league division (7, 0)"));
}

TEST_F(LeagueRankingBountyTest, TheDivisionQueriesNoScreenAsks) {
    // shipped: five leagues of three divisions, 3 promoted and 4 demoted
    EXPECT_EQ(leagues->GetPromoResult(1, 0), leagues->CalcPromotion(1, 0));
    EXPECT_EQ(leagues->GetPromoResult(1, 0), (Vector2Int{0, 2}));
    EXPECT_EQ(leagues->GetDemoResult(2, 2), (Vector2Int{3, 0}));
    EXPECT_EQ(leagues->GetDemoResult(4, 2), (Vector2Int{4, 2}));
    Division(2, 1).promotionCount = 5;
    Division(2, 1).demotionCount = 2;
    EXPECT_EQ(leagues->GetPromoCount(2, 1), 5);
    EXPECT_EQ(leagues->GetDemoCount(2, 1), 2);
    EXPECT_EQ(leagues->GetPromoCount(2, 3), 0);  // not configured
    EXPECT_EQ(leagues->GetDemoCount(-1, 0), 0);
    EXPECT_EQ(leagues->GetLeagueDivCount(0), 2);
    data->leagues[1]->division.pop_back();
    EXPECT_EQ(leagues->GetLeagueDivCount(1), 1);
    EXPECT_EQ(leagues->GetLeagueDivCount(5), -1);

    struct Valid {
        int league, div;
        bool valid;
    };
    for (const Valid& c : {Valid{0, 0, true}, Valid{4, 2, true}, Valid{2, 1, true}, Valid{5, 0, false},
                           Valid{-1, 0, false}, Valid{0, 3, false}, Valid{0, -1, false}})
        EXPECT_EQ(leagues->IsValidLeagueDiv(c.league, c.div), c.valid) << c.league << "," << c.div;

    EXPECT_FALSE(LeagueManager::DoesMatchPlayer(4, 2));  // not placed yet
    leagues->GetPlayerPlacement();
    EXPECT_TRUE(LeagueManager::DoesMatchPlayer(4, 2));
    EXPECT_FALSE(LeagueManager::DoesMatchPlayer(4, 1));
    EXPECT_FALSE(LeagueManager::DoesMatchPlayer(3, 2));
}

TEST_F(LeagueRankingBountyTest, APlacementByScoreScansTheLeaguesFromTheTop) {
    // each league spans 1000 from its minScore, 4000 at the top down to 0; divisions at 0.8, 0.5, 0.2
    for (int l = 0; l < 5; ++l) {
        data->leagues[static_cast<size_t>(l)]->minScore = (4 - l) * 1000;
        data->leagues[static_cast<size_t>(l)]->maxScore = (4 - l) * 1000 + 1000;
        for (int d = 0; d < 3; ++d) Division(l, d).minPercentile = 0.8f - 0.3f * static_cast<float>(d);
    }
    struct Case {
        int64_t score;
        Vector2Int placed;
    };
    const Case cases[] = {
        {0, {4, 2}},    {-5, {4, 2}},  // nothing scored: the lowest
        {4000, {0, 0}},               // the top league; 800 (0.8 x 1000) is not above it
        {3500, {1, 0}},               // skips league 0 (minScore 4000)
        {1200, {3, 0}},
        // in the last league the thresholds are not offset: 800, 500, 200
        {600, {4, 1}},  {300, {4, 2}}, {100, {4, 2}},
    };
    for (const Case& c : cases) EXPECT_EQ(leagues->CalcPlacement(c.score), c.placed) << c.score;
}

// ---- rankings

TEST_F(LeagueRankingBountyTest, RankingWeekEndsOnMonday0800) {
    struct Case {
        int64_t from, delta;
    };
    const Case cases[] = {
        {Utc(2023, 11, 13, 7, 59), 7 * 86400 + 60},     // Monday before 08:00: the following Monday
        {Utc(2023, 11, 19, 12, 0), 7 * 86400 + 20 * 3600},  // Sunday: the Monday after next
        {Utc(2023, 11, 18, 23, 0), 33 * 3600},          // Saturday: two days on
        {Utc(2023, 11, 13, 8, 0), 7 * 86400},           // Monday 08:00 exactly: a whole week
        {Utc(2023, 11, 13, 12, 0), 6 * 86400 + 20 * 3600},  // Monday after 08:00: the following Monday
        {Utc(2023, 11, 14, 8, 0), 6 * 86400},           // Tuesday
    };
    for (const Case& c : cases) EXPECT_EQ(KestrelRankingManager::GetResetTimeDelta(c.from), c.delta) << c.from;
}

TEST_F(LeagueRankingBountyTest, RankingManagerKeepsTheStoredWeekAndClearRankingsStartsTheNext) {
    auto* first = engine::GameObject::Create("r1")->AddComponent<KestrelRankingManager>();
    const int64_t end = KestrelRankingManager::GetResetTime(static_cast<int64_t>(kFixedNow));
    EXPECT_EQ(first->_weeklyTimerResetTime2, end);  // nothing stored: computed and written
    EXPECT_EQ(StoredBounty()["rwrt"], end);
    engine::Destroy(first->gameObject());
    StepFrames(1);

    platform::Clock::SetFixed(kFixedNow + 3 * 86400);
    auto* rankings = engine::GameObject::Create("r2")->AddComponent<KestrelRankingManager>();
    EXPECT_EQ(KestrelRankingManager::Instance(), rankings);
    EXPECT_EQ(rankings->_weeklyTimerResetTime2, end);  // the stored week is kept
    rankings->FriendsRanking.resize(3);
    rankings->LeaderboardRanking.resize(2);
    rankings->weeklyReset = true;
    rankings->ClearRankings();
    EXPECT_FALSE(rankings->weeklyReset);
    EXPECT_TRUE(rankings->FriendsRanking.empty());
    EXPECT_TRUE(rankings->LeaderboardRanking.empty());
    const int64_t next = KestrelRankingManager::GetResetTime(static_cast<int64_t>(kFixedNow) + 3 * 86400);
    EXPECT_EQ(rankings->_weeklyTimerResetTime2, next);
    EXPECT_EQ(StoredBounty()["rwrt"], next);

    // three weeks away: one settlement, and the next week is counted from the day it happens
    const int64_t back = next + 21 * 86400;
    platform::Clock::SetFixed(static_cast<double>(back));
    rankings->ClearRankings();
    EXPECT_EQ(rankings->_weeklyTimerResetTime2, KestrelRankingManager::GetResetTime(back));
    EXPECT_GE(rankings->_weeklyTimerResetTime2, back + 86400 + 8 * 3600);
    EXPECT_LE(rankings->_weeklyTimerResetTime2, back + 8 * 86400 + 8 * 3600);
}

TEST_F(LeagueRankingBountyTest, SubmittedScoresJoinTheirRankingOncePerId) {
    auto* rankings = engine::GameObject::Create("r")->AddComponent<KestrelRankingManager>();
    rankings->SubmitGhostScore("__GHOST_01", 5000, 7);
    rankings->SubmitGhostScore("__GHOST_02", 6000, 8);
    rankings->SubmitGuestScore("__Guest_Friend_01", 700, 3);
    ASSERT_EQ(rankings->FriendsRanking.size(), 2u);
    ASSERT_EQ(rankings->LeaderboardRanking.size(), 1u);
    const DataSchema::PlayerRanking& guest = rankings->LeaderboardRanking[0];
    EXPECT_EQ(guest.mirelId, "__Guest_Friend_01");
    EXPECT_EQ(guest.score, 700);
    EXPECT_EQ(guest.prevScore, 700);
    EXPECT_EQ(guest.level, 3);
    // the same id again replaces the entry and moves it last
    rankings->SubmitGhostScore("__GHOST_01", 5500, 9);
    ASSERT_EQ(rankings->FriendsRanking.size(), 2u);
    EXPECT_EQ(rankings->FriendsRanking[0].mirelId, "__GHOST_02");
    EXPECT_EQ(rankings->FriendsRanking[1].mirelId, "__GHOST_01");
    EXPECT_EQ(rankings->FriendsRanking[1].score, 5500);
    EXPECT_EQ(rankings->FriendsRanking[1].level, 9);
    EXPECT_EQ(KestrelRankingManager::GetTimeZoneOffset(), -28800);
}

// ---- bounties

TEST_F(LeagueRankingBountyTest, BountyEntriesChangeStateOnlyWhenListedAndAreSaved) {
    DataSchema::BountyData::UpdateBountyListSaveData(true, 2, std::make_shared<DataSchema::BountyStateMap>(
                                                                   DataSchema::BountyStateMap{{"a", 1}, {"b", 3}}));
    auto* bounties = engine::GameObject::Create("b")->AddComponent<BountyManager>();
    EXPECT_EQ(bounties->GetBountySelectionSize(), 0);  // taken when it starts
    StepFrames(1);
    EXPECT_EQ(bounties->GetBountySelectionSize(), 2);
    EXPECT_TRUE(bounties->reset);
    EXPECT_TRUE(bounties->IsBountyEntryActive("a"));
    EXPECT_FALSE(bounties->IsBountyEntryCollectReady("a"));

    bounties->SetBountyEntryStateReady("a");
    EXPECT_TRUE(bounties->IsBountyEntryCollectReady("a"));
    bounties->SetBountyEntryStateCollected("a");
    EXPECT_FALSE(bounties->IsBountyEntryCollectReady("a"));
    EXPECT_EQ(StoredBounty()["blsd"]["list"]["a"], BountyManager::STATE_INACTIVE);

    Store().DeleteKey(LocalStoreKey::BountData);
    bounties->SetBountyEntryStateCollected("zz");
    bounties->SetBountyEntryStateReady("zz");
    EXPECT_FALSE(bounties->IsBountyEntryValid("zz"));
    EXPECT_EQ(bounties->GetBountySelectionSize(), 2);
    EXPECT_FALSE(Store().HasKey(LocalStoreKey::BountData));
}

TEST_F(LeagueRankingBountyTest, SettledWeekDropsTheBountyListInMemoryOnly) {
    auto* bounties = engine::GameObject::Create("b")->AddComponent<BountyManager>();
    StepFrames(1);
    bounties->SetSelection({{"g1", 1}, {"g2", 1}, {"g3", 3}});
    EXPECT_EQ(bounties->bountyListSize, 3);
    EXPECT_EQ(StoredBounty()["blsd"]["size"], 3);
    ZVActionManager::LeaderBoard::PickNextCycle.Invoke();
    EXPECT_EQ(bounties->GetBountySelectionSize(), 0);
    EXPECT_EQ(bounties->bountyListSize, 0);
    EXPECT_FALSE(bounties->IsBountyEntryValid("g1"));
    EXPECT_EQ(StoredBounty()["blsd"]["list"].size(), 3u);  // the save keeps last week's list

    bounties->SetSelection({{"g4", 1}});
    bounties->SetEnabled(false);  // a disabled manager does not hear the settlement
    ZVActionManager::LeaderBoard::PickNextCycle.Invoke();
    EXPECT_EQ(bounties->GetBountySelectionSize(), 1);
}

}  // namespace
}  // namespace zvtest
