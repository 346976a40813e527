/*
 * Holds the behaviour the four vehicle parts share in one template, while each part supplies its
 * level count, configurations and prices from DataManager. LoadConfig ties a part to a vehicle and
 * brings its saved level into range, then LoadLevel derives the configuration, next price and card
 * limit from that level. An upgrade goes through UpgradeStep with callables for reloading,
 * announcing and restoring. Parts also listen for claimed card rewards from construction to
 * destruction.
 */
#include "profile/vehicle_part_data.h"

#include <algorithm>
#include <string>

#include "backend/kestrel_sync_manager.h"
#include "config/data_manager.h"
#include "engine/log.h"
#include "framework/action_manager.h"
#include "framework/html_color.h"
#include "meta/upgrade_data.h"

namespace DataSchema {

namespace {

// The text only completes the error message; callers must stop on null, as the parts' own lookups
// use the instance unchecked.
DataManager* Manager(const char* what) {
    DataManager* manager = DataManager::Instance();
    if (!manager) engine::Debug::LogError(std::string("VehiclePart: no configuration for ") + what);
    return manager;
}

// A text that does not parse gives white.
engine::Color Html(const char* text) { return ParseHtmlColor(text).value_or(engine::Color::white()); }

}  // namespace

// ---- shared part behaviour

template <class ConfigT>
VehiclePartState<ConfigT>::VehiclePartState(CaseRewardType rewardKind, VehiclePart part, ResourceChangeReason reason,
                                            const char* upgradeName)
    : rewardKind_(rewardKind), part_(part), reason_(reason), upgradeName_(upgradeName) {
    // The event is given this object's address, so a part must stay where it was built, and the
    // destructor must remove the same handler.
    ZVActionManager::PlayerDataEvents::ClaimCarReward.Add(this, &VehiclePartState::OnClaimCarReward);
}

template <class ConfigT>
VehiclePartState<ConfigT>::~VehiclePartState() {
    ZVActionManager::PlayerDataEvents::ClaimCarReward.Remove(this, &VehiclePartState::OnClaimCarReward);
}

template <class ConfigT>
void VehiclePartState<ConfigT>::OnClaimCarReward(CaseRewardType type, const std::string& id, int32_t count) {
    // Every living part hears each reward, so both the kind and the vehicle must match: a turret
    // reward for one vehicle leaves its armour and other vehicles' turrets alone.
    if (type == rewardKind_ && id == vehicleId) Cards += count;
}

// The id is stored first because the level, configuration and price lookups all read it. The level
// is corrected before LoadLevel, which derives everything else from it.
template <class ConfigT>
void VehiclePartState<ConfigT>::LoadConfig(const std::string& id) {
    vehicleId = id;
    if (!Manager("a part's levels")) return;
    MaxLevel = LevelCount();
    // With 9 levels configured, a saved level 12 is brought down to 9. The clamp also keeps the
    // number passed on within 0 to MaxQuality, whatever the tables say.
    if (CurrentLevel() > MaxLevel) {
        engine::Debug::LogWarning("VehiclePart: saved level " + std::to_string(CurrentLevel()) + " of " + id +
                                  " is above the part's " + std::to_string(MaxLevel) + " levels; loaded at the top");
        QualityBreakdown(std::clamp(MaxLevel, 0, MaxQuality));
    }
    if (CurrentLevel() < 0) {
        engine::Debug::LogWarning("VehiclePart: negative saved level of " + id + "; loaded at level 0");
        Tier = 1;
        Stars = 0;
    }
    // Free means no price at all, or one with neither gems nor gold. A price of 100 gold leaves
    // the part at level 0, and so does a missing configuration for level 1.
    if (CurrentLevel() == 0 && MaxLevel > 0) {
        // a free first level is owned from the start
        const std::shared_ptr<ConfigT> first = ConfigAt(1);
        const std::optional<DataStructures::Cost> firstPrice = PriceAt(0);
        if (first && (!firstPrice || (firstPrice->gem <= 0 && firstPrice->gold <= 0))) Stars = 1;
    }
    LoadLevel();
}

// Must follow each change of level. Level 0 has no configuration and so a card limit of 0, but it
// still has a price, that of reaching level 1.
template <class ConfigT>
void VehiclePartState<ConfigT>::LoadLevel() {
    Config = CurrentLevel() > 0 ? ConfigAt(CurrentLevel()) : nullptr;
    Cost = PriceAt(CurrentLevel());
    MaxCards = Config ? CardsOf(*Config) : 0;
}

template <class ConfigT>
bool VehiclePartState<ConfigT>::Upgrade() {
    if (!Manager("an upgrade")) return false;
    // LoadLevel replaces Config, so the old one is kept here for the last callable to put back.
    const std::shared_ptr<ConfigT> oldConfig = Config;
    return UpgradeStep(
        reason_, [this] { LoadLevel(); },
        [this](const Charge& paid) {
            if (auto& e = ZVActionManager::Vehicle::OnUpdate) e.Invoke();
            // RecordedCharge reads Cost, which must already be the new level's price for the
            // record to name the next one.
            const Charge booked = RecordedCharge(paid);
            KestrelSyncManager::AddVehiclePartUpgradeTask(
                vehicleId, part_, booked.inGold() ? CurrencyType::coins : CurrencyType::gems, booked.amount,
                ToSync());
            if (auto& e = ZVActionManager::Game::Upgrade) e.Invoke(Missions::UpgradeData(upgradeName_, CurrentLevel()));
        },
        [this, oldConfig] { Config = oldConfig; });
}

// If a turret level cost 100 gold and the next costs 150, 150 is recorded; for the armour it would
// be 100.
template <class ConfigT>
BaseData::Charge VehiclePartState<ConfigT>::RecordedCharge(const Charge& paid) const {
    // The backend reads the weapons' and the turret's record as the price of their next level;
    // the armour's as the price paid. After the last level there is no next price: the paid one.
    if (part_ == VehiclePart::Armor || !Cost) return paid;
    return Charge{Cost->type(), Cost->price()};
}

// The template's members are defined in this source file, so a part with a new configuration type
// needs its own line here to link.
template class VehiclePartState<MainWeaponLevelConfig>;
template class VehiclePartState<VehicleSideWeaponConfig>;
template class VehiclePartState<TurretConfig>;
template class VehiclePartState<VehicleArmorConfig>;

// ---- shots

engine::Color BulletColorForLevel(int32_t level) {
    // Level 0 is taken out first, since its remainder would give it the colour of levels 3, 6 and
    // 9. Levels 1, 4 and 7 take the second colour, and 2, 5 and 8 the last.
    if (level == 0) return engine::Color::white();
    switch (level % 3) {
        case 0: return Html("#00d70d");
        case 1: return Html("#ffb112");
        default: return Html("#ff3030");
    }
}

// One more bullet for every three levels, with level 0 joining the first band: level 3 gives 1,
// level 4 gives 2 and level 15 gives 5. Levels outside 0 to 15 give 1.
int32_t BulletCountForLevel(int32_t level) {
    if (level >= 0 && level <= 3) return 1;
    if (level >= 4 && level <= 6) return 2;
    if (level >= 7 && level <= 9) return 3;
    if (level >= 10 && level <= 12) return 4;
    if (level >= 13 && level <= 15) return 5;
    return 1;
}

// ---- the four parts

MainWeaponData::MainWeaponData()
    : VehiclePartState(CaseRewardType::MainWeaponPart, VehiclePart::MainWeapon,
                       ResourceChangeReason::CoinsSinkMainWeaponUpgrade, "main-weapon") {}

// Needs a DataManager instance; LoadConfig makes sure of one before calling this.
int32_t MainWeaponData::LevelCount() const { return DataManager::Instance()->GetMaxMainWeaponLevelForVehicle(vehicleId); }

std::shared_ptr<MainWeaponLevelConfig> MainWeaponData::ConfigAt(int32_t level) const {
    return DataManager::Instance()->GetMainWeaponLevelConfig(vehicleId, level);
}

// The level is the one being left, so 0 asks for the price of the first level.
std::optional<DataStructures::Cost> MainWeaponData::PriceAt(int32_t level) const {
    return DataManager::Instance()->MainWeaponUpgradeCost(vehicleId, level);
}

SideWeaponData::SideWeaponData()
    : VehiclePartState(CaseRewardType::SideWeaponPart, VehiclePart::SideWeapon,
                       ResourceChangeReason::CoinsSinkSideWeaponUpgrade, "side-weapon") {}

int32_t SideWeaponData::LevelCount() const { return DataManager::Instance()->GetMaxSideWeaponLevelForVehicle(vehicleId); }

std::shared_ptr<VehicleSideWeaponConfig> SideWeaponData::ConfigAt(int32_t level) const {
    return DataManager::Instance()->GetVehicleSideWeaponConfig(vehicleId, level);
}

std::optional<DataStructures::Cost> SideWeaponData::PriceAt(int32_t level) const {
    return DataManager::Instance()->SideWeaponUpgradeCost(vehicleId, level);
}

TurretData::TurretData()
    : VehiclePartState(CaseRewardType::TurretPart, VehiclePart::Turret, ResourceChangeReason::CoinsSinkTurretUpgrade,
                       "turret") {}

// Reads only the price again; the configuration and card limit stay as LoadLevel left them.
void TurretData::ResetCost() {
    if (Manager("the turret's price")) Cost = PriceAt(CurrentLevel());
}

int32_t TurretData::LevelCount() const { return DataManager::Instance()->GetMaxTurretLevelForVehicle(vehicleId); }

std::shared_ptr<TurretConfig> TurretData::ConfigAt(int32_t level) const {
    return DataManager::Instance()->GetVehicleTurretConfig(vehicleId, level);
}

std::optional<DataStructures::Cost> TurretData::PriceAt(int32_t level) const {
    return DataManager::Instance()->TurretUpgradeCost(vehicleId, level);
}

ArmorData::ArmorData()
    : VehiclePartState(CaseRewardType::ArmorPart, VehiclePart::Armor, ResourceChangeReason::CoinsSinkArmorUpgrade,
                       "armor") {}

// The price is read afresh before the shared upgrade, so a Cost changed since the last LoadLevel
// is not what gets charged. The manager is checked here too because PriceAt needs it before the
// shared check runs.
bool ArmorData::Upgrade() {
    if (!Manager("the armour's price")) return false;
    Cost = PriceAt(CurrentLevel());
    return VehiclePartState::Upgrade();
}

int32_t ArmorData::LevelCount() const { return DataManager::Instance()->GetMaxArmorLevelForVehicle(vehicleId); }

std::shared_ptr<VehicleArmorConfig> ArmorData::ConfigAt(int32_t level) const {
    return DataManager::Instance()->GetVehicleArmorConfig(vehicleId, level);
}

// At level 2, ConfigAt(2) describes the armour as it is and PriceAt(2) what level 3 costs.
std::optional<DataStructures::Cost> ArmorData::PriceAt(int32_t level) const {
    return DataManager::Instance()->ArmorUpgradeCost(vehicleId, level);
}

}  // namespace DataSchema
