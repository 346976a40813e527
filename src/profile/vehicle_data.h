// The saved state of one player vehicle: its configuration and the states of its four parts.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "backend/sync_types.h"
#include "config/cost.h"
#include "config/vehicle_configs.h"
#include "platform/json_node.h"
#include "profile/vehicle_part_data.h"

namespace DataSchema {

class VehicleData {
public:
    explicit VehicleData(std::shared_ptr<VehicleConfig> config);
    VehicleData(const VehicleData&) = delete;
    VehicleData& operator=(const VehicleData&) = delete;

    std::shared_ptr<VehicleConfig> Config;  // none only for a vehicle the configuration does not hold
    int32_t Paint = 0;                      // not used
    // built in this order: main weapon, side weapon, turret, armour
    MainWeaponData MainWeapon;
    SideWeaponData SideWeapon;
    TurretData Turret;
    ArmorData Armor;

    // from the configuration
    std::optional<std::string> Id() const;
    std::optional<std::string> Name() const;
    std::optional<std::string> Description() const;
    std::optional<std::string> SpriteName() const;
    int32_t HP() const;                   // 0 without configuration
    DataStructures::Cost Cost() const;    // the purchase price; a zero price without configuration
    int32_t UnlockLevel() const;          // the player level that unlocks it
    bool IsUnlocked() const;              // at the current player level
    bool IsOwned() const;                 // in the profile's owned list
    std::shared_ptr<VehiclePaintConfig> PaintConfig() const;  // paint variant 1; none without configuration

    // the four parts' LoadConfig with this vehicle's id, after FromJSON
    void LoadConfigs();

    // saved form {"i": id, "m", "s", "t", "a": the parts' {"c", "q"}}, written into the given object
    void ToJSON(platform::JSONNode& store) const;
    void FromJSON(const SavedFields& store);

    // what the upload records read
    SyncVehicle ToSync() const;
};

}  // namespace DataSchema
