// The boost drone: enemy kills charge it; charged, it starts the player's vehicle's dash and then
// charges again. Two boost drones take turns: one charged while the other is waits in standby.
#pragma once

#include <string>
#include <vector>

#include "config/drone_ability_configs.h"
#include "engine/math.h"
#include "entities/drone.h"

namespace Missions {
class VehicleKillData;
}

namespace Entities {

class ZVVisualProp;

class DroneBoost : public Drone {
  public:
    static constexpr const char* DRONE_CHARGED_INIT = "charged-init";
    static constexpr const char* DRONE_CHARGED_STANDBY = "charged-standby";
    static constexpr const char* DRONE_CHARGED_BOOSTING = "charged-boosting";
    static constexpr float PULSE_TIME = 0.3f;

    std::vector<ZVVisualProp*> chevrons;  // set in the template
    ZVVisualProp* readyVFX = nullptr;
    std::vector<ZVVisualProp*> pip_on, pip_off;
    float chargeCounter = 0;
    float initTimer = 0;
    float vfxTimer = 0;
    float vfxBlinkTimer = 0;
    float cooldownTimer = 0;
    bool pipTracker[3] = {false, false, false};
    float pipTimer = 0;
    engine::Color chevColorOff, chevColorOn, chevColorStdby;
    DroneBoostBaseConfig config;

    void Init(const platform::JSONObject& baseTemplate, const std::string& mount, int32_t garageIndex,
              Entity* droneParent, const platform::JSONObject& visData, const DroneStatConfig& stats,
              std::shared_ptr<DroneTextureConfig> texConfig) override;
    void OnUpdate(float dt, float avatarSpeedY, bool burstOn, bool canShoot) override;
    using Drone::OnUpdate;
    void HideAndSpawnExplosion() override;
    void ShowDrone() override;
    void OnEnable() override;
    void OnDisable() override;

    bool IsBoostCharged() const { return chargeCounter >= config.chargeThreshold; }
    void OnEnemyKilled(const Missions::VehicleKillData& data);
    void ChargeUpdate(float dt);
    void InitBoost();
    void VfxUpdate(float dt);
    void UpdateChevrons(float p);
    void UpdatePipPulse(float dt);
    void ResetCharge();

  private:
    bool IsOtherCharged() const;
    bool IsLeftCharged() const;
};

}  // namespace Entities
