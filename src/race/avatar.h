// The player's vehicle: an entity dressed from a vehicle's configuration and its part levels,
// owning its paint, armour, shadow, main gun, side weapon, turret and two drones, steered by the
// finger and reporting the forward speed at which the road scrolls. Menu screens place the same
// component as a still preview (set up, never stepped).
//
// Steering: the vehicle's x is its anchor x plus the finger's smoothed travel since the press,
// scaled by the gain (1 at sensitivity 0, 2 at 1); it rests touchDeltaY above targetY (128, or 188
// while the finger is held below the road's line y = 0, where it also fires and speeds up).
//
// Its life in a run (avatar_life.cpp): the powerups it holds by type, the pre-run consumables
// paid for and switched on when the run starts, pickups, trigger contacts by the other object's
// tag, damage, the slow-motion death that pauses the run and raises AvatarDead 1 s later, and
// the revive.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "config/effect_configs.h"
#include "engine/handle.h"
#include "entities/entity.h"
#include "entities/entity_ref.h"
#include "race/zv_input.h"
#include "screens/run/revive_method.h"

struct ConsumableConfig;
struct MainWeaponLevelConfig;
struct PickupConfig;
struct TplPowerup;
struct TurretConfig;
struct VehicleArmorConfig;
struct VehicleConfig;
struct VehiclePaintConfig;
struct VehicleSideWeaponConfig;
class HazardCollision;
class ObstacleCollision;
namespace engine {
class BoxCollider;
class Collider;
class GameObject;
}  // namespace engine
namespace Entities {
class AvatarMainWeapon;
class AvatarSideWeapon;
class Drone;
class EntityShadow;
class Powerup;
class Projectile;
class Turret;
class Vehicle;
class VehicleArmor;
class VehiclePaintJob;
}  // namespace Entities
namespace DataSchema {
class VehicleData;
class DroneData;
}  // namespace DataSchema

class Avatar : public Entities::Entity {
  public:
    // ---- tuning (template values may replace these defaults)
    engine::Vector2 AVATAR_MOVE_K{1, 2};  // steering gain range, blended by the touch sensitivity
    engine::Vector2 AVATAR_COLLISION_IMPULSE_K{1, 1};
    engine::Vector2 AVATAR_COLLISION_IMPULSE_INERTIA_K{22.5f, 24.75f};
    engine::Vector2 AVATAR_COLLISION_IMPULSE_DELTA_K{0.05f, 0.1f};
    engine::Vector2 AVATAR_COLLISION_MOVE_K{1, 1};
    engine::Vector2 AVATAR_COLLISION_MOVE_BARRICADE_K{1, 1};
    engine::Vector2 AVATAR_COLLISION_MOVE_BARRICADE_EXTRA{20, 0};
    engine::Vector2 AVATAR_COLLISION_MOVE_INERTIA_K{29.25f, 28.5f};
    static constexpr float AVATAR_HIT_LOOSE_CTRL = 0.05f;   // steering is lost this long after a hit
    static constexpr float AVATAR_HIT_REGAIN_CTRL = 0.55f;  // and comes back linearly over this time
    static constexpr float AVATAR_MIN_TIME_BETWEEN_COLLIDE = 0.05f;
    static constexpr float AVATAR_TOUCH_DELTA_Y = 60;  // extra lift while the finger is in the valid area
    static constexpr float kRestLift = 128;            // lift with the finger up or outside the valid area
    static constexpr float kTutorialTurnX = 85;        // how far out the steering tutorial wants the vehicle
    // contacts
    static constexpr float kMissileDamage = 9000000;      // a missile always kills
    static constexpr float kBarricadeHeadOnSpeed = 2000;  // above it a side hit may count as head-on
    static constexpr float kBarricadeDamageSpeed = 20;    // a barricade hurts only above this speed

    // ---- template data
    engine::BoxCollider* boxCollider = nullptr;
    Entities::AvatarMainWeapon* mainWeapon = nullptr;
    Entities::EntityShadow* shadow = nullptr;
    Entities::VehiclePaintJob* vehiclePaint = nullptr;
    Entities::VehiclePaintJob* vehiclePaintDesaturated = nullptr;
    Entities::VehicleArmor* vehicleArmor = nullptr;
    Entities::VehicleArmor* vehicleArmorDesaturated = nullptr;
    Entities::AvatarSideWeapon* sideWeapon = nullptr;
    Entities::AvatarSideWeapon* sideWeaponDesaturated = nullptr;
    engine::GameObject* turretParent = nullptr;
    engine::GameObject* leftDroneParent = nullptr;
    engine::GameObject* rightDroneParent = nullptr;
    float targetY = 0;  // the resting line, in the vehicle's parent space

