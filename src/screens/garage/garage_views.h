// Builders of the garage (the vehicle carousel with its part cards) and the pickups view, and of
// the carousel's vehicle template.
#pragma once

#include "screens/garage/pickups_shop_script.h"
#include "screens/garage/upgrades_menu_script.h"

class Avatar;

namespace engine {
class GameObject;
}

namespace UI {

inline constexpr const char* kStoreVehiclePrefab = "Prefabs/StoreVehiclePrefab";

// Registers the carousel's vehicle template once.
void RegisterGarageTemplates();
// A non-driving avatar under parent, its textures from depth on: shadow, paint, armour, weapons
// and turret mount, no drones and no collider.
Avatar* BuildAvatarDisplay(engine::GameObject* parent, int depth);
// The garage's widgets on the view's object (which has the background and title already).
UpgradesMenuScript* BuildUpgradesMenu(UpgradesMenuScript* view);
// The six pickup cards and the information popup on the view's object.
PickupsShopScript* BuildPickupsShop(PickupsShopScript* view);

}  // namespace UI
