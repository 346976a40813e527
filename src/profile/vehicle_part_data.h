// The saved states of a vehicle's four parts (main weapon, side weapon, turret, armour): each loads
// its levels from the vehicle's part configuration, collects the part cards of its vehicle and is
// upgraded through the shared step.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "backend/sync_types.h"
#include "config/config_enums.h"
#include "config/turret_configs.h"
#include "config/vehicle_configs.h"
#include "engine/math.h"
#include "profile/base_data.h"

namespace DataSchema {

// What the part classes share; ConfigT is the record of one level of the part.
template <class ConfigT>
class VehiclePartState : public BaseData {
public:
    ~VehiclePartState() override;  // leaves the claim event

    std::shared_ptr<ConfigT> Config;  // the current level's record; none while not owned
    std::string vehicleId;

    // After FromJSON, so the saved level is seen; a part whose first level is free starts owned.
    void LoadConfig(const std::string& vehicleId);
    // The shared step with the part's reason, then the new level's record, price and card need;
    // the update event, the upload record and the upgrade event follow the payment, and a purchase
    // that fails takes the level back. The record carries the next level's price (the armour's:
    // the price paid; after the last level, with no next price, the price paid too).
    bool Upgrade() override;
    using BaseData::Upgrade;

    VehiclePart part() const { return part_; }
    ResourceChangeReason upgradeReason() const { return reason_; }

protected:
    VehiclePartState(CaseRewardType rewardKind, VehiclePart part, ResourceChangeReason reason,
                     const char* upgradeName);

    // the vehicle's levels of this part, from the configuration manager
    virtual int32_t LevelCount() const = 0;
    virtual std::shared_ptr<ConfigT> ConfigAt(int32_t level) const = 0;      // level 1 and up
    virtual std::optional<DataStructures::Cost> PriceAt(int32_t level) const = 0;  // of level + 1
    // the card need of a level; a turret mount keeps it on its template
    int32_t CardsOf(const ConfigT& config) const {
        if constexpr (requires { config.template_.maxCards; })
            return config.template_.maxCards;
        else
            return config.maxCards;
    }

private:
    void OnClaimCarReward(CaseRewardType type, const std::string& id, int32_t count);
    Charge RecordedCharge(const Charge& paid) const;  // the currency and amount the record carries
    void LoadLevel();  // record, price and card need of the current level

    CaseRewardType rewardKind_;
    VehiclePart part_;
    ResourceChangeReason reason_;
    const char* upgradeName_;  // the kind the upgrade event carries
};

// Look of a weapon's shots by its level (main and side weapon alike).
engine::Color BulletColorForLevel(int32_t level);  // white at 0, then green, amber, red by level mod 3
int32_t BulletCountForLevel(int32_t level);        // 1 up to level 3, one more every three levels, to 5

class MainWeaponData : public VehiclePartState<MainWeaponLevelConfig> {
public:
    MainWeaponData();
    engine::Color BulletColor() const { return BulletColorForLevel(CurrentLevel()); }
    int32_t BulletCount() const { return BulletCountForLevel(CurrentLevel()); }

protected:
    int32_t LevelCount() const override;
    std::shared_ptr<MainWeaponLevelConfig> ConfigAt(int32_t level) const override;
    std::optional<DataStructures::Cost> PriceAt(int32_t level) const override;
};

class SideWeaponData : public VehiclePartState<VehicleSideWeaponConfig> {
public:
    SideWeaponData();
    engine::Color BulletColor() const { return BulletColorForLevel(CurrentLevel()); }
    int32_t BulletCount() const { return BulletCountForLevel(CurrentLevel()); }

protected:
    int32_t LevelCount() const override;
    std::shared_ptr<VehicleSideWeaponConfig> ConfigAt(int32_t level) const override;
    std::optional<DataStructures::Cost> PriceAt(int32_t level) const override;
};

class TurretData : public VehiclePartState<TurretConfig> {
public:
    TurretData();
    // Cost = the upgrade price at the current level; the card screen calls it when a vehicle is bought.
    void ResetCost();

protected:
    int32_t LevelCount() const override;
    std::shared_ptr<TurretConfig> ConfigAt(int32_t level) const override;
    std::optional<DataStructures::Cost> PriceAt(int32_t level) const override;
};

class ArmorData : public VehiclePartState<VehicleArmorConfig> {
public:
    ArmorData();
    // The price is read again from the configuration before the shared step.
    bool Upgrade() override;
    using BaseData::Upgrade;

protected:
    int32_t LevelCount() const override;
    std::shared_ptr<VehicleArmorConfig> ConfigAt(int32_t level) const override;
    std::optional<DataStructures::Cost> PriceAt(int32_t level) const override;
};

}  // namespace DataSchema
