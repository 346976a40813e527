// Leagues and the ranking week: the player's first placement, the end of the week, and the
// rankings' rows.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "config/data_manager.h"
#include "engine/game_object.h"
#include "framework/action_manager.h"
#include "meta/kestrel_ranking_manager.h"
#include "meta/leaderboard_item.h"
#include "meta/league_manager.h"
#include "platform/clock.h"
#include "profile/player_data.h"
#include "profile/player_schema.h"
#include "support/profile_fixture.h"

namespace zvtest {
namespace {

using DataSchema::PlayerRanking;

// Follows a player through the league week: the first placement, the flag raised when the week
// ends, and how rivals are ranked and shown. Placement happens when the league manager is asked
// for it, and the fixture records each announcement, so a test can tell a plain read from a
// placement. Leagues and divisions are index pairs in which 0 is the top and -1 means not yet
// placed. The ranking manager's check on each frame depends on a started league manager and on the
// player's level, so the tests vary these together with the end time.
class LeagueWeek : public ProfileFixture {
protected:
    void SetUp() override {
        ProfileFixture::SetUp();
        ASSERT_NO_FATAL_FAILURE(LoadShippedProfile());
        ZVActionManager::PlayerDataEvents::UpdatePlayerLeague.Add(this, "t",
                                                                  [this](Vector2Int p) { placements.push_back(p); });
    }
    // Read from the shipped config, so the tests around the unlock follow it if the level changes.
    static int32_t UnlockLevel() { return DataManager::Instance()->playerLevelConfig->LEAGUE_UNLOCK_LEVEL; }
    // League and division of each announced placement, in the order they were raised.
    std::vector<Vector2Int> placements;
};

TEST_F(LeagueWeek, AnUnplacedPlayerIsPlacedInTheLowestDivisionTheFirstTimeAnyoneAsks) {
    LeagueManager* leagues = AddLeagueManager();
    ASSERT_EQ(PlayerData::LeagueIndex(), -1);
    EXPECT_EQ(leagues->GetLowestLeagueDiv(), (Vector2Int{4, 2}));
    EXPECT_EQ(leagues->GetStartingLeagueDiv(), (Vector2Int{4, 2}));
    EXPECT_EQ(LeagueManager::GetHighestLeagueDiv(), (Vector2Int{0, 0}));
    // Forgets earlier saves, so that the check below can only see the one made by the placement.
    ForgetSave();

    // This getter has side effects: for an unplaced player it stores the lowest division,
    // announces it and saves. Later calls return the stored pair without a second announcement.
    EXPECT_EQ(leagues->GetPlayerPlacement(), (Vector2Int{4, 2}));
    EXPECT_EQ(placements, (std::vector<Vector2Int>{{4, 2}}));
    ASSERT_TRUE(Saved());
    EXPECT_EQ(SavedProfile()[Vireo::NewPlayerSchema::LeagueIndex], 4);
    EXPECT_EQ(SavedProfile()[Vireo::NewPlayerSchema::DivisionIndex], 2);
    EXPECT_EQ(leagues->GetPlayerCohortSize(), 20);
    // The indexes count from 0, so league 4 with division 2 reads as Bronze III.
    EXPECT_EQ(PlayerData::LeagueString(), "Bronze III");
    EXPECT_EQ(LeagueManager::GetLeagueTypeFromIndex(PlayerData::League()), LeagueType::Bronze);
    EXPECT_EQ(leagues->GetPlayerPlacement(), (Vector2Int{4, 2}));
    EXPECT_EQ(placements.size(), 1u) << "placed once";
}

TEST_F(LeagueWeek, TheGuestsSetUpPlacesThePlayerWhileLeaguesAreStillLocked) {
    SetLevel(1);
    AddRivalManagers();
    ForgetSave();
    // Loading the main menu runs the guests' set-up, which asks for the placement. The unlock
    // level does not hold that back, so a locked player has a division already.
    ZVActionManager::Scene::MainMenuSceneLoaded.Invoke();
    EXPECT_EQ(placements, (std::vector<Vector2Int>{{4, 2}}));
    EXPECT_TRUE(Saved());
    EXPECT_FALSE(LeagueManager::Instance()->IsLeagueUnlocked());
}

TEST_F(LeagueWeek, WithoutLeaguesNothingIsPlacedAndNothingIsEnabled) {
    // Cleared before the manager is created, because it takes its leagues when it starts.
    DataManager::Instance()->leagues.clear();
    auto* leagues = engine::GameObject::Create("l")->AddComponent<LeagueManager>();
    EXPECT_FALSE(leagues->IsLeagueEnabled()) << "before it starts";
    StepFrames(1);
    EXPECT_FALSE(leagues->IsLeagueEnabled());
    EXPECT_TRUE(log_->ContainsError("[LeagueManager] no leagues configured"));
    // With no division to give, the player stays at -1, -1 and nothing is announced. ResetLeague
    // below ends the same way.
    EXPECT_EQ(leagues->GetPlayerPlacement(), (Vector2Int{-1, -1}));
    leagues->ResetLeague();
    EXPECT_TRUE(placements.empty());
    EXPECT_TRUE(log_->ContainsError("no league division to place the player in"));
    EXPECT_EQ(leagues->GetLeagueName(-1, -1), "");
    EXPECT_EQ(leagues->GetPlayerCohortSize(), 0);
}

TEST_F(LeagueWeek, TheEndOfTheWeekIsFlaggedOnlyWhileLeaguesAreEnabledAndUnlocked) {
    auto* rankings = engine::GameObject::Create("r")->AddComponent<KestrelRankingManager>();
    const int64_t now = static_cast<int64_t>(kFixedNow);
    enum Kind { None, NotStarted, Started };
    // Three kinds, two levels and two end times make twelve combinations. Just one may raise the
    // flag: a started manager, the unlock level reached and an end one second in the past.
    for (const Kind kind : {None, NotStarted, Started}) {
        engine::GameObject* holder = nullptr;
        if (kind != None) {
            holder = engine::GameObject::Create("l");
            auto* leagues = holder->AddComponent<LeagueManager>();
            if (kind == NotStarted) leagues->SetEnabled(false);  // never starts, so never takes the leagues
            StepFrames(1);
        }
        for (const int32_t level : {UnlockLevel() - 1, UnlockLevel()})
            for (const int64_t end : {now - 1, now + 1}) {
                SetLevel(level);
                rankings->_weeklyTimerResetTime2 = end;
                // Cleared for each combination, because the flag stays up once raised and would
                // carry over into the next one.
                rankings->weeklyReset = false;
                StepFrames(1);
                const bool expected = kind == Started && level >= UnlockLevel() && end < now;
                EXPECT_EQ(rankings->weeklyReset, expected) << kind << " level " << level << " end " << end - now;
            }
        // Each kind has its own manager, so the old one has to go before the next combination is
        // tried.
        if (holder) engine::Destroy(holder);
        StepFrames(1);
    }

    // locked past the end: flagged on the first frame after the unlock, and only the settlement clears it
    AddLeagueManager();
    SetLevel(UnlockLevel() - 1);
    // The end time stays in the past while the player is locked, so the end of the week is not
    // lost. It is only flagged later, once the level allows it.
    rankings->_weeklyTimerResetTime2 = now - 3600;
    rankings->weeklyReset = false;
    StepFrames(3);
    EXPECT_FALSE(rankings->weeklyReset);
    SetLevel(UnlockLevel());
    StepFrames(1);
    EXPECT_TRUE(rankings->weeklyReset);
    SetLevel(UnlockLevel() - 1);
    StepFrames(1);
    EXPECT_TRUE(rankings->weeklyReset) << "the check never clears it";
    rankings->ClearRankings();
    EXPECT_FALSE(rankings->weeklyReset);
}

TEST_F(LeagueWeek, AnIdIsRankedOnceAndTheRankIsTheFirstRowNotAboveTheScore) {
    auto* rankings = engine::GameObject::Create("r")->AddComponent<KestrelRankingManager>();
    rankings->AddRankingToGuestRankingList(PlayerRanking("__Guest_Friend_01", 100, 100, 3, 0));
    rankings->AddRankingToGuestRankingList(PlayerRanking("__Guest_Friend_02", 200, 200, 3, 0));
    // The second row for this id takes the place of the first instead of adding to it. It stands
    // after the row with 200 although its score is 300, so the list is not kept highest first.
    rankings->AddRankingToGuestRankingList(PlayerRanking("__Guest_Friend_01", 300, 300, 4, 0));
    ASSERT_EQ(rankings->LeaderboardRanking.size(), 2u);
    EXPECT_EQ(rankings->LeaderboardRanking[0].mirelId, "__Guest_Friend_02");
    EXPECT_EQ(rankings->LeaderboardRanking[1].mirelId, "__Guest_Friend_01");
    EXPECT_EQ(rankings->LeaderboardRanking[1].score, 300);
    rankings->AddRankingToFriendsRankingList(PlayerRanking("__GHOST_01", 5, 5, 1, 0));
    rankings->AddRankingToFriendsRankingList(PlayerRanking("__GHOST_01", 6, 6, 1, 0));
    ASSERT_EQ(rankings->FriendsRanking.size(), 1u);
    EXPECT_EQ(rankings->FriendsRanking[0].score, 6);
    EXPECT_EQ(rankings->LeaderboardRanking.size(), 2u) << "the other list is left alone";

    std::vector<Models::LeaderboardItem> rows(4);
    // The rank is the position, counted from 1, of the first row whose score is not above the
    // given one, which needs rows sorted highest first. A score of 500 ties with the second and
    // third rows and takes rank 2. A score of 50 passes all four rows and gets 5, and with no rows
    // the rank is 1.
    const int64_t scores[] = {900, 500, 500, 100};
    for (size_t i = 0; i < rows.size(); ++i) rows[i].Score = scores[i];
    struct Case {
        int64_t score;
        int32_t rank;
    };
    for (const Case& c : {Case{500, 2}, Case{1000, 1}, Case{900, 1}, Case{100, 4}, Case{50, 5}})
        EXPECT_EQ(KestrelRankingManager::GetRankingInLeaderboard(c.score, rows), c.rank) << c.score;
    EXPECT_EQ(KestrelRankingManager::GetRankingInLeaderboard(0, {}), 1);
}

TEST_F(LeagueWeek, ARivalsRowShowsItsNamesAndScoreInThePlayersLeague) {
    // The two scores differ on purpose: the row must show the first, 4321, and not 4000.
    const PlayerRanking guest("__Guest_Friend_02", 4321, 4000, 7, 0);
    const auto& config = *DataManager::Instance()->GetGuestConfigById("__Guest_Friend_02");
    EXPECT_EQ(Models::LeaderboardItem(guest).League, LeagueType::Bronze) << "no league manager";

    AddLeagueManager();
    // The row needs a league but must not get it through GetPlayerPlacement, which would place the
    // player as a side effect of drawing a list.
    const Models::LeaderboardItem unplaced(guest);
    EXPECT_EQ(unplaced.League, LeagueType::Bronze) << "shown in the lowest league";
    EXPECT_TRUE(placements.empty()) << "a row never places the player";
    // The row takes its league from the player's own index, so index 1 turns the same rival from
    // Bronze to Platinum.
    PlayerData::SetLeagueIndex(1);
    PlayerData::SetDivisionIndex(0);
    const Models::LeaderboardItem row(guest);
    EXPECT_EQ(row.Name, "Ben " + config.lastName);
    EXPECT_EQ(row.Avatar, config.portrait);
    EXPECT_EQ(row.Score, 4321);
    EXPECT_EQ(row.League, LeagueType::Platinum);
    // An id without guest details still makes a row, with an empty name and avatar.
    const Models::LeaderboardItem stranger(PlayerRanking("someone", 8, 8, 1, 0));
    EXPECT_EQ(stranger.Name, "");
    EXPECT_EQ(stranger.Avatar, "");
}

}  // namespace
}  // namespace zvtest
