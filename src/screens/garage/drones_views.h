// Builders of the drones garage and of the drone evolution screen, which the menu and the run's
// result screen share.
#pragma once

#include "screens/garage/drone_evo_container.h"
#include "screens/garage/drones_menu_script.h"

namespace engine {
class GameObject;
}

namespace UI {

inline constexpr const char* kStoreDronePrefabPath = "Prefabs/StoreDronePrefab";

// The list entry template: a drone body display whose right half is mirrored.
void RegisterDroneTemplates();
// A drone body display on go: the whole-body picture (unused, hidden) and the two halves meeting
// at the centre, the right one the left mirrored; halves taller than maxHeight are cut to it.
StoreDroneScript* BuildDroneBodyDisplay(engine::GameObject* go, int depth, int maxHeight);
// The "DronesContainer" view under the menu's views, hidden until shown.
DronesMenuScript* BuildDronesMenu(engine::GameObject* views);
// The full-screen evolution screen as a panel of its own at depth, hidden.
DroneEvoContainer* BuildDroneEvoContainer(engine::GameObject* parent, int depth);

}  // namespace UI
