/*
 * Fills the economy tables one load step at a time: a step hands Read the name of a text and a
 * converter, then stores what comes back in its own member. The member is assigned after the
 * conversion, so a step that throws there leaves the old table in place; the pickups, emptied
 * first, and the missions, stored from inside their converter, are the exceptions. Three steps
 * sort their records before storing them, and the rest keep the order of the text. No step reads
 * another's table, so nothing here depends on the order in which they run.
 */
#include "config/economy_tables.h"

#include <algorithm>
#include <utility>

#include "config/config_text.h"

namespace {

using ConfigRules::RootList;
namespace Items = ConfigRules::Items;

// The text read and converted, every rule broken meanwhile naming it.
template <class Convert>
auto Read(const char* name, Convert&& convert) {
    // The converter's result is handed straight on, so a list step gets a vector and a
    // single-record step gets a value to wrap in a shared pointer.
    return ConfigText::ConvertDocument(name, std::forward<Convert>(convert));
}

// Because is called on a constant, so it can't change kSome; it yields a rule of its own that
// carries the reason.
constexpr auto kSome = Items::AtLeast(1);

// Ascending and stable: records with equal keys keep their order from the text.
template <class T, class Key>
void SortBy(std::vector<std::shared_ptr<T>>& records, Key key) {
    // Days 3, 1, 3 come out as 1, 3, 3, with the two 3s in text order. Both sides are
    // dereferenced, so no entry may be null.
    std::stable_sort(
        records.begin(), records.end(),
        [&key](const std::shared_ptr<T>& a, const std::shared_ptr<T>& b) { return key(*a) < key(*b); });
}

}  // namespace

void EconomyTables::LoadStoreData() {
    IAPProducts = Read("STORE_DATA", [](const platform::JSONObject& doc) {
        return Models::IAPProductPrototype::List(
            RootList(doc, "IAPProducts", kSome.Because("the shops' products")));
    });
}

void EconomyTables::LoadDailyRewardData() {
    auto rewards = Read("DAILY_REWARD_DATA", [](const platform::JSONObject& doc) {
        return DailyRewardData::List(RootList(doc, "DailyRewards", Items::Any()));
    });
    // Sorting the local list first means the member never holds a half-sorted table.
    SortBy(rewards, [](const DailyRewardData& d) { return d.Day; });
    DailyRewards = std::move(rewards);
}

void EconomyTables::LoadPickupData() {
    Pickups.clear();  // a step run again starts from an empty table, as the load does
    auto pickups = Read("PICKUP_DATA", [](const platform::JSONObject& doc) {
        return PickupData::List(RootList(doc, "Pickups", kSome.Because("the pickup shop's kinds")));
    });
    // The sort has to come before the adds, which then enter the records by ascending Index.
    SortBy(pickups, [](const PickupData& p) { return p.Index; });
    for (auto& pickup : pickups) {
        // The type is copied out first because argument order is unspecified: in a single call the
        // move could empty the pointer before Type is read through it.
        const PickupType type = pickup->Type;
        Pickups.Add(type, std::move(pickup));  // a second record of one type ends the load
    }
}

void EconomyTables::LoadPlayerLevel() {
    // A fresh record replaces the pointer, so a holder of an earlier one keeps that record alive
    // and unchanged.
    playerLevelConfig =
        std::make_shared<PlayerLevelConfig>(Read("PLAYER_LEVEL", PlayerLevelConfig::FromJSON));
}

void EconomyTables::LoadReviveCost() {
    ReviveCosts = Read("TEMPLATE_REVIVE_COST", [](const platform::JSONObject& doc) {
        return DataStructures::Cost::ToArr(
            RootList(doc, "cost", kSome.Because("the revive prices; attempts past the table pay the last")),
            "cost");
    });
}

void EconomyTables::LoadAchievements() {
    achievementConfigs = Read("ACHIEVEMENTS_CONFIG", [](const platform::JSONObject& doc) {
        return AchievementConfig::ToArr(RootList(doc, "achievements", Items::Any()));
    });
}

void EconomyTables::LoadMissions() {
    // One text feeds two members, so the converter captures this and stores both itself.
    Read("MISSION_PACK01", [this](const platform::JSONObject& doc) {
        {
            // The inner block ends this reader's life before the goals are converted.
            const ConfigRules::Reader r(doc, "MissionPack");
            r.OpenMembers();  // one key of the text; its missions are read below
            mission_duration =
                r.Int("missionDuration",
                      ConfigRules::Num::Positive().Because("seconds until the next mission becomes active"));
        }
        missionConfigs =
            MissionConfig::ToArr(RootList(doc, "Goals", kSome.Because("the first mission is entry 0")));
        // Both results are already stored; the value only gives Read something to return, and it
        // is ignored.
        return 0;
    });
}

void EconomyTables::LoadStoreChests() {
    auto offers = Read("STORE_CHEST_DATA", [](const platform::JSONObject& doc) {
        return DataSchema::StoreChestData::List(RootList(doc, "Chests", Items::Any()));
    });
    SortBy(offers, [](const DataSchema::StoreChestData& c) { return c.Order; });
    StoreChests = std::move(offers);
}

void EconomyTables::LoadDailyChallenges() {
    dailyChallengeConfigs = Read("TEMPLATE_DAILY_PICKUP", [](const platform::JSONObject& doc) {
        return DailyChallengeConfig::ToArr(
            RootList(doc, "Challenges", kSome.Because("days past the table use the last entry")));
    });
}

void EconomyTables::LoadChestData() {
    chests = Read("CHEST_DATA", [](const platform::JSONObject& doc) {
        return DataSchema::ChestData::List(
            RootList(doc, "Chests", kSome.Because("the chests the game draws")));
    });
}

void EconomyTables::LoadGachaSpinRewards() {
    gachaSpinConfigs = Read("GACHA_SPIN_REWARD_CONFIG", [](const platform::JSONObject& doc) {
        return DataStructures::GachaSpinCountConfig::ToList(RootList(doc, "rewards", kSome));
    });
}

void EconomyTables::LoadChestGrant() {
    chestGrantConfig = std::make_shared<DataStructures::ChestGrantConfig>(
        Read("CHEST_GRANT_CONFIG", DataStructures::ChestGrantConfig::FromJSON));
}

void EconomyTables::LoadChestRewardItems() {
    chestRewardItemsConfigs = Read("CHEST_REWARD_ITEM_DATA", [](const platform::JSONObject& doc) {
        return DataStructures::ChestRewardItemsConfig::ToList(RootList(doc, "items", kSome));
    });
}

void EconomyTables::LoadLeagues() {
    // The list is not sorted here, so the text itself must name the top league first and the
    // catch-all league last.
    leagues = Read("LEAGUE_INFO", [](const platform::JSONObject& doc) {
        return DataStructures::LeagueConfig::ToArr(
            RootList(doc, "_leagues", kSome.Because("the last takes every score")));
    });
}

void EconomyTables::LoadGhosts() {
    ghosts = Read("GHOST_INFO", [](const platform::JSONObject& doc) {
        return DataStructures::GhostsData::ToArr(
            RootList(doc, "ghosts", kSome.Because("a ghost rival is drawn from them")));
    });
}

void EconomyTables::LoadGuests() {
    guests = Read("GUEST_INFO", [](const platform::JSONObject& doc) {
        return DataStructures::GuestInfoConfig::ToList(
            RootList(doc, "guests", kSome.Because("a guest rival is drawn from them")));
    });
}
