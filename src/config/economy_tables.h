// The configuration tables of prices, store products, chests, player levels, missions,
// achievements, dailies, leagues and rivals, with their steps of the start-up load.
#pragma once

// DataManager derives from this struct, so the tables read as DataManager's own fields.
struct EconomyTables {
    // load steps, called by DataManager::LoadConfigData in load order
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
