#include "config/economy_tables.h"

#include <algorithm>

#include "config/config_text.h"

namespace {

platform::JSONObject Read(const char* name) {
    return ConfigText::ReadConfigDocument(name);
}

// Ascending and stable: records with equal keys keep their order from the text.
template <class T, class Key>
void SortBy(std::vector<std::shared_ptr<T>>& records, Key key) {
    std::stable_sort(
        records.begin(), records.end(),
        [&key](const std::shared_ptr<T>& a, const std::shared_ptr<T>& b) { return key(*a) < key(*b); });
}

}  // namespace

void EconomyTables::LoadStoreData() {
    IAPProducts = Models::IAPProductPrototype::List(Read("STORE_DATA").GetArray("IAPProducts"));
}

void EconomyTables::LoadDailyRewardData() {
    auto rewards = DailyRewardData::List(Read("DAILY_REWARD_DATA").GetArray("DailyRewards"));
    SortBy(rewards, [](const DailyRewardData& d) { return d.Day; });
    DailyRewards = std::move(rewards);
}

void EconomyTables::LoadPickupData() {
    auto pickups = PickupData::List(Read("PICKUP_DATA").GetArray("Pickups"));
    SortBy(pickups, [](const PickupData& p) { return p.Index; });
    for (auto& pickup : pickups) {
        const PickupType type = pickup->Type;
        Pickups.Add(type, std::move(pickup));  // a second record of one type ends the load
    }
}

void EconomyTables::LoadPlayerLevel() {
    playerLevelConfig =
        std::make_shared<PlayerLevelConfig>(PlayerLevelConfig::FromJSON(Read("PLAYER_LEVEL")));
}

void EconomyTables::LoadReviveCost() {
    ReviveCosts = DataStructures::Cost::ToArr(Read("TEMPLATE_REVIVE_COST").GetArray("cost"));
}

void EconomyTables::LoadAchievements() {
    achievementConfigs = AchievementConfig::ToArr(Read("ACHIEVEMENTS_CONFIG").GetArray("achievements"));
}

void EconomyTables::LoadMissions() {
    const platform::JSONObject doc = Read("MISSION_PACK01");
    mission_duration = doc.GetInt("missionDuration");
    missionConfigs = MissionConfig::ToArr(doc.GetArray("Goals"));
}

void EconomyTables::LoadStoreChests() {
    auto offers = DataSchema::StoreChestData::List(Read("STORE_CHEST_DATA").GetArray("Chests"));
    SortBy(offers, [](const DataSchema::StoreChestData& c) { return c.Order; });
    StoreChests = std::move(offers);
}

void EconomyTables::LoadDailyChallenges() {
    dailyChallengeConfigs = DailyChallengeConfig::ToArr(Read("TEMPLATE_DAILY_PICKUP").GetArray("Challenges"));
}

void EconomyTables::LoadChestData() {
    chests = DataSchema::ChestData::List(Read("CHEST_DATA").GetArray("Chests"));
}

void EconomyTables::LoadGachaSpinRewards() {
    gachaSpinConfigs =
        DataStructures::GachaSpinCountConfig::ToList(Read("GACHA_SPIN_REWARD_CONFIG").GetArray("rewards"));
}

void EconomyTables::LoadChestGrant() {
    chestGrantConfig = std::make_shared<DataStructures::ChestGrantConfig>(
        DataStructures::ChestGrantConfig::FromJSON(Read("CHEST_GRANT_CONFIG")));
}

void EconomyTables::LoadChestRewardItems() {
    chestRewardItemsConfigs =
        DataStructures::ChestRewardItemsConfig::ToList(Read("CHEST_REWARD_ITEM_DATA").GetArray("items"));
}

void EconomyTables::LoadLeagues() {
    leagues = DataStructures::LeagueConfig::ToArr(Read("LEAGUE_INFO").GetArray("_leagues"));
}

void EconomyTables::LoadGhosts() {
    ghosts = DataStructures::GhostsData::ToArr(Read("GHOST_INFO").GetArray("ghosts"));
}

void EconomyTables::LoadGuests() {
    guests = DataStructures::GuestInfoConfig::ToList(Read("GUEST_INFO").GetArray("guests"));
}
