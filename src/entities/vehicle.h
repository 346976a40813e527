// Enemy cars and the texture layers of a vehicle: the armour overlay and the paint, used by enemy
// cars and by the player's vehicle (which keeps a plain and a desaturated copy of each).
#pragma once

#include <cstdint>
#include <memory>

#include "entities/entity.h"

struct EnemyConfig;
struct VehicleArmorConfig;
struct VehiclePaintConfig;
namespace engine {
class BoxCollider;
class GameObject;
class UITexture;
}  // namespace engine

class QPSimplePoolable;

namespace Entities {

class EntityShadow;
class Turret;

// An enemy car. For now it drives relative to the player and leaves the road off the bottom of
// the screen; its turret, health bar, reticle and collisions come with the enemy traffic.
class Vehicle : public Entity {
  public:
    // scene data of the template
    engine::UITexture* leftTexture = nullptr;
    engine::UITexture* rightTexture = nullptr;
    engine::UITexture* unsplitTexture = nullptr;
    EntityShadow* shadow = nullptr;
    engine::GameObject* turretParent = nullptr;
    engine::BoxCollider* boxCollider = nullptr;

    std::shared_ptr<EnemyConfig> config;
    int32_t type = -1;  // index of the per-type counters of the run (0 to 21); 1 for the boss
    int32_t lane = -1;  // 0 to 4, or -1 for a car in no lane
    Turret* turret = nullptr;
    bool invincible = false;

    // Places the car one car height above (x, y) with its configured look and motion.
    void Init(std::shared_ptr<EnemyConfig> enemy, float x, float y, int32_t t, int32_t lane, int32_t a);
    void OnUpdate(float dt, float avatarSpeedY) override;
    // Removal of a killed car: out of the live lists and the counters, back to the pool.
    void DestroyThis();

  private:
    void LeaveRoad();
    QPSimplePoolable* poolable_ = nullptr;
};

class VehicleArmor : public Entity {
  public:
    engine::UITexture* texture = nullptr;
    std::shared_ptr<VehicleArmorConfig> config;

    // Without a configuration or texture the node is deactivated.
    void Init(std::shared_ptr<VehicleArmorConfig> c, bool desaturate);
    void Hide();
    void Show();
};

class VehiclePaintJob : public Entity {
  public:
    engine::UITexture* leftTexture = nullptr;
    engine::UITexture* rightTexture = nullptr;
    engine::UITexture* unSplitTexture = nullptr;

    // A split paint shows two half-width halves, otherwise the whole texture.
    void Init(std::shared_ptr<VehiclePaintConfig> c, bool desaturate);
    void HideTextures();
    void ShowTextures();
};

}  // namespace Entities
