// Enumerations whose member names appear in the configuration texts, with their name tables.
#pragma once

#include "platform/enum_names.h"

// Pairs three sets of numbered kinds with the spellings used for them as text. Each enum has a
// function returning one shared table that holds a row for every member, spelled exactly as in the
// code. A new or renamed member therefore needs its row changed too, since nothing here ties the
// two together at compile time.
enum class ResourceType { none = 0, gold = 1, gem = 2, chest = 3, money = 4, keys = 5 };

// Numbering starts at -1, so a value cannot index an array before none is ruled out. A
// zero-initialised ChestType is free, not none.
enum class ChestType { none = -1, free = 0, heroic = 1, epic = 2, legendary = 3, drone = 4 };

// Values run from 0 to 18 without gaps. Zero is a real reward, Gold_Low, so there is no member
// that means "unset".
enum class CaseRewardType {
    Gold_Low = 0,
    Gold = 1,
    Gold_High = 2,
    Gold_Legendary = 3,
    Gem_Low = 4,
    Gem = 5,
    Gem_High = 6,
    DroneLPart = 7,
    DroneRPart = 8,
    FullDrone = 9,
    MainWeaponPart = 10,
    SideWeaponPart = 11,
    TurretPart = 12,
    ArmorPart = 13,
    BoostPart = 14,
    MagnetPart = 15,
    Double_ShotPart = 16,
    Score_ModPart = 17,
    RepairPart = 18,
};

inline const platform::EnumTable<ResourceType>& ResourceTypeNames() {
    // Built on the first call and then kept, so static initialisers in other source files can call
    // this whatever their order.
    static const platform::EnumTable<ResourceType> t = {
        {ResourceType::none, "none"}, {ResourceType::gold, "gold"},   {ResourceType::gem, "gem"},
        {ResourceType::chest, "chest"}, {ResourceType::money, "money"}, {ResourceType::keys, "keys"},
    };
    return t;
}

inline const platform::EnumTable<ChestType>& ChestTypeNames() {
    static const platform::EnumTable<ChestType> t = {
        {ChestType::none, "none"}, {ChestType::free, "free"},           {ChestType::heroic, "heroic"},
        {ChestType::epic, "epic"}, {ChestType::legendary, "legendary"}, {ChestType::drone, "drone"},
    };
    return t;
}

inline const platform::EnumTable<CaseRewardType>& CaseRewardTypeNames() {
    static const platform::EnumTable<CaseRewardType> t = {
        {CaseRewardType::Gold_Low, "Gold_Low"},
        {CaseRewardType::Gold, "Gold"},
        {CaseRewardType::Gold_High, "Gold_High"},
        {CaseRewardType::Gold_Legendary, "Gold_Legendary"},
        {CaseRewardType::Gem_Low, "Gem_Low"},
        {CaseRewardType::Gem, "Gem"},
        {CaseRewardType::Gem_High, "Gem_High"},
        {CaseRewardType::DroneLPart, "DroneLPart"},
        {CaseRewardType::DroneRPart, "DroneRPart"},
        {CaseRewardType::FullDrone, "FullDrone"},
        {CaseRewardType::MainWeaponPart, "MainWeaponPart"},
        {CaseRewardType::SideWeaponPart, "SideWeaponPart"},
        {CaseRewardType::TurretPart, "TurretPart"},
        {CaseRewardType::ArmorPart, "ArmorPart"},
        {CaseRewardType::BoostPart, "BoostPart"},
        {CaseRewardType::MagnetPart, "MagnetPart"},
        {CaseRewardType::Double_ShotPart, "Double_ShotPart"},
        {CaseRewardType::Score_ModPart, "Score_ModPart"},
        {CaseRewardType::RepairPart, "RepairPart"},
    };
    return t;
}
