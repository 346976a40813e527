// The entity manager: creates every road entity of a run from the object pool under one node, the
// entity parent, whose local space is the road units of the whole race loop; keeps the live lists
// the run controller steps; holds the run's player vehicle; converts between scene and road.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/behaviour.h"
#include "engine/handle.h"
#include "engine/math.h"

class Avatar;
struct BarricadeConfig;
struct EnemyConfig;
struct ExplosionConfig;
struct HitMarkerConfig;
struct PickupConfig;
struct ProjectileConfig;
struct RailConfig;
struct ScoreFlyoutConfig;
struct TplPowerup;
namespace engine {
class GameObject;
struct Template;
}  // namespace engine
namespace Entities {
class Barricade;
class Entity;
class Explosion;
class Flyout;
class Hazard;
class HitMarker;
class Pickup;
class Powerup;
class PowerupDash;
class PowerupMagnet;
class Projectile;
class Rocket;
class Vehicle;
class VehicleChopper;
}  // namespace Entities

class EntityManager : public engine::Behaviour {
  public:
    static EntityManager* Instance() { return instance_; }

    // Idle instances each run keeps ready, by kind.
    static constexpr int kWarmProjectiles = 30, kWarmVehicles = 10, kWarmExplosions = 10, kWarmPickups = 30,
                         kWarmBarricades = 10, kWarmHazards = 5, kWarmHitMarkers = 5,
                         kWarmFlyouts = 8;
    static constexpr size_t kRoadRoom = 512;  // objects on the road at once, far beyond a run's busiest
    // Not among the counts above: one of each power-up kind, so that a first pick-up does not build
    // its object inside the frame (a power-up of a kind is live once at a time).
    static constexpr int kWarmPowerups = 1;

    // ---- scene data
    engine::Handle<engine::GameObject> entityParent;  // at the scene origin; its local space is road units
    engine::Handle<Avatar> avatar;
    const engine::Template* vehicleTemplate = nullptr;
    const engine::Template* hazardTemplate = nullptr;
    const engine::Template* barricadeTemplate = nullptr;
    const engine::Template* projectileTemplate = nullptr;
    const engine::Template* explosionTemplate = nullptr;
    const engine::Template* pickupTemplate = nullptr;
    const engine::Template* powerupDashTemplate = nullptr;
    const engine::Template* powerupMagnetTemplate = nullptr;
    const engine::Template* powerupTemplate = nullptr;
    const engine::Template* rocketTemplate = nullptr;
    const engine::Template* hitMarkerTemplate = nullptr;
    const engine::Template* flyputScoreTemplate = nullptr;
    const engine::Template* chopper = nullptr;  // the daily helicopter, not pooled

    // ---- live lists (references; the pool owns the entities, which leave the lists themselves)
    std::vector<Entities::Vehicle*> vehicles;
    std::vector<Entities::Hazard*> hazards;
    std::vector<Entities::Barricade*> barricades;
    std::vector<Entities::Projectile*> projectiles;
    std::vector<Entities::Explosion*> explosions;
    std::vector<Entities::Pickup*> pickups;
    std::vector<Entities::HitMarker*> hitmarkers;
    std::vector<Entities::Flyout*> flyOuts;
    bool avatarInit = false;

    // ---- lifecycle
    void Awake() override;
    void OnDestroy() override;

    // Tops each pool up to its idle count for the run.
    void OnActivate();
    void InitAvatar();  // from the player's current vehicle, with drones
    Avatar* GetAvatar();

    // ---- spawning (pooled, under the entity parent with scale 1; none without the kind's template)
    Entities::Vehicle* SpawnVehicle(std::shared_ptr<EnemyConfig> config, float x, float y, int a, int type,
                                    int lane);
    // The daily helicopter, made from its own template (not pooled) and counted in no type.
    Entities::VehicleChopper* SpawnVehicleChopper(std::shared_ptr<EnemyConfig> config, float x, float y,
                                                  int a, std::vector<RailConfig> rails);
    Entities::Hazard* SpawnHazard(const std::string& id, float x, float y, engine::GameObject* target);
    Entities::Barricade* SpawnBarricade(const std::string& id, float x, float y, int lane);
    Entities::Projectile* SpawnProjectile(const ProjectileConfig& config, float x, float y, float a);
    Entities::Projectile* SpawnProjectileWithLocalPosition(const ProjectileConfig& config, float x, float y,
                                                           float a);
    Entities::Rocket* SpawnRocket(const ProjectileConfig& config, float x, float y, float a,
                                  Entities::Entity* tgt);
    Entities::Rocket* SpawnRocketWithLocalPosition(const ProjectileConfig& config, float x, float y, float a,
                                                   Entities::Entity* tgt);
    Entities::Explosion* SpawnExplosion(const ExplosionConfig& config, float x, float y, bool flipHoriz);
    Entities::Pickup* SpawnPickup(std::shared_ptr<PickupConfig> config, float x, float y, int i, int count,
                                  const std::vector<float>* speedK);
    Entities::PowerupDash* DashPowerUp(const TplPowerup& p, float x, float y, Avatar* a);
    Entities::PowerupMagnet* MagnetPowerup(const TplPowerup& p, float x, float y, Avatar* a);
    Entities::Powerup* Powerup(const TplPowerup& p, float x, float y, Avatar* a);
    Entities::HitMarker* SpawnHitMarker(const HitMarkerConfig& c, float x, float y,
                                        engine::GameObject* parent);
    Entities::Flyout* SpawnFlyoutScore(const ScoreFlyoutConfig& config, float x, float y,
                                       const std::string& text);

    static int GetBarricadeDataIndexForBackground(const std::string& currentConfig,
                                                  const BarricadeConfig& config);

    // ---- conversions (vectors from the scene origin: the entity parent sits there)
    engine::Vector3 ConvertFromWorldToEntity(engine::Vector3 worldPos) const;
    engine::Vector2 ConvertFromEntityToWorldPos(engine::Vector2 localPos) const;

  private:
    // Takes an instance of the template, parented under the entity parent; none without a template.
    template <class T>
    T* Take(const engine::Template* tpl, bool resetScale);

    static inline EntityManager* instance_ = nullptr;
};
