/*
 * Builds the per-level tables of the player's progress from one JSON object and answers lookups in
 * them. The maximum level is read first, because it sizes every table and bounds the unlock
 * levels; the experience and reward lists are then completed by rule where the text stops. In all
 * tables the entry for level L lies at index L - 1, which the getters work out themselves, so
 * callers pass levels and not indices. Car unlocks are a plain list searched by id or by level.
 */
#include "config/player_level_config.h"

#include <algorithm>
#include <stdexcept>

#include "config/config_rules.h"
#include "framework/utils.h"
#include "platform/numbers.h"

namespace {

// An index, not a level: entry 200 is what the getters return for level 201. A table of 200
// entries or fewer has no generated rewards.
constexpr int32_t kGeneratedRewardsFrom = 200;  // reward entries from this index on are generated

// The configured values copied to the front of a table of size entries.
template <class T>
std::vector<T> Sized(const std::vector<T>& configured, int32_t size, const char* key) {
    // A list that is too long is an error and is not cut, since the surplus values would belong to
    // levels that do not exist.
    if (configured.size() > static_cast<size_t>(size))
        throw std::runtime_error(std::string("PLAYER_LEVEL: \"") + key + "\" has " +
                                 std::to_string(configured.size()) + " entries, more than MaxPLayerLevel " +
                                 std::to_string(size));
    // Entries beyond the configured ones start at zero: three values in a table of five give the
    // three followed by 0, 0.
    std::vector<T> table(static_cast<size_t>(size), T{0});
    std::copy(configured.begin(), configured.end(), table.begin());
    return table;
}

}  // namespace

PlayerLevelConfig PlayerLevelConfig::FromJSON(const platform::JSONObject& js) {
    using namespace ConfigRules;
    const Reader r(js, "PlayerLevelConfig");
    PlayerLevelConfig c;

    // 1. size and unlock levels
    c.MAX_PLAYER_LEVEL =
        r.Int("MaxPLayerLevel", Num::AtLeast(2).Because("the highest level reached is one below it"));
    // Guards the casts to size_t below, where a negative level would turn into an enormous table
    // size.
    if (c.MAX_PLAYER_LEVEL < 0)
        throw std::runtime_error("PLAYER_LEVEL: MaxPLayerLevel " + std::to_string(c.MAX_PLAYER_LEVEL) +
                                 " is negative");
    // a feature unlocks at a level the player can reach
    const Number unlock =
        Num::Between(0, std::max(c.MAX_PLAYER_LEVEL - 1, 0)).Because("a level the player reaches");
    c.FRIENDS_BOARD_UNLOCK_LEVEL = r.Int("FriendsBoardUnlockLevel", Num::Unused());
    // With a MaxPLayerLevel of 100 this rule accepts 0 to 99.
    c.DAILY_UNLOCK_LEVEL = r.Int("DailyUnlockLevel", unlock);
    c.REVIVE_UNLOCK_LEVEL = r.Int("ReviveUnlockLevel", unlock);
    c.BOUNTY_UNLOCK_LEVEL = r.Int("BountyUnlockLevel", unlock);
    c.MISSION_UNLOCK_LEVEL = r.Int("MissionUnlockLevel", unlock);
    c.CONSUMABLE_UNLOCK_LEVEL = r.Int("ConsumableUnlockLevel", unlock);
    c.MYSTERY_UNLOCK_LEVEL = r.Int("MysteryUnlockLevel", Num::Unused());
    c.LEAGUE_UNLOCK_LEVEL = r.Int("LeagueUnlockLevel", unlock);
    c.BOSS_UNLOCK_LEVEL = r.Int("BossUnlockLevel", unlock);
    c.ACHV_UNLOCK_LEVEL = r.Int("AchvUnlockLevel", unlock);
    c.DRONE_UNLOCK_LEVEL = r.Int("DroneUnlockLevel", unlock);
    c.DRONE_RIGHT_UNLOCK_LEVEL = r.Int("RightDroneUnlockLevel", unlock);
    // Equal levels pass, so both mounts may unlock together.
    r.Check("RightDroneUnlockLevel", c.DRONE_RIGHT_UNLOCK_LEVEL >= c.DRONE_UNLOCK_LEVEL,
            "must be at least \"DroneUnlockLevel\" (the right mount comes after the left)");
    const size_t size = static_cast<size_t>(c.MAX_PLAYER_LEVEL);

    // 2. experience, grown by 1 % per level in single precision, fractions dropped at every step
    const std::vector<int64_t> exp =
        r.Longs("ExpRequired", Items::AtLeast(1).Because("the rest of the table grows from the last entry"));
    // With no first value the loop below would start at index 0 and read the entry before it.
    if (exp.empty() && size > 0) throw std::runtime_error("PLAYER_LEVEL: \"ExpRequired\" is empty");
    c.expRequired = Sized(exp, c.MAX_PLAYER_LEVEL, "ExpRequired");
    for (size_t i = exp.size(); i < size; ++i) {
        // A last configured value of 1000 continues with 1010, 1020 (from 1020.1) and 1030 (from
        // 1030.2). Each step builds on the truncated value before it, so it needs at least 100 to
        // grow at all: 50 gives 50.5 and is cut back to 50. Computing in double could change the
        // larger entries.
        const float grown = static_cast<float>(c.expRequired[i - 1]) * 1.01f;
        c.expRequired[i] = platform::TruncateToInt64(grown);
    }

    // 3-4. rewards; from index 200 on every fifth entry grants 20 gems and the others 2000 gold
    // the whole table, as grown: what a player at level L - 1 collects to reach L
    r.CheckList("ExpRequired", c.expRequired,
                Items::Any().Rising().Because("each level needs more experience"),
                Num::Positive().Because("experience to reach the level"));

    constexpr auto reward = Num::NotNegative().Because("a reward is never negative");
    c.coinReward = Sized(r.Ints("CoinReward", Items::Any(), reward), c.MAX_PLAYER_LEVEL, "CoinReward");
    c.gemReward = Sized(r.Ints("GemReward", Items::Any(), reward), c.MAX_PLAYER_LEVEL, "GemReward");
    // Overwrites whatever the text configured from index 200 on. Indices 200 and 205 grant 20
    // gems, 201 to 204 grant 2000 gold. If the configured lists end earlier, the entries between
    // stay at zero and are reported in step 8.
    for (size_t j = kGeneratedRewardsFrom; j < size; ++j) {
        const bool gemLevel = j % 5 == 0;
        c.coinReward[j] = gemLevel ? 0 : 2000;
        c.gemReward[j] = gemLevel ? 20 : 0;
    }

    // 5. vehicle unlocks; "id" and "lvl" are required
    const std::vector<platform::JSONNode> unlocks = js.GetArray("UnlockCar");
    for (size_t i = 0; i < unlocks.size(); ++i) {
        const platform::JSONNode& entry = unlocks[i];
        if (!entry.IsObject())
            throw platform::JsonError("PLAYER_LEVEL: an \"UnlockCar\" entry is not an object");
        std::string id = entry.At("id").AsString();
        const int32_t lvl = entry.At("lvl").AsInt();
        // These entries are read by hand and not as a record, so the place named in a message,
        // such as "UnlockCar[2].lvl", is put together here.
        const std::string at = "UnlockCar[" + std::to_string(i) + "]";
        r.CheckText(at + ".id", id, Txt::Refers(Ref::PlayerVehicle));
        r.CheckNumber(at + ".lvl", lvl, unlock);
        // The lookups by id stop at the first match, so a second entry for the same car would
        // never take effect.
        for (const auto& [listed, level] : c.carUnlockLevel)
            if (listed == id)
                throw std::runtime_error("PLAYER_LEVEL: \"UnlockCar\" lists '" + id + "' twice");
        c.carUnlockLevel.emplace_back(std::move(id), lvl);
    }

    // 6. the score bonus grows by one per cent per level
    c.unlockScoreBonus.resize(size);
    // Whole per cents: index 0 holds 1, index 24 holds 25. GetUnlockScoreBonus divides by 100.
    for (size_t i = 0; i < size; ++i) c.unlockScoreBonus[i] = static_cast<int32_t>(i) + 1;

    // 7. texts
    constexpr auto message = Txt::NotEmpty().Because("the level-up screen announces the unlock with it");
    c.DailyUnlockMessage = r.Text("DailyUnlockMessage", message);
    c.ReviveUnlockedMessage = r.Text("ReviveUnlockedMessage", message);
    c.MissionUnlockedMessage = r.Text("MissionUnlockedMessage", message);
    c.ConsumableUnlockedMessage = r.Text("ConsumableUnlockedMessage", message);
    c.BossUnlockedMessage = r.Text("BossUnlockedMessage", message);
    c.AchievementUnlockedMessage = r.Text("AchievementUnlockedMessage", Txt::Unused());
    c.DroneUnlockedMessage = r.Text("DroneUnlockedMessage", message);
    c.RightDroneUnlockMessage = r.Text("RightDroneUnlockedMessage", message);
    c.LeagueUnlockMessage = r.Text("LeagueUnlockedMessage", message);
    c.BountyUnlockMessage = r.Text("BountyUnlockMessage", message);
    c.RandomMessages = r.Texts("RandomMessages", Items::Any(), Txt::NotEmpty());

    // 8. a level that grants nothing is only reported
    for (size_t j = 0; j < size; ++j)
        if (c.coinReward[j] == 0 && c.gemReward[j] == 0) Utils::LogError("no reward at " + std::to_string(j));
    return c;
}

