// The base of the player's two drones. For now a drone sits on its mount; following, respawning
// and the four kinds' abilities come with the drones.
#pragma once

#include <memory>
#include <string>

#include "entities/entity.h"
#include "platform/json_node.h"

struct DroneStatConfig;
struct DroneTextureConfig;
namespace engine {
class UITexture;
}

namespace Entities {

class EntityShadow;

class Drone : public Entity {
  public:
    static constexpr const char* MOUNT_POINT_LEFT = "left";
    static constexpr const char* MOUNT_POINT_RIGHT = "right";

    std::string mountPoint;
    EntityShadow* shadow = nullptr;
    engine::UITexture* leftTexture = nullptr;
    engine::UITexture* rightTexture = nullptr;

    // Each kind builds its records from its base and ability documents.
    virtual void Init(const platform::JSONObject& baseTemplate, const std::string& mount, int32_t garageIndex,
                      Entity* droneParent, const platform::JSONObject& visData, const DroneStatConfig& stats,
                      std::shared_ptr<DroneTextureConfig> texConfig);
    virtual void OnUpdate(float dt, float avatarSpeedY, bool burstOn, bool canShoot);
    using Entity::OnUpdate;
    virtual void HideAndSpawnExplosion();
    virtual void ShowDrone();
};

}  // namespace Entities
