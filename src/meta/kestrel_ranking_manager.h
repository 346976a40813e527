// The ranking manager: the week's friends and league leaderboard rankings (the player's own entry
// is never kept in them) and the moment the ranking week ends, mirrored in the bounty save so it
// survives a restart. A week ends at Monday 08:00 UTC.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/behaviour.h"
#include "meta/leaderboard_item.h"
#include "profile/player_ranking.h"

class KestrelRankingManager : public engine::Behaviour {
public:
    static KestrelRankingManager* Instance() { return _instance; }

    // lifecycle
    void Awake() override;  // publishes the instance and takes (or first computes) the week's end
    void Update() override;  // flags the end of the week once it has passed, while leagues are open
    void OnDestroy() override;

    // week clock, UTC seconds
    static int64_t GetReferenceTime();  // now
    static int64_t GetResetTimeDelta(int64_t time);  // from time to the end of its week
    static int64_t GetResetTime(int64_t time) { return time + GetResetTimeDelta(time); }
    void SaveWeeklyResetTime(int64_t time);  // the week's end from time, stored in the bounty save
    void LoadWeeklyResetTime();              // the stored end, or one computed from now when none

    // the player's ranking id: the device id
    static std::string GetPlayerId();
    // a new entry whose previous score is its score
    static DataSchema::PlayerRanking CreatePlayerRanking(const std::string& id, int64_t score, int32_t level);
    // Copies of the two rankings with the player's entry (saved high score, previous score -1,
    // current level) added, highest score first; a rival tied with the player stays ahead.
    std::vector<DataSchema::PlayerRanking> GetFriendsWithPlayer() const;
    std::vector<DataSchema::PlayerRanking> GetLeaderboardWithPlayer() const;
    // Each id is listed once: an entry already listed under the id is replaced, and the new one goes last.
    void AddRankingToFriendsRankingList(const DataSchema::PlayerRanking& rank);
    void AddRankingToGuestRankingList(const DataSchema::PlayerRanking& rank);
    // A new entry added to the friends or the league ranking; the rival managers add their own.
    void SubmitGhostScore(const std::string& id, int64_t score, int32_t level);
    void SubmitGuestScore(const std::string& id, int64_t score, int32_t level);
    static int32_t GetTimeZoneOffset() { return -28800; }  // what nothing reads: 8 hours west
    // The 1-based position of the first row (highest score first) not above the score; one past
    // the last row when every row is above it.
    static int32_t GetRankingInLeaderboard(int64_t score, const std::vector<Models::LeaderboardItem>& rankings);

    // Ends the ranking week: flags cleared, rankings emptied, the next end computed from now and saved.
    void ClearRankings();

    std::vector<DataSchema::PlayerRanking> FriendsRanking;      // ghost rivals
    std::vector<DataSchema::PlayerRanking> LeaderboardRanking;  // guest rivals of the player's division
    int64_t _weeklyTimerResetTime2 = 0;                          // end of the current week
    bool weeklyReset = false;                                    // the week's end has passed
    bool weeklySettling = false;  // the settlement is queued: the week's results are not offered again

    static void ResetForTests() { _instance = nullptr; }

private:
    static inline KestrelRankingManager* _instance = nullptr;
};
