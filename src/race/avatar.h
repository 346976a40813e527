// The player's vehicle: an entity dressed from a vehicle's configuration and its part levels,
// owning its paint, armour, shadow, main gun, side weapon, turret and two drones, steered by the
// finger and reporting the forward speed at which the road scrolls. Menu screens place the same
// component as a still preview (set up, never stepped).
//
// Steering: the vehicle's x is its anchor x plus the finger's smoothed travel since the press,
// scaled by the gain (1 at sensitivity 0, 2 at 1); it rests touchDeltaY above targetY (128, or 188
// while the finger is held below the road's line y = 0, where it also fires and speeds up).
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "config/effect_configs.h"
#include "entities/entity.h"
#include "race/zv_input.h"
#include "screens/revive_method.h"

struct MainWeaponLevelConfig;
struct PickupConfig;
struct TplPowerup;
struct TurretConfig;
struct VehicleArmorConfig;
struct VehicleConfig;
struct VehiclePaintConfig;
struct VehicleSideWeaponConfig;
namespace engine {
class BoxCollider;
class GameObject;
}  // namespace engine
namespace Entities {
class AvatarMainWeapon;
class AvatarSideWeapon;
class Drone;
class EntityShadow;
class Powerup;
class Turret;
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
    Entities::Turret* turret = nullptr;
    Entities::Drone* leftDrone = nullptr;
    Entities::Drone* rightDrone = nullptr;
    std::map<std::string, Entities::Powerup*> powerUps;  // by type; an ended one leaves an empty value
    std::vector<std::string> powerupsToRemove;
    ExplosionConfig explosion;         // shown when the vehicle dies
    float timeK = 1;                   // time scale of its own step: 0 after death
    float controlMoveK = 0;            // steering gain of this frame
    float touchDeltaY = 0;             // lift above targetY
    float prevX = 0;                   // local x at the previous step
    float speedBurst = 0;              // extra forward speed of a dash
    engine::Vector2 collisionImpulse;  // collision push on the speed
    engine::Vector2 collideMove;       // collision displacement of the position
    float timeSinceCollide = 0;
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
    bool ContainsPowerup(const std::string& type) const;
    Entities::Powerup* GetPowerUp(const std::string& type) const;
    float GetMagnetRadius() const;
    float GetCurrentPickupK() const;  // -1 without a score multiplier
    float GetScoreK() const;
    float GetSecretScoreK() const { return 1; }
    bool IsSpeedBurstOn() const;
    void OnPickUp(const PickupConfig& config);

    // ---- hub handlers
    void OnGameStarted();
    void OnRevive(ReviveMethod method, int32_t cost);

  private:
    void InitFrom(const DataSchema::VehicleData& v, bool displayDrones, bool desaturate);
    Entities::Turret* MakeTurret(const std::shared_ptr<TurretConfig>& turretConfig);
    Entities::Drone* LoadDrone(DataSchema::DroneData* data, engine::GameObject* mount, const char* mountName,
                               Entities::Drone* previous);
    void UpdateSteering(const Zelvana::ZVInput& run);
    void UpdatePowerUps(float t);
    void UpdateCollisionImpulse(float t);
    void UpdateSpeed(float t, float gameSpeedK, bool accelerate);
    engine::Vector2 RoadPosition() const;  // the world position in road units
};
