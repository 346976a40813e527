// Shots on the road: the player's bullets, turret and drone shots and enemy shots, and Rocket, the
// kind that can home on a car. A shot collects what its trigger box touches; the run controller
// deals the damage and removes the shot (Game::UpdateProjectiles). A shot leaves the road past
// either screen edge, on a hit unless it pierces, or on the player's vehicle.
#pragma once

#include <cstdint>
#include <vector>

#include "config/projectile_configs.h"
#include "engine/handle.h"
#include "entities/entity.h"

class QPSimplePoolable;
struct Shadow;
namespace engine {
class BoxCollider;
class Collider;
class UITexture;
}  // namespace engine

namespace Entities {

class EntityShadow;
class ZVAtachedFX;

class Projectile : public Entity {
  public:
    // One object touched, as it was then: a pooled object set up again is not that object.
    struct Contact {
        engine::Handle<Entity> entity;
        uint32_t generation = 0;  // the object's initGeneration at the contact
    };

    // ---- template data
    engine::UITexture* texture = nullptr;
    engine::BoxCollider* boxCollider = nullptr;
    ZVAtachedFX* trailFX = nullptr;  // holder of the shot's trail effect

    // ---- state
    ProjectileConfig config;
    float damageAvatar = 0;
    float damage = 0;  // to cars, barricades and missiles, times the run's damage factor
    bool damageBarricade = false;
    bool damageMissile = false;
    bool invincible = false;            // passes through what it hits
    bool speedBurst = false;            // the burst mode of the weapon that fired it
    bool damageBoss = true;             // may hit anything during a boss scenario
    std::vector<Contact> collidedWith;  // what it touched since its Init, each once, in order

    // Room for a few contacts and the usual names from the start: a pooled shot set up again
    // and its first hit in a run allocate nothing.
    Projectile() {
        collidedWith.reserve(4);
        config.factory.reserve(31);
        config.texture.reserve(63);
        config.fxPrefab.reserve(63);
    }

    // ---- set-up and step
    void Reset() override {}
    // x, y in road units with localPos, else in scene coordinates.
    virtual void Init(const ProjectileConfig& p, float x, float y, float moveAngle, bool localPos);
    void OnUpdate(float dt, float avatarSpeedY) override;
    void OnTriggerEnter(engine::Collider& other) override;
    // A shot destroyed with what carries it (a laser beam) leaves the shot list with it.
    void OnDestroy() override;

    // ---- contacts
    // The entity of entry i while it is still the object touched: not destroyed, active, not
    // marked removed and not set up again since; none otherwise.
    Entity* ContactAt(size_t i) const;
    bool HasCollided(const Entity* e) const;  // e, as it is now, is in the list

    // ---- effects and removal
    void SpawnExplosion();  // the configured explosion at the shot's road position
    // Unless invincible: out of the shot list and back to the pool.
    void DeleteThis();
    // The impact on the player's vehicle: a fixed explosion there, then out and pooled, also
    // when invincible.
    void OnAvatarCollide();
    void SetInvic(bool state, bool destroyBarricade, bool destroyMissile, bool damageBossToo);
    // The node's tag; an enemy's shot also moves to the enemy-shot layer, so it meets the player's
    // vehicle and passes the enemy cars.
    void SetObjectTag(const std::string& tag);
    void SetLayer(int) {}
    bool onRoad() const { return onRoad_; }  // between Init and leaving the road

  protected:
    virtual void LeaveRoad();  // out of the shot list and back to the pool
    QPSimplePoolable* poolable_ = nullptr;
    bool onRoad_ = false;
};

class Rocket : public Projectile {
  public:
    static constexpr float kTargetPenalty = 1000;  // per rocket aiming at a car

    // ---- template data
    engine::UITexture* leftTexture = nullptr;  // the body as two halves, or whole (Projectile::texture)
    engine::UITexture* rightTexture = nullptr;
    engine::UITexture* unsplitTexture = nullptr;
    EntityShadow* shadow = nullptr;

    // ---- state
    float angle = 0;        // heading in degrees, 0 up the road, positive counter-clockwise
    float maxTurnRate = 0;  // degrees per second
    float turnDelay = 0;    // seconds of homing with a target before it steers
    float accelDelay = 0;   // seconds from launch before the acceleration switches on
    bool homing = false;    // chooses new targets by itself
    float homingDelay = 0;  // seconds without a valid target before it chooses again
    bool ovverideTarget = false;

    void Init(const ProjectileConfig& p, float x, float y, float moveAngle, bool localPos, Entity* tgt);
    using Projectile::Init;
    void OnUpdate(float dt, float avatarSpeedY) override;
    void OnDisable() override;  // a pooled rocket aims at nothing

    // ---- targets
    Entity* target() const;  // the car aimed at, while it is the same object it was
    // Moves the rocket penalty from the old target (while still that object) to the new one.
    void SetTarget(Entity* tgt);
    void SetShadow(const Shadow& s);
    // Exists, active in the scene and not dead.
    static bool IsTargetValid(const Entity* t);
    void UpdateTarget(float dt);
    void UpdateFace(float dt);

  private:
    engine::Handle<Entity> target_;
    uint32_t targetGeneration_ = 0;
};

}  // namespace Entities
