#include "meta/kestrel_ranking_manager.h"

#include <algorithm>

#include "framework/utils.h"
#include "platform/clock.h"
#include "profile/bounty_data.h"
#include "profile/player_data.h"
#include "profile/player_schema.h"

namespace {
constexpr int64_t kDay = 86400;
constexpr int64_t kWeekEndOffset = 28800;  // Monday 08:00 rather than midnight

std::vector<DataSchema::PlayerRanking> WithPlayer(std::vector<DataSchema::PlayerRanking> list) {
    list.emplace_back(KestrelRankingManager::GetPlayerId(),
                      PlayerData::GetSavedLongValue(Vireo::MiscellaneousSchema::HighScore), -1,
                      PlayerData::CurrentPlayerLevel(), 0);
    // Stable: the player, added last, stays behind every rival of the same score.
    std::stable_sort(list.begin(), list.end(),
                     [](const auto& a, const auto& b) { return a.score > b.score; });
    return list;
}
}  // namespace

void KestrelRankingManager::Awake() {
    _instance = this;
    LoadWeeklyResetTime();
}

void KestrelRankingManager::OnDestroy() {
    if (_instance == this) _instance = nullptr;
}

int64_t KestrelRankingManager::GetReferenceTime() { return Utils::CurrentUTCTimestamp(); }

int64_t KestrelRankingManager::GetResetTimeDelta(const int64_t time) {
    // The Monday 00:00 ending the Sunday (7 - weekday) days ahead, then 8 hours on: from a Sunday
    // that is the Monday after next, never the next day.
    const int weekday = platform::Clock::FromUnixTimestamp(time).DayOfWeek();
    const int64_t mondayMidnight = Utils::UTCDayStartTimeStamp(time) + (8 - weekday) * kDay;
    return mondayMidnight - time + kWeekEndOffset;
}

void KestrelRankingManager::SaveWeeklyResetTime(const int64_t time) {
    _weeklyTimerResetTime2 = GetResetTime(time);
    DataSchema::BountyData::UpdateRankWeeklyResetTime(_weeklyTimerResetTime2);
    DataSchema::BountyData::Save();
}

void KestrelRankingManager::LoadWeeklyResetTime() {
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

void KestrelRankingManager::ClearRankings() {
    weeklyReset = false;
    DataSchema::BountyData::UpdateRankWeeklyResetTime(0);
    FriendsRanking.clear();
    LeaderboardRanking.clear();
    LoadWeeklyResetTime();  // finds 0: the next end from now, saved
}
