// Turret templates (kind, look, aiming, firing rhythm and upgrade price) and the mounts that place
// them on a vehicle.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "config/cost.h"
#include "config/effect_configs.h"
#include "config/pickup_configs.h"
#include "config/projectile_configs.h"
#include "config/road_set_pieces.h"
#include "config/shared_array.h"
#include "platform/json_node.h"

struct TurretTemplate {
    // kind and look
    std::string factory;  // the object template "Prefabs/{factory}Prefab"
    std::string texture;
    int32_t width = 0;
    int32_t height = 0;
    SharedArray<float> pivot;  // x, y on the carrier, for the kinds that place themselves by it

    // aiming
    int32_t maxTurnRate = 0;  // degrees per second; 0 means 360
    bool faceAndShoot = false;
    int32_t shootAngleMax = 0;  // a burst starts only within this aiming error
    AngleLimit angleLimit;

    // firing
    ProjectileConfig projectile;
    int32_t bulletCount = 0;  // shots in one burst
    float bulletDelay = 0;    // between two shots of a burst
    float shootDelay = 0;     // between two bursts
    int32_t shootPosMax = 0;  // a burst starts only while no higher up the road than this
    SharedArray<float> bulletDelta;  // launch offsets x0, y0, x1, y1, ...; an odd last value is ignored

    // glow and recoil (nova and tank turrets)
    GlowVFX glowVFX;
    SharedArray<float> glowOffset;
    SharedArray<float> glowScale;
    float glowTime = 0;
    float recoilOffset = 0;
    float recoilTime = 0;
    float recoilReturnTime = 0;

    // laser turret
    vfxConfig beamVFX;
    float sweepTime = 0;
    float sweepArc = 0;
    float beamCooldown = 0;
    float beamPulseFreq = 0;
    float beamPulseWidth = 0;
    float beamPulseAlpha = 0;

    // magnet turret and upgrades
    TplPowerup powerup;  // key "tplPowerup"
    DataStructures::Cost cost;  // price of reaching this level of the player's turret
    int32_t maxCards = 0;

    // set in code for the tank boss only
    std::optional<Shadow> shadow;
    std::optional<Barrel> barrel;

    // read and kept, not used
    int32_t layer = 0;
    int32_t collisionWidth = 0;
    int32_t collisionHeight = 0;
    std::vector<float> projOffset;

    TurretTemplate() = default;
    // The copy rule of the template: values copied, the position arrays shared, the nested records
    // new; layer, recoil, projOffset, maxCards, shadow and barrel left empty.
    explicit TurretTemplate(const TurretTemplate* other);

    static TurretTemplate FromJSON(const platform::JSONObject& js);
    platform::JSONObject ToJSON() const;  // every key but "maxCards"
    static std::vector<TurretTemplate> ToArray(const std::vector<platform::JSONNode>& elements);

    // The launch offset pairs of bulletDelta; a trailing odd value is dropped.
    std::vector<std::pair<float, float>> BulletDeltaPairs() const;
};

// A turret on its mount.
struct TurretConfig {
    TurretTemplate template_;  // key "template"
    // x, y on the carrier; none for a mount built in code without one (the player's turret levels)
    std::optional<std::vector<int32_t>> offset;

    static TurretConfig FromJSON(const platform::JSONObject& js);
};

// An empty record type that nothing creates.
struct PlayerVehicleTurretConfig {};
