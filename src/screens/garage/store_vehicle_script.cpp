/*
 * Draws one vehicle on its avatar and draws it again on each vehicle update event while the
 * component is enabled. UpdateBody goes through Refresh first, so with an id set it reads the
 * current profile's state.
 */
#include "screens/garage/store_vehicle_script.h"

#include "framework/action_manager.h"
#include "framework/utils.h"
#include "profile/player_data.h"
#include "profile/vehicle_data.h"
#include "race/avatar.h"

namespace UI {

void StoreVehicleScript::OnEnable() {
    ZVActionManager::Vehicle::OnUpdate.Add(this, &StoreVehicleScript::UpdateBody);
}

void StoreVehicleScript::OnDisable() {
    ZVActionManager::Vehicle::OnUpdate.Remove(this, &StoreVehicleScript::UpdateBody);
}

DataSchema::VehicleData* StoreVehicleScript::Refresh() {
    if (!VehicleId.empty()) Vehicle = PlayerData::GetPlayerVehicleById(VehicleId);
    return Vehicle;
}

void StoreVehicleScript::UpdateBody() {
    // Refresh comes first in the test, so Vehicle is renewed even when there is no avatar to draw
    // on.
    if (!Refresh() || !VehicleAvatar) {
        Utils::LogError("[StoreVehicleScript] " + gameObject()->name() +
                        " has no vehicle or no avatar to draw");
        return;
    }
    const DataSchema::VehicleData& v = *Vehicle;
    VehicleAvatar->Init(v.Config, v.MainWeapon.Config, v.PaintConfig(), v.Armor.Config, v.SideWeapon.Config,
                        v.Turret.Config, false, false);
}

}  // namespace UI
