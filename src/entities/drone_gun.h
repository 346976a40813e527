// The gun drone: while the finger is down it fires bursts straight up the road, each shot playing
// the next of three sounds; its damage follows the player's main gun.
#pragma once

#include <string>

#include "config/drone_ability_configs.h"
#include "entities/drone.h"

namespace Entities {

class DroneGun : public Drone {
  public:
    float shootTimer = 0;
    int32_t bulletCounter = 0;
    float bulletTimer = 0;
    DroneGunBaseConfig config;  // the base configuration after set-up
    std::string shootSFX[3] = {"MachinegunDrone1", "MachinegunDrone2", "MachinegunDrone3"};
    int32_t sfxIndex = 0;

    void Init(const platform::JSONObject& baseTemplate, const std::string& mount, int32_t garageIndex,
              Entity* droneParent, const platform::JSONObject& visData, const DroneStatConfig& stats,
              std::shared_ptr<DroneTextureConfig> texConfig) override;
    void OnUpdate(float dt, float avatarSpeedY, bool burstOn, bool canShoot) override;
    using Drone::OnUpdate;
    void HideAndSpawnExplosion() override;

    void UpdateShoot(float dt, bool burstOn, bool canShoot);
    void Shoot(bool burstOn);
};

}  // namespace Entities
