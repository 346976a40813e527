// Queries of the game around the run: feature unlocks, mission navigation, achievements, the daily
// challenge, store products, chests, revive prices, rivals and fly-out styles.
#include <algorithm>
#include <stdexcept>
#include <string>

#include "config/data_manager.h"
#include "framework/utils.h"
#include "profile/player_data.h"

namespace {

// Entry min(i, length - 1): a table that runs out keeps answering with its last entry.
template <class Entry>
const Entry& AtOrLast(const std::vector<Entry>& entries, int32_t i, const char* what) {
    // Must come first: on an empty table, size() - 1 below would wrap to a huge number and the
    // clamp would no longer limit the index.
    if (entries.empty()) throw std::out_of_range(std::string("DataManager: the ") + what + " table is empty");
    // Negative indices are raised to 0 before the cast; cast first, they would turn huge and
    // select the last entry. With seven entries, -1 reads index 0, 3 reads 3 and 20 reads 6.
    return entries[std::min(static_cast<size_t>(std::max(i, 0)), entries.size() - 1)];
}

// Scans in table order, so the first of several matches wins. Null entries are skipped before
// match sees them, and an empty table gives null.
template <class Entry, class Match>
std::shared_ptr<Entry> FirstOf(const std::vector<std::shared_ptr<Entry>>& entries, Match match) {
    for (const auto& e : entries)
        if (e && match(*e)) return e;
    return nullptr;
}

}  // namespace

// ---- unlock gates

namespace {
// The member pointer names the threshold to read, so the gates share one rule. A missing table
// throws instead of passing for a locked feature.
bool ReachedLevel(const std::shared_ptr<PlayerLevelConfig>& config, int32_t PlayerLevelConfig::*field) {
    if (!config) throw std::logic_error("DataManager: the player level table is not loaded");
    // Reaching the threshold exactly is enough: level 5 opens a gate set at 5. The player's level
    // is asked for on every call and not kept here.
    return PlayerData::CurrentPlayerLevel() >= (*config).*field;
}
}  // namespace

bool DataManager::IsMissionsUnlocked() const {
    return ReachedLevel(playerLevelConfig, &PlayerLevelConfig::MISSION_UNLOCK_LEVEL);
}
bool DataManager::IsAchievementUnlocked() const {
    return ReachedLevel(playerLevelConfig, &PlayerLevelConfig::ACHV_UNLOCK_LEVEL);
}
bool DataManager::IsDronesUnlocked() const {
    return ReachedLevel(playerLevelConfig, &PlayerLevelConfig::DRONE_UNLOCK_LEVEL);
}
bool DataManager::IsDailyUnlocked() const {
    return ReachedLevel(playerLevelConfig, &PlayerLevelConfig::DAILY_UNLOCK_LEVEL);
}
bool DataManager::IsBossUnlocked() const {
    return ReachedLevel(playerLevelConfig, &PlayerLevelConfig::BOSS_UNLOCK_LEVEL);
}
// Only answers the gate; GetReviveCost does not consult it, so a price alone does not mean that
// revives are unlocked.
bool DataManager::IsReviveUnlocked() const {
    return ReachedLevel(playerLevelConfig, &PlayerLevelConfig::REVIVE_UNLOCK_LEVEL);
}
bool DataManager::IsConsumablesUnlocked() const {
    return ReachedLevel(playerLevelConfig, &PlayerLevelConfig::CONSUMABLE_UNLOCK_LEVEL);
}

// ---- missions, achievements and the daily challenge

std::shared_ptr<MissionConfig> DataManager::GetFirstMission() const {
    // Calling front() on an empty vector is undefined, hence the throw.
    if (missionConfigs.empty()) throw std::out_of_range("DataManager: the mission pack is empty");
    return missionConfigs.front();
}

std::shared_ptr<MissionConfig> DataManager::GetMissionConfigById(const std::string& id) const {
    // The mission is declared in the condition, so the error below is logged only when the scan
    // found nothing.
    if (auto mission = FirstOf(missionConfigs, [&](const MissionConfig& m) { return m.id == id; }))
        return mission;
    Utils::LogError("No mission found");
    return nullptr;
}

namespace {
// Position of the mission in the pack; an unknown id counts as the first mission.
size_t MissionPosition(const std::vector<std::shared_ptr<MissionConfig>>& pack, const std::string& id) {
    // The result is not proof that the mission exists: 0 also comes back for an empty pack, so
    // callers check bounds before indexing.
    for (size_t p = 0; p < pack.size(); ++p)
        if (pack[p] && pack[p]->id == id) return p;
    return 0;
}
}  // namespace

// An unknown id leads to the second mission, since it counts as position 0. In a pack of ten,
// position 9 gives null, and an empty pack gives null too.
std::shared_ptr<MissionConfig> DataManager::GetNextMission(const std::string& currentMissionId) const {
    const size_t p = MissionPosition(missionConfigs, currentMissionId);
    return p + 1 < missionConfigs.size() ? missionConfigs[p + 1] : nullptr;
}

