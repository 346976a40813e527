// The missile drone: it picks targets among the cars (few hit points and near first, spread over
// several cars), aims while flames grow under its pods, fires one rocket per pod on consecutive
// steps, then leaves the screen, waits a random cooldown and flies back up before it aims again.
#pragma once

#include <string>
#include <vector>

#include "config/drone_ability_configs.h"
#include "entities/drone.h"
#include "entities/entity_ref.h"

namespace Entities {

class ZVVisualProp;

class DroneMissile : public Drone {
  public:
    std::vector<ZVVisualProp*> proxyL, proxyR, proxyS, vfx;  // set in the template
    float dx = 0;
    std::vector<EntityRef<Entity>> target;  // a car destroyed, or pooled and taken again, reads as none
    bool aiming = false;  // the target list exists
    float targetTimer = 0;
    float shootTimer = 0;
    float bulletTimer = 0;
    int32_t bulletCounter = 0;
    std::vector<engine::Vector2> bulletOffset;
    int32_t offsetIndex = 0;
    bool flicker = true;
    float vfxLength = 0;
    bool flameLoopSFX = false;
    DroneMissileBaseConfig config;

    void Init(const platform::JSONObject& baseTemplate, const std::string& mount, int32_t garageIndex,
              Entity* droneParent, const platform::JSONObject& visData, const DroneStatConfig& stats,
              std::shared_ptr<DroneTextureConfig> texConfig) override;
    void OnUpdate(float dt, float avatarSpeedY, bool burstOn, bool canShoot) override;
    using Drone::OnUpdate;
    void HideAndSpawnExplosion() override;
    void ShowDrone() override;

    void UpdateTarget(float dt, bool canShoot);
    void UpdateShoot(float dt, bool burstOn, bool canShoot);
    void UpdateVFX();
    bool IsTargetValid(const Entity* e) const;
    bool IsPreviousTarget(const Entity* e) const;
    void Shoot(bool burstOn);

  private:
    void StopFlameLoop();
};

}  // namespace Entities
