/*
 * Holds the friends and league rankings and the clock that ends their week. Rivals are added
 * unsorted, one entry per id; the player's entry and the order by score are made on a copy when a
 * ranking is asked for. Awake loads or computes the week's end, Update raises weeklyReset once it
 * has passed, and ClearRankings empties the lists and starts the next week.
 */
#include "meta/kestrel_ranking_manager.h"

#include <algorithm>

#include "framework/utils.h"
#include "meta/league_manager.h"
#include "platform/clock.h"
#include "profile/bounty_data.h"
#include "profile/player_data.h"
#include "profile/player_schema.h"

namespace {
constexpr int64_t kDay = 86400;
constexpr int64_t kWeekEndOffset = 28800;  // Monday 08:00 rather than midnight

// The list is taken by value, so sorting and adding the player leave the stored ranking alone.
// With rivals at 900 and 700 and the player at 700, the player comes third.
std::vector<DataSchema::PlayerRanking> WithPlayer(std::vector<DataSchema::PlayerRanking> list) {
    list.emplace_back(KestrelRankingManager::GetPlayerId(),
                      PlayerData::GetSavedLongValue(Vireo::MiscellaneousSchema::HighScore), -1,
                      PlayerData::CurrentPlayerLevel(), 0);
    // Stable: the player, added last, stays behind every rival of the same score.
    std::stable_sort(list.begin(), list.end(),
                     [](const auto& a, const auto& b) { return a.score > b.score; });
    return list;
}

// The rank must not refer to an element of the same list, because the erase would destroy it
// before it is appended.
void AddOnce(std::vector<DataSchema::PlayerRanking>& list, const DataSchema::PlayerRanking& rank) {
    std::erase_if(list, [&rank](const DataSchema::PlayerRanking& e) { return e.mirelId == rank.mirelId; });
    list.push_back(rank);
}
}  // namespace

void KestrelRankingManager::Awake() {
    _instance = this;
    LoadWeeklyResetTime();
}

void KestrelRankingManager::Update() {
    const LeagueManager* leagues = LeagueManager::Instance();
    // The end time is kept while leagues are closed, so if it has passed by the time they open,
    // the next Update raises the flag.
    if (!leagues || !leagues->IsLeagueEnabled() || !leagues->IsLeagueUnlocked()) return;
    // The comparison is strict: during the very second of the reset time the week still runs.
    if (_weeklyTimerResetTime2 < GetReferenceTime()) weeklyReset = true;  // cleared only by the settlement
}

void KestrelRankingManager::OnDestroy() {
    if (_instance == this) _instance = nullptr;
}

int64_t KestrelRankingManager::GetReferenceTime() { return Utils::CurrentUTCTimestamp(); }

// From Wednesday 12:00 the answer is 417600 s, or 4 days 20 hours. From Monday 07:00 it is 7 days
// 1 hour, since the coming 08:00 of the same day is passed over. The result is always more than
// one day.
int64_t KestrelRankingManager::GetResetTimeDelta(const int64_t time) {
    // The Monday 00:00 ending the Sunday (7 - weekday) days ahead, then 8 hours on: from a Sunday
    // that is the Monday after next, never the next day.
    const int weekday = platform::Clock::FromUnixTimestamp(time).DayOfWeek();
    const int64_t mondayMidnight = Utils::UTCDayStartTimeStamp(time) + (8 - weekday) * kDay;
    return mondayMidnight - time + kWeekEndOffset;
}

// Sets the member and the save together, so Update and the next start work from the same end time.
void KestrelRankingManager::SaveWeeklyResetTime(const int64_t time) {
    _weeklyTimerResetTime2 = GetResetTime(time);
    DataSchema::BountyData::UpdateRankWeeklyResetTime(_weeklyTimerResetTime2);
    DataSchema::BountyData::Save();
}

void KestrelRankingManager::LoadWeeklyResetTime() {
    // Zero or less means that no end is stored. An end already in the past is loaded unchanged, so
    // a week that ran out while the game was closed is still flagged by Update.
    if (DataSchema::BountyData::rankWeeklyResetTime <= 0)
        SaveWeeklyResetTime(GetReferenceTime());
    else
        _weeklyTimerResetTime2 = DataSchema::BountyData::rankWeeklyResetTime;
}

std::string KestrelRankingManager::GetPlayerId() {
    return Utils::DeviceId();
}

DataSchema::PlayerRanking KestrelRankingManager::CreatePlayerRanking(const std::string& id,
                                                                     const int64_t score,
                                                                     const int32_t level) {
    return DataSchema::PlayerRanking(id, score, score, level, 0);
}

std::vector<DataSchema::PlayerRanking> KestrelRankingManager::GetFriendsWithPlayer() const {
    return WithPlayer(FriendsRanking);
}

std::vector<DataSchema::PlayerRanking> KestrelRankingManager::GetLeaderboardWithPlayer() const {
    return WithPlayer(LeaderboardRanking);
}

void KestrelRankingManager::AddRankingToFriendsRankingList(const DataSchema::PlayerRanking& rank) {
    AddOnce(FriendsRanking, rank);
}

void KestrelRankingManager::AddRankingToGuestRankingList(const DataSchema::PlayerRanking& rank) {
    AddOnce(LeaderboardRanking, rank);
}

void KestrelRankingManager::SubmitGhostScore(const std::string& id, const int64_t score, const int32_t level) {
    AddRankingToFriendsRankingList(CreatePlayerRanking(id, score, level));
}

void KestrelRankingManager::SubmitGuestScore(const std::string& id, const int64_t score, const int32_t level) {
    AddRankingToGuestRankingList(CreatePlayerRanking(id, score, level));
}

// The rows must be sorted from highest to lowest. For rows 900, 700 and 500, a score of 700 ranks
// 2 and a score of 100 ranks 4; with no rows the rank is 1.
int32_t KestrelRankingManager::GetRankingInLeaderboard(const int64_t score,
                                                       const std::vector<Models::LeaderboardItem>& rankings) {
    for (size_t i = 0; i < rankings.size(); ++i)
        if (rankings[i].Score <= score) return static_cast<int32_t>(i) + 1;
    // Below every row: last place, never rank 0 (which would read as a promotion).
    return static_cast<int32_t>(rankings.size()) + 1;
}

// Rivals posted before this call are removed, so the ghost and guest managers have to post theirs
// after it.
void KestrelRankingManager::ClearRankings() {
    weeklyReset = false;
    weeklySettling = false;
    // Without this 0, LoadWeeklyResetTime would take the old end again and Update would flag the
    // new week at once. The 0 is replaced before this method returns.
    DataSchema::BountyData::UpdateRankWeeklyResetTime(0);
    FriendsRanking.clear();
    LeaderboardRanking.clear();
    LoadWeeklyResetTime();  // finds 0: the next end from now, saved
}