int64_t PlayerLevelConfig::GetExpRequired(int32_t level) const {
    // Level 0 has no entry, as its index would be -1. Levels above the maximum use the last entry:
    // with a maximum of 100, level 150 reads index 99.
    if (level == 0) return 0;
    if (level > MAX_PLAYER_LEVEL) level = MAX_PLAYER_LEVEL;
    return expRequired.at(static_cast<size_t>(level - 1));
}

// Not clamped, unlike the experience. Level 0 or one above the maximum makes at() throw
// std::out_of_range, since -1 becomes a huge index in the cast.
int32_t PlayerLevelConfig::GetCoinReward(int32_t level) const {
    return coinReward.at(static_cast<size_t>(level - 1));
}

// Takes the same range as GetCoinReward, from 1 to the maximum level.
int32_t PlayerLevelConfig::GetGemReward(int32_t level) const {
    return gemReward.at(static_cast<size_t>(level - 1));
}

// A car missing from the list counts as unlocked from the start, which agrees with the level 0
// that GetCarUnlockLevel gives for it.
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

// When several cars unlock at the same level, only the first in list order is returned; an empty
// string means none does.
std::string PlayerLevelConfig::GetUnlockedCar(int32_t lvl) const {
    for (const auto& [id, level] : carUnlockLevel)
        if (level == lvl) return id;
    return "";
}

// Level 25 gives 0.25. Below level 1 there is no bonus, and a level above the maximum throws
// std::out_of_range.
float PlayerLevelConfig::GetUnlockScoreBonus(int32_t level) const {
    if (level < 1) return 0;
    return static_cast<float>(unlockScoreBonus.at(static_cast<size_t>(level - 1))) / 100.0f;
}
