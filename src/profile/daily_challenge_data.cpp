/*
 * Tracks which challenge day it is, the streak, the day's progress and the uncollected reward.
 * Loading and the hub's update event both fill the fields and then call UpdateDaily, which starts
 * a new day once more than 86400 seconds have passed since the day start. InitDailyTimeStamp
 * supplies that start when there is none or when it lies in the future.
 */
#include "profile/daily_challenge_data.h"

#include "config/data_manager.h"
#include "config/player_level_config.h"
#include "engine/log.h"
#include "framework/action_manager.h"
#include "platform/clock.h"
#include "platform/numbers.h"
#include "profile/player_data.h"

namespace DataSchema {
namespace {
constexpr const char* kDaily = "h";
constexpr const char* kTag = "DailyChallengeData";
}  // namespace

DailyChallengeData::DailyChallengeData() {
    // The callbacks hold `this`, so the destructor has to remove them with the same owner and tag.
    ZVActionManager::PlayerDataEvents::DailyChallengeRewardCollected.Add(this, kTag, [this] { RewardCollected(); });
    ZVActionManager::PlayerDataEvents::UpdateDailyChallengeData.Add(
        this, kTag, [this](const std::vector<int32_t>& param) { UpdateDailyChallengeData(param); });
}

DailyChallengeData::~DailyChallengeData() {
    ZVActionManager::PlayerDataEvents::DailyChallengeRewardCollected.Remove(this, kTag);
    ZVActionManager::PlayerDataEvents::UpdateDailyChallengeData.Remove(this, kTag);
}

// Steps back from now to the last 19:30 UTC. At 20:15, c is 20.25 and d is 0.75 hours, or 2700
// seconds. At 10:00, 9.5 hours are missing, so d is 14.5 hours and lands on the previous day. At
// exactly 19:30 d stays 0.
void DailyChallengeData::InitDailyTimeStamp() {
    const int64_t now = platform::Clock::UtcNowSeconds();
    const platform::DateTime utc = platform::Clock::FromUnixTimestamp(now);
    // The hour is kept in single precision, as the day boundary always has been.
    const float c = static_cast<float>(utc.Minute()) / 60.0f + static_cast<float>(utc.Hour());
    float d = 0.0f;
    if (c < DAILY_TARGET_RESET) {
        d = (24.0f - (DAILY_TARGET_RESET - c)) * 60.0f * 60.0f;
    } else if (c > DAILY_TARGET_RESET) {
        d = (c - DAILY_TARGET_RESET) * 60.0f * 60.0f;
    }
    // Subtracted in double because a float would round a present-day Unix time to steps of 128
    // seconds.
    dailyTimeStamp = platform::TruncateToInt64(static_cast<double>(now) - static_cast<double>(d));
}

void DailyChallengeData::UpdateDaily(const bool save) {
    const int64_t now = platform::Clock::UtcNowSeconds();
    // A start in the future means the clock was set back. The new start is less than a day old, so
    // the call returns below with streak and progress kept.
    if (dailyTimeStamp <= 0 || now < dailyTimeStamp) InitDailyTimeStamp();
    const int64_t elapsed = now - dailyTimeStamp;
    // Exactly 86400 seconds still belong to the old day. From 172800 on, a whole day was missed.
    if (elapsed <= DAILY_ONE_DAY) return;
    // a missed whole day, or an unfinished last day, ends the streak
    if (elapsed > 2 * DAILY_ONE_DAY - 1 || dailyProgress >= 0) dailyStreak = 0;
    // Moves the start on by whole days, so the boundary keeps its time of day. With 200000 seconds
    // elapsed the remainder is 113600 % 86400 = 27200, which puts the start 172800 seconds after
    // the old one.
    dailyTimeStamp = now - ((elapsed - DAILY_ONE_DAY) % DAILY_ONE_DAY);
    dailyProgress = 0;
    if (save) PlayerData::Save();
}

void DailyChallengeData::ToJSON(platform::JSONNode& json) const {
    platform::JSONNode js = json.WriteObject(kDaily);
    js.Set("t", dailyTimeStamp);
    js.Set("s", dailyStreak);
    js.Set("p", dailyProgress);
    js.Set("r", dailyGamePlayed);
    js.Set("g", dailyRewardGem);
    js.Set("c", dailyRewardGold);
    js.EndWrite();
}

void DailyChallengeData::FromJSON(const SavedFields& js) {
    dailyTimeStamp = js.Long("t", 0, 0);
    dailyStreak = js.Int("s", 0, 0);
    dailyProgress = js.Int("p", 0, -1);  // -1: today's challenge is done
    dailyGamePlayed = js.Int("r", 0, 0);
    dailyRewardGem = js.Int("g", 0, 0);
    dailyRewardGold = js.Int("c", 0, 0);
    // Comes last because the rollover reads the day start and progress just loaded.
    UpdateDaily(false);
}

// Needs at least five entries; at() throws std::out_of_range on a shorter vector. The day start is
// not among them and stays as it was.
void DailyChallengeData::UpdateDailyChallengeData(const std::vector<int32_t>& param) {
    dailyStreak = param.at(0);
    dailyProgress = param.at(1);
    dailyGamePlayed = param.at(2);
    dailyRewardGem = param.at(3);
    dailyRewardGold = param.at(4);
    UpdateDaily(false);
}

void DailyChallengeData::RewardCollected() {
    dailyRewardGem = 0;
    dailyRewardGold = 0;
}

bool DailyChallengeData::IsDailyChallengeUnlocked() const {
    // Either the manager or its level table may still be null; both cases count as locked.
    const DataManager* data = DataManager::Instance();
    const PlayerLevelConfig* levels = data ? data->playerLevelConfig.get() : nullptr;
    if (!levels) {
        engine::Debug::LogWarning(
            "[DailyChallengeData] no level table yet; the daily challenge counts as locked");
        return false;
    }
    return PlayerData::CurrentPlayerLevel() >= levels->DAILY_UNLOCK_LEVEL;
}

}  // namespace DataSchema
