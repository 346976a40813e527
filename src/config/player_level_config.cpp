#include "config/player_level_config.h"

#include <algorithm>
#include <stdexcept>

#include "framework/utils.h"
#include "platform/numbers.h"

namespace {

constexpr int32_t kGeneratedRewardsFrom = 200;  // reward entries from this index on are generated

// The configured values copied to the front of a table of size entries.
template <class T>
std::vector<T> Sized(const std::vector<T>& configured, int32_t size, const char* key) {
    if (configured.size() > static_cast<size_t>(size))
        throw std::runtime_error(std::string("PLAYER_LEVEL: \"") + key + "\" has " +
                                 std::to_string(configured.size()) + " entries, more than MaxPLayerLevel " +
                                 std::to_string(size));
    std::vector<T> table(static_cast<size_t>(size), T{0});
    std::copy(configured.begin(), configured.end(), table.begin());
    return table;
}

}  // namespace

PlayerLevelConfig PlayerLevelConfig::FromJSON(const platform::JSONObject& js) {
    PlayerLevelConfig c;

    // 1. size and unlock levels
    c.MAX_PLAYER_LEVEL = js.GetInt("MaxPLayerLevel");
    if (c.MAX_PLAYER_LEVEL < 0)
        throw std::runtime_error("PLAYER_LEVEL: MaxPLayerLevel " + std::to_string(c.MAX_PLAYER_LEVEL) +
                                 " is negative");
    c.FRIENDS_BOARD_UNLOCK_LEVEL = js.GetInt("FriendsBoardUnlockLevel");
    c.DAILY_UNLOCK_LEVEL = js.GetInt("DailyUnlockLevel");
    c.REVIVE_UNLOCK_LEVEL = js.GetInt("ReviveUnlockLevel");
    c.BOUNTY_UNLOCK_LEVEL = js.GetInt("BountyUnlockLevel");
    c.MISSION_UNLOCK_LEVEL = js.GetInt("MissionUnlockLevel");
    c.CONSUMABLE_UNLOCK_LEVEL = js.GetInt("ConsumableUnlockLevel");
    c.MYSTERY_UNLOCK_LEVEL = js.GetInt("MysteryUnlockLevel");
    c.LEAGUE_UNLOCK_LEVEL = js.GetInt("LeagueUnlockLevel");
    c.BOSS_UNLOCK_LEVEL = js.GetInt("BossUnlockLevel");
    c.ACHV_UNLOCK_LEVEL = js.GetInt("AchvUnlockLevel");
    c.DRONE_UNLOCK_LEVEL = js.GetInt("DroneUnlockLevel");
    c.DRONE_RIGHT_UNLOCK_LEVEL = js.GetInt("RightDroneUnlockLevel");
    const size_t size = static_cast<size_t>(c.MAX_PLAYER_LEVEL);

    // 2. experience, grown by 1 % per level in single precision, fractions dropped at every step
    const std::vector<int64_t> exp = js.GetLongArray("ExpRequired");
    if (exp.empty() && size > 0) throw std::runtime_error("PLAYER_LEVEL: \"ExpRequired\" is empty");
    c.expRequired = Sized(exp, c.MAX_PLAYER_LEVEL, "ExpRequired");
    for (size_t i = exp.size(); i < size; ++i) {
        const float grown = static_cast<float>(c.expRequired[i - 1]) * 1.01f;
        c.expRequired[i] = platform::TruncateToInt64(grown);
    }

    // 3-4. rewards; from index 200 on every fifth entry grants 20 gems and the others 2000 gold
    c.coinReward = Sized(js.GetIntArray("CoinReward"), c.MAX_PLAYER_LEVEL, "CoinReward");
    c.gemReward = Sized(js.GetIntArray("GemReward"), c.MAX_PLAYER_LEVEL, "GemReward");
    for (size_t j = kGeneratedRewardsFrom; j < size; ++j) {
        const bool gemLevel = j % 5 == 0;
        c.coinReward[j] = gemLevel ? 0 : 2000;
        c.gemReward[j] = gemLevel ? 20 : 0;
    }

    // 5. vehicle unlocks; "id" and "lvl" are required
    for (const auto& entry : js.GetArray("UnlockCar")) {
        if (!entry.IsObject())
            throw platform::JsonError("PLAYER_LEVEL: an \"UnlockCar\" entry is not an object");
        std::string id = entry.At("id").AsString();
        const int32_t lvl = entry.At("lvl").AsInt();
        for (const auto& [listed, level] : c.carUnlockLevel)
            if (listed == id)
                throw std::runtime_error("PLAYER_LEVEL: \"UnlockCar\" lists '" + id + "' twice");
        c.carUnlockLevel.emplace_back(std::move(id), lvl);
    }

    // 6. the score bonus grows by one per cent per level
    c.unlockScoreBonus.resize(size);
    for (size_t i = 0; i < size; ++i) c.unlockScoreBonus[i] = static_cast<int32_t>(i) + 1;

    // 7. texts
    c.DailyUnlockMessage = js.GetString("DailyUnlockMessage");
    c.ReviveUnlockedMessage = js.GetString("ReviveUnlockedMessage");
    c.MissionUnlockedMessage = js.GetString("MissionUnlockedMessage");
    c.ConsumableUnlockedMessage = js.GetString("ConsumableUnlockedMessage");
    c.BossUnlockedMessage = js.GetString("BossUnlockedMessage");
    c.AchievementUnlockedMessage = js.GetString("AchievementUnlockedMessage");
    c.DroneUnlockedMessage = js.GetString("DroneUnlockedMessage");
    c.RightDroneUnlockMessage = js.GetString("RightDroneUnlockedMessage");
    c.LeagueUnlockMessage = js.GetString("LeagueUnlockedMessage");
    c.BountyUnlockMessage = js.GetString("BountyUnlockMessage");
    c.RandomMessages = js.GetStringArray("RandomMessages");

    // 8. a level that grants nothing is only reported
    for (size_t j = 0; j < size; ++j)
        if (c.coinReward[j] == 0 && c.gemReward[j] == 0) Utils::LogError("no reward at " + std::to_string(j));
    return c;
}

int64_t PlayerLevelConfig::GetExpRequired(int32_t level) const {
    if (level == 0) return 0;
    if (level > MAX_PLAYER_LEVEL) level = MAX_PLAYER_LEVEL;
    return expRequired.at(static_cast<size_t>(level - 1));
}

int32_t PlayerLevelConfig::GetCoinReward(int32_t level) const {
    return coinReward.at(static_cast<size_t>(level - 1));
}

int32_t PlayerLevelConfig::GetGemReward(int32_t level) const {
    return gemReward.at(static_cast<size_t>(level - 1));
}

bool PlayerLevelConfig::IsCarUnlocked(const std::string& vehcID, int32_t currentLevel) const {
    for (const auto& [id, lvl] : carUnlockLevel)
        if (id == vehcID) return currentLevel >= lvl;
    return true;
}

int32_t PlayerLevelConfig::GetCarUnlockLevel(const std::string& vehcID) const {
    for (const auto& [id, lvl] : carUnlockLevel)
        if (id == vehcID) return lvl;
    return 0;
}

std::string PlayerLevelConfig::GetUnlockedCar(int32_t lvl) const {
    for (const auto& [id, level] : carUnlockLevel)
        if (level == lvl) return id;
    return "";
}

float PlayerLevelConfig::GetUnlockScoreBonus(int32_t level) const {
    if (level < 1) return 0;
    return static_cast<float>(unlockScoreBonus.at(static_cast<size_t>(level - 1))) / 100.0f;
}
