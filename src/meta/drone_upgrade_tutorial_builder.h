// The menu's drone and upgrade tutorials, each on its own panel under "Tutorials".
#pragma once

namespace engine {
class GameObject;
}
class HUDManager;
class MainMenuScript;

namespace Tutorials {

class DroneOnBoarding;
class UpgradeOnBoarding;

struct DroneAndUpgradeTutorials {
    DroneOnBoarding* drones = nullptr;
    UpgradeOnBoarding* upgrade = nullptr;
};

DroneAndUpgradeTutorials BuildDroneAndUpgradeTutorials(engine::GameObject* ui, MainMenuScript* menu,
                                                       HUDManager* hud);

}  // namespace Tutorials
