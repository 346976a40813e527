// The daily challenge's saved state: day start, streak, today's progress and the waiting reward.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/json_node.h"
#include "profile/saved_fields.h"

namespace DataSchema {

class DailyChallengeData {
public:
    static constexpr int64_t DAILY_ONE_DAY = 86400;
    static constexpr float DAILY_TARGET_RESET = 19.5f;  // a challenge day starts at 19:30 UTC

    // lifecycle: listens to the hub's daily-challenge events while it exists
    DailyChallengeData();
    ~DailyChallengeData();
    DailyChallengeData(const DailyChallengeData&) = delete;
    DailyChallengeData& operator=(const DailyChallengeData&) = delete;

    // day clock
    void UpdateDaily(bool save);  // rolls the day over; saves the profile on a new day when asked
    void InitDailyTimeStamp();    // the most recent 19:30 UTC (plus the current minute's seconds)

    // stored form: "h" = {"t", "s", "p", "r", "g", "c"}
    void ToJSON(platform::JSONNode& json) const;
    // js: the "h" object; then rolls over without saving. Values below what the state holds (a
    // negative count, progress below -1) load as the nearest it holds.
    void FromJSON(const SavedFields& js);

    // hub handlers
    void UpdateDailyChallengeData(const std::vector<int32_t>& param);  // streak, progress, games, gems, gold
    void RewardCollected();

    // The player's level has reached the daily challenge's unlock level (false, logged, before
    // the level table is loaded).
    bool IsDailyChallengeUnlocked() const;

    int64_t dailyTimeStamp = 0;  // UTC seconds at which the current day began; 0 not started
    int32_t dailyStreak = 0;     // completed days in a row; the day number of goal and reward
    int32_t dailyProgress = 0;   // -1: today's challenge is done
    int32_t dailyGamePlayed = 0;
    int32_t dailyRewardGem = 0;   // waiting to be collected
    int32_t dailyRewardGold = 0;  // waiting to be collected
};

}  // namespace DataSchema
