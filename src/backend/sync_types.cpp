/*
 * Pairs the values of four enumerations with their text names. Each function keeps its table as a
 * local static, built on the first call, and returns a const reference to it, so callers share one
 * table that is ready even when another static initialiser asks for it.
 */
#include "backend/sync_types.h"

const platform::EnumTable<AdEventSource>& AdEventSourceNames() {
    static const platform::EnumTable<AdEventSource> t = {
        {AdEventSource::FreeChest, "FreeChest"},         {AdEventSource::FreeChest2x, "FreeChest2x"},
        {AdEventSource::HeroicChest2x, "HeroicChest2x"}, {AdEventSource::EpicChest2x, "EpicChest2x"},
        {AdEventSource::LegendaryChest2x, "LegendaryChest2x"}, {AdEventSource::ReviveFirst, "ReviveFirst"},
        {AdEventSource::ReviveSecond, "ReviveSecond"},
    };
    return t;
}

const platform::EnumTable<GachaChestSource>& GachaChestSourceNames() {
    static const platform::EnumTable<GachaChestSource> t = {
        {GachaChestSource::FreeChest, "FreeChest"},     {GachaChestSource::Ad, "Ad"},
        {GachaChestSource::Purchase, "Purchase"},       {GachaChestSource::DailyReward, "DailyReward"},
        {GachaChestSource::MissionReward, "MissionReward"}, {GachaChestSource::LevelUp, "LevelUp"},
    };
    return t;
}

const platform::EnumTable<VehiclePart>& VehiclePartNames() {
    static const platform::EnumTable<VehiclePart> t = {
        {VehiclePart::MainWeapon, "MainWeapon"},
        {VehiclePart::SideWeapon, "SideWeapon"},
        {VehiclePart::Turret, "Turret"},
        {VehiclePart::Armor, "Armor"},
    };
    return t;
}

const platform::EnumTable<ReviveMethod>& ReviveMethodNames() {
    // ReviveMethod is declared with the run screen, not among the sync types, so a method added
    // there needs a row here too.
    static const platform::EnumTable<ReviveMethod> t = {{ReviveMethod::Gems, "Gems"}, {ReviveMethod::Ad, "Ad"}};
    return t;
}
