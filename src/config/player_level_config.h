// The player's experience ladder ("PLAYER_LEVEL"): experience and rewards per level, the levels
// that unlock features and vehicles, the level-up texts and the per-level score bonus.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "platform/json_node.h"

// Levels are 1-based: the value of level L is entry L - 1 of each per-level table.
class PlayerLevelConfig {
public:
    // the ladder's size: players level up while the new level stays below it
    int32_t MAX_PLAYER_LEVEL = 0;

    // unlock levels: a feature is unlocked from its level on
    int32_t FRIENDS_BOARD_UNLOCK_LEVEL = 0;  // kept, not used by the game
    int32_t DAILY_UNLOCK_LEVEL = 0;
    int32_t REVIVE_UNLOCK_LEVEL = 0;
    int32_t BOUNTY_UNLOCK_LEVEL = 0;
    int32_t MISSION_UNLOCK_LEVEL = 0;
    int32_t CONSUMABLE_UNLOCK_LEVEL = 0;
    int32_t MYSTERY_UNLOCK_LEVEL = 0;  // kept, not used by the game
    int32_t LEAGUE_UNLOCK_LEVEL = 0;
    int32_t BOSS_UNLOCK_LEVEL = 0;
    int32_t ACHV_UNLOCK_LEVEL = 0;
    int32_t DRONE_UNLOCK_LEVEL = 0;        // the left drone mount
    int32_t DRONE_RIGHT_UNLOCK_LEVEL = 0;  // the right drone mount

    // per-level tables, MAX_PLAYER_LEVEL entries each
    std::vector<int64_t> expRequired;       // what level L needs, counted from the last level-up
    std::vector<int32_t> coinReward;        // gold on reaching the level, unless it grants gems
    std::vector<int32_t> gemReward;         // gems on reaching the level when at least 1
    std::vector<int32_t> unlockScoreBonus;  // entry i is i + 1 (per cent)

    // vehicle id → unlock level, in file order; an unlisted vehicle is available at every level
    std::vector<std::pair<std::string, int32_t>> carUnlockLevel;

    // level-up texts
    std::string DailyUnlockMessage;
    std::string ReviveUnlockedMessage;
    std::string MissionUnlockedMessage;
    std::string ConsumableUnlockedMessage;
    std::string BossUnlockedMessage;
    std::string AchievementUnlockedMessage;  // kept, not used by the game
    std::string DroneUnlockedMessage;
    std::string RightDroneUnlockMessage;
    std::string LeagueUnlockMessage;
    std::string BountyUnlockMessage;
    std::vector<std::string> RandomMessages;  // one shown when a level unlocks nothing

    // queries (levels outside the tables throw std::out_of_range)
    int64_t GetExpRequired(int32_t level) const;  // 0 for level 0; levels past the table read its last
    int32_t GetCoinReward(int32_t level) const;
    int32_t GetGemReward(int32_t level) const;
    bool IsCarUnlocked(const std::string& vehcID, int32_t currentLevel) const;
    int32_t GetCarUnlockLevel(const std::string& vehcID) const;  // 0 when not listed
    std::string GetUnlockedCar(int32_t lvl) const;               // first listed at exactly lvl, or ""
    float GetUnlockScoreBonus(int32_t level) const;              // level / 100; 0 below level 1

    // Builds the record: tables sized to MAX_PLAYER_LEVEL, experience extended by 1 % per level past
    // the configured part, rewards from index 200 generated. A table longer than the ladder, an empty
    // experience table or a vehicle listed twice is broken configuration and throws.
    static PlayerLevelConfig FromJSON(const platform::JSONObject& js);
};
