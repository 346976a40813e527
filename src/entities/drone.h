// The base of the player's two drones: the following of the player's vehicle at an offset, the
// clamp into the screen, the respawn cycle, the two body halves, and hide and show.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "entities/entity.h"
#include "platform/json_node.h"

struct DroneStatConfig;
struct DroneTextureConfig;
struct Shadow;
namespace engine {
class UITexture;
}

namespace Entities {

class EntityShadow;

class Drone : public Entity {
  public:
    static constexpr const char* DRONE_DISABLE = "disabled";
    static constexpr const char* DRONE_RESPAWN_COOLDOWN = "respawn-cooldown";
    static constexpr const char* DRONE_RESPAWN = "respawn";
    static constexpr const char* DRONE_READY = "ready";
    static constexpr const char* MOUNT_POINT_LEFT = "left";
    static constexpr const char* MOUNT_POINT_RIGHT = "right";
    static constexpr float SCREEN_WIDTH_CUSHION = 64;
    static constexpr float MAX_DELTA_X = 256;
    static constexpr float MAX_DELTA_Y = 256;

    float respawnHeight = -256;
    float screenWidthBound[2] = {0, 0};
    float screenHeightBound[2] = {0, 0};
    std::string mountPoint;
    float speedX[2] = {0, 0};
    float speedY[2] = {0, 0};
    float respawnTRng[2] = {0, 0};
    float respawnTimer = 0;
    float offset[2] = {0, 0};
    std::string state = DRONE_READY;
    EntityShadow* shadow = nullptr;
    engine::UITexture* leftTexture = nullptr;
    engine::UITexture* rightTexture = nullptr;

    // Each kind builds its records from its base and ability documents and ends with BaseInit.
    virtual void Init(const platform::JSONObject& baseTemplate, const std::string& mount, int32_t garageIndex,
                      Entity* droneParent, const platform::JSONObject& visData, const DroneStatConfig& stats,
                      std::shared_ptr<DroneTextureConfig> texConfig);
    void BaseInit(const std::vector<float>& offsetIn, const std::string& mount, const std::vector<float>& speedMin,
                  const std::vector<float>& speedMax, const std::vector<float>& respawnCDRange,
                  const Shadow* shadowConfig);
    virtual void OnUpdate(float dt, float avatarSpeedY, bool burstOn, bool canShoot);
    using Entity::OnUpdate;
    virtual void HideAndSpawnExplosion();
    virtual void ShowDrone();

    void updateDroneLoc(float dt);
    void updateDroneRespawnCooldown(float dt);
    // One axis of the following: never past the target, never farther than maxDelta from it.
    static float calcNewPos(float position, float target, float maxDelta, const float speed[2], float dt);
    // Parks the drone below the screen, not following.
    void OnRespawnBegin();
    void SetTexture(const std::string& texture, float width, float height);

    // damage x (mainDps / (R - S)) / rate; 0 when either divisor is 0, so a bad table gives a
    // harmless drone instead of an infinite or undefined hit.
    static float ScaledDamage(float damage, float mainDps, float R, float S, float rate);
    // Entry min(i, size - 1), or 0 for an empty table.
    static float Clamped(const std::vector<float>& table, int32_t i);
    // The player's current drone on this mount (left on "left", right otherwise).
    static void CurrentDrone(const std::string& mount, int32_t& rarity, int32_t& level);

    // The drone's and the player's vehicle's positions in road units, from their nodes.
    engine::Vector2 RoadPosition() const;
    static bool AvatarRoadPosition(engine::Vector2& out);
    void PlaceAtRoad(float x, float y);
};

// Registers "Prefabs/Drone{factory}Prefab" for every drone kind.
void RegisterDroneTemplates();

}  // namespace Entities
