// Enemy cars and the texture layers of a vehicle: the armour overlay and the paint, used by enemy
// cars and by the player's vehicle (which keeps a plain and a desaturated copy of each).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/handle.h"
#include "entities/entity.h"

class BountyPortrait;
class QPSimplePoolable;
struct CollisionData;
struct EnemyConfig;
struct TurretConfig;
struct VehicleArmorConfig;
struct VehiclePaintConfig;
namespace engine {
class BoxCollider;
class Collider;
class GameObject;
class UITexture;
}  // namespace engine

namespace Entities {

class EntityShadow;
class HealthBar;
class Turret;
class VehicleArmor;

// An enemy car: ordinary traffic, a rival's bounty car or the boss. It drives relative to the
// player, may carry a turret, shows its health bar once damaged and leaves the road killed or off
// the bottom of the screen. Touching another car, both are pushed apart by the collision solver.
class Vehicle : public Entity {
  public:
    static constexpr float VEHICLE_HIT_DAMAGE_K = 0.01f;  // damage per unit of impulse, car to car
    static constexpr int32_t kChopperType = 23;           // the helicopter's type number
    static constexpr float kReticleDelay = 0.25f;         // s in view before a bounty reticle stamps in
    static constexpr float kStampTime = 0.3f;             // s of the stamp-in
    static constexpr float kReticleTurn = 2;              // s per full turn of the reticle
    // pushes along y from a collision are held within these (per direction)
    static constexpr float kRearPushMin = -250, kRearPushMaxFromAvatar = -100, kRearPushMaxFromCar = -50;
    static constexpr float kFrontPushMinFromCar = 50, kFrontPushMaxFromCar = 250;

    // ---- scene data of the template
    engine::UITexture* leftTexture = nullptr;
    engine::UITexture* rightTexture = nullptr;
    engine::UITexture* unsplitTexture = nullptr;
    EntityShadow* shadow = nullptr;
    engine::GameObject* turretParent = nullptr;
    engine::BoxCollider* boxCollider = nullptr;
    HealthBar* healthBar = nullptr;
    engine::UITexture* reticle = nullptr;  // target reticle of bounty cars
    VehicleArmor* armor = nullptr;         // only templates with it show reticle and portrait
    BountyPortrait* portrait = nullptr;

    // ---- state
    std::shared_ptr<EnemyConfig> config;
    int32_t type = -1;  // index of the per-type counters of the run (0 to 21); 1 for the boss, 23 the chopper
    int32_t lane = -1;  // 0 to 4, or -1 for a car in no lane
    engine::Handle<Turret> turret;  // set up at each Init, cleared when the car leaves the road
    bool invincible = false;  // the boss ignores area damage while set
    bool showReticle = false;
    float reticleTime = 0;  // spin clock of the reticle, 0 to 2 s
    float stampTime = 0;    // left of the reticle's stamp-in; -1 when over

    // ---- lifecycle
    void OnDisable() override;  // the mounted turret is cleared with the car's use
    void OnDestroy() override;  // destroyed while on the road, it leaves the live lists as a pooled one does

    // Places the car one car height above (x, y) with its configured look, motion and turret.
    void Awake() override;  // the reticle's delayed call named ahead: its first use allocates nothing
    void Init(std::shared_ptr<EnemyConfig> enemy, float x, float y, int32_t t, int32_t lane, int32_t a);
    void OnUpdate(float dt, float avatarSpeedY) override;
    bool OnDamage(float d) override;  // the base rule, then the health bar
    // Removal of a killed car: out of the live lists and the counters, back to the pool.
    void DestroyThis();
    void ResetShowReticle() { showReticle = true; }
    // Mounts a turret of the record's kind, unseen, for a later spawn to set up: a kind's first
    // turret is then built before the run rather than in one of its frames.
    void MountTurret(const std::shared_ptr<TurretConfig>& mount);

    // ---- collisions
    // A contact with another car: each takes its own row of the solver's result.
    void OnTriggerEnter(engine::Collider& other) override;
    // This car's side of a collision, its row being entityIndex. Hit by the player's vehicle it
    // loses a share of its hit points by the player's armour level, takes the solver's place and
    // push; hit by a car the push is clamped and hurts by its size. Killed when dead.
    void OnCollision(const CollisionData& collision, bool collideWithAvatar, int32_t entityIndex);

  protected:
    void LeaveRoad();  // out of the live list, the type count and the lane
    // A car's marks (its bar, a rival's reticle and portrait) are drawn only below the band of
    // the HUD's figures along the top of the screen (Game::HUD_FLOOR_Y): under the figures they
    // could not be read. What the marks show and when stays the car's own.
    void KeepMarksBelowHud();

  private:
    void BuildTurret();
    Turret* MakeTurret(const std::string& kind);  // kept on the mount; null when it cannot be built
    void UpdateReticle(float dt);
    QPSimplePoolable* poolable_ = nullptr;
    // one turret per kind ever mounted, kept so that a pooled car spawns without building one
    struct KeptTurret {
        std::string kind;
        engine::Handle<Turret> turret;
    };
    std::vector<KeptTurret> keptTurrets_;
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
