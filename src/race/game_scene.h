// "GameScene", one run: the road with its anchors, entity parent, background, lanes and the
// player's vehicle; the run's managers in frame order and the results holder; the tap-to-start
// overlay, the in-run interface and the alert popup; and the object templates of the pooled road
// entities and their effects.
#pragma once

namespace GameScene {

// Road size in units: the portrait screen the road fills.
constexpr float kRoadWidth = 640;
constexpr float kRoadHeight = 1136;
constexpr float kAvatarTargetY = 100;  // the vehicle's resting line above the bottom edge

// Pooled templates, by resource path.
constexpr const char* kVehicle = "Prefabs/EnemyVehicle";
constexpr const char* kHazard = "Prefabs/Hazard";
constexpr const char* kBarricade = "Prefabs/Barricade";
constexpr const char* kProjectile = "Prefabs/Projectile";
constexpr const char* kExplosion = "Prefabs/Explosion";
constexpr const char* kPickup = "Prefabs/Pickup";
constexpr const char* kPowerupDash = "Prefabs/PowerupDash";
constexpr const char* kPowerupMagnet = "Prefabs/PowerupMagnet";
constexpr const char* kPowerup = "Prefabs/Powerup";
constexpr const char* kRocket = "Prefabs/Rocket";
constexpr const char* kHitMarker = "Prefabs/HitMarker";
constexpr const char* kFlyoutScore = "Prefabs/FlyoutScore";
constexpr const char* kChopper = "Prefabs/VehicleChopper";   // not pooled
constexpr const char* kRespawnRing = "Prefabs/RespawnRing";  // the revive ring, not pooled

// Effect templates attached to shots (a projectile's "fxPrefab").
constexpr const char* kRocketTrail = "FX/RocketTrail";
constexpr int kTrailRenderQueue = 3000;  // among the road's widgets, behind every sprite of depth > 0

// Registers the road entities' templates and the scene builder under "GameScene".
void Register();
void Build();
// Starts decoding, off the frame, the pictures the scene's first frames show (its widgets, the
// road the next run drives on, the pickups): called while the menu covers the screen for a run.
void Prepare();

}  // namespace GameScene
