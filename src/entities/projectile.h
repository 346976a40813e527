// Shots on the road: the player's bullets, turret and drone shots and enemy shots. For now a shot
// flies from its spawn point and leaves the road past either screen edge; the objects it touches
// and the hits the run controller resolves come with combat. Rocket is the homing kind.
#pragma once

#include <vector>

#include "config/projectile_configs.h"
#include "entities/entity.h"

class QPSimplePoolable;
namespace engine {
class BoxCollider;
class UITexture;
}  // namespace engine

namespace Entities {

class ZVAtachedFX;

class Projectile : public Entity {
  public:
    engine::UITexture* texture = nullptr;
    engine::BoxCollider* boxCollider = nullptr;
    ZVAtachedFX* trailFX = nullptr;  // holder of the shot's trail effect

    ProjectileConfig config;
    float damageAvatar = 0;
    float damage = 0;
    bool damageBarricade = false;
    bool damageMissile = false;
    bool invincible = false;  // passes through what it hits
    bool speedBurst = false;  // the burst mode of the weapon that fired it
    bool damageBoss = true;
    std::vector<Entity*> collidedWith;  // what it touched since its Init, each once

    void Reset() override {}
    // x, y in road units with localPos, else in scene coordinates.
    virtual void Init(const ProjectileConfig& p, float x, float y, float moveAngle, bool localPos);
    void OnUpdate(float dt, float avatarSpeedY) override;
    // Unless invincible: out of the shot list and back to the pool.
    void DeleteThis();
    void SetInvic(bool state, bool destroyBarricade, bool destroyMissile, bool damageBossToo);
    void SetObjectTag(const std::string& tag);
    void SetLayer(int) {}

  protected:
    void LeaveRoad();  // out of the shot list and back to the pool
    QPSimplePoolable* poolable_ = nullptr;
};

class Rocket : public Projectile {
  public:
    float angle = 0;
    engine::Handle<Entity> target;

    void Init(const ProjectileConfig& p, float x, float y, float moveAngle, bool localPos, Entity* tgt);
    using Projectile::Init;
    // Moves the rocket penalty of the old target to the new one.
    void SetTarget(Entity* tgt);
};

}  // namespace Entities