    // ---- state
    std::shared_ptr<VehicleConfig> config;
    Zelvana::ZVInput input;  // the vehicle's own steering record
    // mounted parts, rebuilt by every set-up (the old ones destroyed)
    engine::Handle<Entities::Turret> turret;
    engine::Handle<Entities::Drone> leftDrone;
    engine::Handle<Entities::Drone> rightDrone;
    // by type; an ended one leaves an empty value
    std::map<std::string, Entities::EntityRef<Entities::Powerup>, std::less<>> powerUps;  // found by string_view
    std::vector<std::string> powerupsToRemove;
    // barricade pieces touched whose contact has not counted yet
    std::vector<engine::Handle<ObstacleCollision>> barricadeContactsPending;
    ExplosionConfig explosion;                 // shown when the vehicle dies
    float timeK = 1;                           // time scale of its own step: 0 after death
    float controlMoveK = 0;                    // steering gain of this frame
    float touchDeltaY = 0;                     // lift above targetY
    float prevX = 0;                           // local x at the previous step
    float speedBurst = 0;                      // extra forward speed of a dash
    engine::Vector2 collisionImpulse;          // collision push on the speed
    engine::Vector2 collideMove;               // collision displacement of the position
    float timeSinceCollide = 0;                // seconds since the last car contact that counted
    float hitSlowTimer = 100000;               // seconds since the last hit that costs steering
    float timeSinceDamage = 1000;              // seconds since it last took positive damage
    bool forceResetMove = false;               // the steering anchors are taken anew at the next step
    bool moveLeft = false, moveRight = false;  // the steering tutorial saw it far left / far right

    // ---- lifecycle
    void OnEnable() override;
    void OnDisable() override;

    // ---- set-up
    void Init(std::shared_ptr<VehicleConfig> v, std::shared_ptr<MainWeaponLevelConfig> w,
              std::shared_ptr<VehiclePaintConfig> p, std::shared_ptr<VehicleArmorConfig> a,
              std::shared_ptr<VehicleSideWeaponConfig> s, std::shared_ptr<TurretConfig> turretConfig,
              bool displayDrones, bool desaturate);
    void InitWithCurrentVehicle();                      // without drones (the main menu's preview)
    void InitWithRewardVehicle(const std::string& id);  // only for an owned vehicle
    void LoadDrones();
    void LoadLeftDrone();
    void LoadRightDrone();
    void ToggleCollider(bool enabled);

    // ---- per frame
    // The run's frame time and the run's input record (none before the run has started).
    void OnUpdate(float dt, const Zelvana::ZVInput* runInput);
    using Entity::OnUpdate;
    float GetSpeedY(bool addImpulse) const override;
    void UpdateLoc();  // placement from the anchors, the smoothing and the pushes

    // ---- powerups
    bool ContainsPowerup(std::string_view type) const;
    Entities::Powerup* GetPowerUp(std::string_view type) const;
    float GetMagnetRadius() const;
    float GetCurrentPickupK() const;  // -1 without a score multiplier
    float GetScoreK() const;
    float GetSecretScoreK() const { return 1; }
    bool IsSpeedBurstOn() const;
    void OnPickUp(const PickupConfig& config);  // gold, the daily token, then AddPowerUp
    // Sounds, then a restart of the held powerup of the type, or a new one, or the wrench's repair.
    void AddPowerUp(const PickupConfig& powerup);
    void ActivateDroneBoost(const TplPowerup& tplPowerup);    // a new dash
    void ActivateTurretMagnet(const TplPowerup& tplPowerup);  // a new magnet

    // ---- contacts and life
    // By the other object's tag: an enemy car, a barricade piece, a missile or an enemy shot.
    void OnTriggerEnter(engine::Collider& other) override;
    // A barricade piece met before the solver sees the two overlap (a slow vehicle's first frame
    // of contact) is asked about again each frame the boxes stay together, until it counts once.
    void OnTriggerStay(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;
    // The entity rule, AvatarDamaged, and on a fatal hit the slow-motion death; true when fatal.
    bool OnDamage(float d) override;
    void TriggerGameOver();  // the run paused, then AvatarDead with the run time

    // ---- hub handlers
    // Pays for the equipped consumables and switches the paid ones on once every payment has
    // reported; a consumable of a type nothing handles is logged and neither charged nor used.
    void OnGameStarted();
    void OnRevive(ReviveMethod method, int32_t cost);  // full health, the run goes on

  private:
    void InitFrom(const DataSchema::VehicleData& v, bool displayDrones, bool desaturate);
    Entities::Turret* MakeTurret(const std::shared_ptr<TurretConfig>& turretConfig);
    Entities::Drone* LoadDrone(DataSchema::DroneData* data, engine::GameObject* mount, const char* mountName,
                               Entities::Drone* previous);
    void UpdateSteering(const Zelvana::ZVInput& run);
    void UpdatePowerUps(float t);
    // Stores p under the type; a live powerup still held there goes back to the pool first.
    void SetPowerUp(const std::string& type, Entities::Powerup* p);
    void OnVehicleContact(Entities::Vehicle& car);
    // False while the solver sees no overlap yet: the contact is still to count.
    bool OnBarricadeContact(ObstacleCollision& piece);
    void ForgetBarricadeContact(const ObstacleCollision* piece);
    void OnMissileContact(HazardCollision& missile);
    void OnShotContact(Entities::Projectile& shot);
    void ShowParts(bool on);  // paint, shadow and armour
    // Power-time first, so the powerups after it last longer; then the rest in equipped order.
    void SwitchOnConsumables(const std::vector<std::shared_ptr<ConsumableConfig>>& paid);
    void UpdateCollisionImpulse(float t);
    void UpdateSpeed(float t, float gameSpeedK, bool accelerate);
    engine::Vector2 RoadPosition() const;  // the world position in road units
};