std::shared_ptr<MissionConfig> DataManager::GetPreviousMission(const std::string& currentMissionId) const {
    const size_t p = MissionPosition(missionConfigs, currentMissionId);
    // The position is unsigned, so the test for at least 1 keeps p - 1 from wrapping. An unknown
    // id gives null, as the first mission does.
    return p >= 1 ? missionConfigs[p - 1] : nullptr;
}

// Absence is silent here, unlike in GetMissionConfigById, which logs it.
std::shared_ptr<AchievementConfig> DataManager::GetAchievementConfigById(const std::string& id) const {
    return FirstOf(achievementConfigs, [&](const AchievementConfig& a) { return a.id == id; });
}

std::shared_ptr<DailyChallengeConfig> DataManager::GetDailyChallengeConfig(int32_t day) const {
    return AtOrLast(dailyChallengeConfigs, day, "daily challenge");
}

// Goal and reward both go through GetDailyChallengeConfig, so for one day they come from the same
// entry, also once the days run past the table.
int32_t DataManager::GetDailyChallengeGoal(int32_t day) const {
    return GetDailyChallengeConfig(day)->goal;
}

DataStructures::Cost DataManager::GetDailyChallengeReward(int32_t day) const {
    return GetDailyChallengeConfig(day)->cost;
}

// ---- store, chests, revive, rivals and fly-outs

std::shared_ptr<Models::IAPProductPrototype> DataManager::GetIAPProductById(const std::string& id) const {
    return FirstOf(IAPProducts, [&](const Models::IAPProductPrototype& p) { return p.Id == id; });
}

std::shared_ptr<Models::IAPProductPrototype> DataManager::GetIAPProductByPlatformSpecificProductId(
    const std::string& id) const {
    // Compares the result of ProductId(), not the Id field that GetIAPProductById uses, so the two
    // lookups are not interchangeable.
    return FirstOf(IAPProducts, [&](const Models::IAPProductPrototype& p) { return p.ProductId() == id; });
}

// Matches the store text exactly and keeps the table order. No match gives an empty list, not an
// error.
std::vector<std::shared_ptr<Models::IAPProductPrototype>> DataManager::GetIAPProductsByStore(
    const std::string& store) const {
    std::vector<std::shared_ptr<Models::IAPProductPrototype>> out;
    for (const auto& p : IAPProducts)
        if (p && p->Store == store) out.push_back(p);
    return out;
}

std::vector<std::shared_ptr<Models::IAPProductPrototype>> DataManager::GetIAPProductsByCostType(
    ResourceType costType) const {
    std::vector<std::shared_ptr<Models::IAPProductPrototype>> out;
    for (const auto& p : IAPProducts)
        if (p && p->CostType == costType) out.push_back(p);
    return out;
}

// The log line carries the id asked for, and the caller still has to handle null.
std::shared_ptr<DataSchema::ChestData> DataManager::GetChestById(const std::string& id) const {
    if (auto chest = FirstOf(chests, [&](const DataSchema::ChestData& c) { return c.Id == id; }))
        return chest;
    Utils::LogError("No chest with id " + id);
    return nullptr;
}

DataStructures::Cost DataManager::GetReviveCost(int32_t attempt, int32_t adRevive) const {
    // the first paid revive is cheap, a little dearer after an ad revive; then the table's prices
    if (attempt == 1 && adRevive == 0) return DataStructures::Cost(0, 1);
    if (attempt == 1 && adRevive == 1) return DataStructures::Cost(0, 2);
    // With four entries, attempt 2 reads index 1 and attempt 9 reads index 3. Index 0 serves a
    // first attempt that follows two or more ad revives.
    return AtOrLast(ReviveCosts, attempt - 1, "revive cost");
}

// Rivals are matched by accountId, and a missing one is null without a log line; the guest lookup
// below does the same in its own table.
std::shared_ptr<DataStructures::GhostsData> DataManager::GetGhostDataById(const std::string& id) const {
    return FirstOf(ghosts, [&](const DataStructures::GhostsData& g) { return g.accountId == id; });
}

std::shared_ptr<DataStructures::GuestInfoConfig> DataManager::GetGuestConfigById(
    const std::string& id) const {
    return FirstOf(guests, [&](const DataStructures::GuestInfoConfig& g) { return g.accountId == id; });
}

// Index 1 is the first style, and 0 or less also lands there through the clamp. An empty table
// throws.
std::shared_ptr<ScoreFlyoutConfig> DataManager::GetMultiplierFlyoutConfig(int32_t index) const {
    return AtOrLast(multFlyoutConfigs, index - 1, "multiplier fly-out");
}

// Reads a separate table from the multiplier styles, so the index at which the last style starts
// to repeat can differ.
std::shared_ptr<ScoreFlyoutConfig> DataManager::GetScoreFlyoutConfig(int32_t index) const {
    return AtOrLast(scoreFlyoutConfigs, index - 1, "score fly-out");
}
