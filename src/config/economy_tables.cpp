#include "config/economy_tables.h"

// Until their records are built these steps leave their tables empty, as for a missing text.
void EconomyTables::LoadStoreData() {}
void EconomyTables::LoadDailyRewardData() {}
void EconomyTables::LoadPickupData() {}
void EconomyTables::LoadPlayerLevel() {}
void EconomyTables::LoadReviveCost() {}
void EconomyTables::LoadAchievements() {}
void EconomyTables::LoadMissions() {}
void EconomyTables::LoadStoreChests() {}
void EconomyTables::LoadDailyChallenges() {}
void EconomyTables::LoadChestData() {}
void EconomyTables::LoadGachaSpinRewards() {}
void EconomyTables::LoadChestGrant() {}
void EconomyTables::LoadChestRewardItems() {}
void EconomyTables::LoadLeagues() {}
void EconomyTables::LoadGhosts() {}
void EconomyTables::LoadGuests() {}
