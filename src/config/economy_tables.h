// The configuration tables of prices, store products, chests, player levels, missions,
// achievements, dailies, leagues and rivals, with their steps of the start-up load.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "config/chest_records.h"
#include "config/cost.h"
#include "config/daily_reward_data.h"
#include "config/league_configs.h"
#include "config/mission_configs.h"
#include "config/pickup_data.h"
#include "config/player_level_config.h"
#include "config/store_records.h"

// DataManager derives from this struct, so the tables read as DataManager's own fields. Table
// entries are shared by pointer; the load fills them once and nothing changes them afterwards.
struct EconomyTables {
    // store and prices
    std::vector<std::shared_ptr<Models::IAPProductPrototype>> IAPProducts;  // 19
    std::vector<DataStructures::Cost> ReviveCosts;                          // 23
    std::vector<std::shared_ptr<DataSchema::StoreChestData>> StoreChests;   // 27, by Order

    // dailies and pickups
    std::vector<std::shared_ptr<DailyRewardData>> DailyRewards;                // 20, by Day
    PickupDictionary Pickups;                                                  // 21, in Index order
    std::vector<std::shared_ptr<DailyChallengeConfig>> dailyChallengeConfigs;  // 31

    // progression
    std::shared_ptr<PlayerLevelConfig> playerLevelConfig;                // 22; null before the step
    std::vector<std::shared_ptr<AchievementConfig>> achievementConfigs;  // 24
    int32_t mission_duration = 0;                                        // 26, seconds per mission
    std::vector<std::shared_ptr<MissionConfig>> missionConfigs;          // 26, in pack order

    // chests
    std::vector<std::shared_ptr<DataSchema::ChestData>> chests;                                    // 32
    std::vector<std::shared_ptr<DataStructures::GachaSpinCountConfig>> gachaSpinConfigs;           // 33
    std::shared_ptr<DataStructures::ChestGrantConfig> chestGrantConfig;                            // 34
    std::vector<std::shared_ptr<DataStructures::ChestRewardItemsConfig>> chestRewardItemsConfigs;  // 35

    // rivals
    std::vector<std::shared_ptr<DataStructures::LeagueConfig>> leagues;    // 37, top league first
    std::vector<std::shared_ptr<DataStructures::GhostsData>> ghosts;       // 38
    std::vector<std::shared_ptr<DataStructures::GuestInfoConfig>> guests;  // 39

    // load steps, called by DataManager::LoadConfigData in load order; an error (a value of the
    // wrong kind, an unknown enumeration name, a second pickup of one type) is thrown
    void LoadStoreData();         // 19 "STORE_DATA"
    void LoadDailyRewardData();   // 20 "DAILY_REWARD_DATA"
    void LoadPickupData();        // 21 "PICKUP_DATA"
    void LoadPlayerLevel();       // 22 "PLAYER_LEVEL"
    void LoadReviveCost();        // 23 "TEMPLATE_REVIVE_COST"
    void LoadAchievements();      // 24 "ACHIEVEMENTS_CONFIG"
    void LoadMissions();          // 26 "MISSION_PACK01"
    void LoadStoreChests();       // 27 "STORE_CHEST_DATA"
    void LoadDailyChallenges();   // 31 "TEMPLATE_DAILY_PICKUP"
    void LoadChestData();         // 32 "CHEST_DATA"
    void LoadGachaSpinRewards();  // 33 "GACHA_SPIN_REWARD_CONFIG"
    void LoadChestGrant();        // 34 "CHEST_GRANT_CONFIG"
    void LoadChestRewardItems();  // 35 "CHEST_REWARD_ITEM_DATA"
    void LoadLeagues();           // 37 "LEAGUE_INFO"
    void LoadGhosts();            // 38 "GHOST_INFO"
    void LoadGuests();            // 39 "GUEST_INFO"
};
