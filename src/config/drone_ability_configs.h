// The base and ability files of the four drone kinds: follow behaviour, look and weapon in the
// base file, the values that change with rarity or level in the ability file.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "config/effect_configs.h"
#include "config/pickup_configs.h"
#include "config/projectile_configs.h"
#include "platform/json_node.h"

// Gun drone: bursts of bullets straight up the road.
struct DroneGunBaseConfig {
    Shadow shadow;
    int32_t hitPoints = 0;  // read and kept, not used
    std::vector<int32_t> bulletDelta;  // kept, not used
    std::vector<float> speedMin;
    int32_t priority = 0;  // read and kept, not used
    std::string texture;   // replaced by the body texture at set-up
    std::vector<float> speedMax;
    int32_t collisionWidth = 0;
    ProjectileConfig projectile;
    int32_t layer = 0;  // read and kept, not used
    ExplosionConfig explosion;
    int32_t width = 0;
    int32_t bulletCount = 0;  // replaced at set-up from the ability table by level
    int32_t collisionHeight = 0;
    bool splitProp = false;
    std::vector<float> respawnCDRange;  // [min, max]
    int32_t height = 0;
    float shootDelay = 0;  // replaced at set-up from the ability table by level
    std::vector<float> offset;
    float bulletDelay = 0;

    // bulletCount / (shootDelay + bulletDelay * bulletCount), rounded half to even
    int32_t RateOfFire() const;

    static DroneGunBaseConfig FromJSON(const platform::JSONObject& js);
};

struct DroneGunAbilityConfig {
    std::vector<int32_t> bulletCount;  // by level
    std::vector<float> shootDelay;     // by level
    std::vector<std::vector<std::string>> texture;  // required: a row per rarity, a texture per level

    static DroneGunAbilityConfig FromJSON(const platform::JSONObject& js);
};

// Laser drone: sweeping minor beams, then a main beam.
struct DroneLaserBaseConfig {
    Shadow shadow;
    Beam beamMajor;
    int32_t hitPoints = 0;  // read and kept, not used
    std::vector<float> bulletDelta;  // read and kept, not used
    std::vector<int32_t> speedRot;   // read and kept, not used
    ProjectileConfig projectile;     // damage template of one minor-beam pulse
    std::vector<float> speedMin;
    MuzzleAnimData muzzleFlash;
    Beam beamMinor;
    float mainBeamDuration = 0;
    MuzzleAnimData muzzleGlow;
    std::string texture;
    std::vector<float> speedMax;
    MuzzleAnimData muzzleSpark;
    int32_t collisionWidth = 0;
    int32_t bulletCount = 0;  // number of minor beams; replaced at set-up
    ExplosionConfig explosion;
    int32_t width = 0;
    float shootDelay = 0;
    int32_t collisionHeight = 0;
    bool splitProp = false;
    std::vector<float> respawnCDRange;
    int32_t height = 0;
    std::vector<float> offset;
    float bulletDelay = 0;  // between two damage pulses
    std::shared_ptr<ProjectileConfig> projectileM;  // no key: the main beam's template, built at set-up

    // bulletCount / (shootDelay + bulletDelay * bulletCount), rounded half to even
    int32_t RateOfFire() const;

    static DroneLaserBaseConfig FromJSON(const platform::JSONObject& js);
};

// Every array by rarity.
struct DroneLaserAbilityConfig {
    std::vector<std::string> glow;
    std::vector<std::string> beamMajor;
    std::vector<float> beamMajorDuration;
    std::vector<std::string> muzzleFlash;
    std::vector<std::string> impact;
    std::vector<float> beamMajorWidth;
    std::vector<std::vector<std::vector<float>>> beamOffset;  // required: per minor beam [x, y, angle]
    std::vector<std::string> projectile;  // read and kept, not used
    std::vector<std::string> beamMinor;
    std::vector<std::vector<int32_t>> muzzleFlashScale;  // required: x, y
    std::vector<int32_t> beamCount;

    static DroneLaserAbilityConfig FromJSON(const platform::JSONObject& js);
};

// Missile drone: salvos of homing rockets from its pods.
struct DroneMissileBaseConfig {
    int32_t hitPoints = 0;  // read and kept, not used
    std::vector<std::vector<float>> bulletDelta;  // required; replaced at set-up by the pods' offsets
    Shadow proxyShadow;  // of the pods and every rocket
    std::vector<float> speedMin;
    int32_t priority = 0;  // read and kept, not used
    ProjectileConfig projectile;
    std::string texture;
    std::vector<float> speedMax;
    int32_t bulletCount = 0;  // replaced at set-up by the number of pods
    int32_t collisionWidth = 0;
    vfxConfig proxy;  // the pod sprites
    int32_t layer = 0;  // read and kept, not used
    ExplosionConfig explosion;
    int32_t width = 0;
    vfxConfig vfx;  // the launch flames
    int32_t collisionHeight = 0;
    bool splitProp = false;
    std::vector<float> respawnCDRange;
    int32_t height = 0;
    float shootDelay = 0;
    std::vector<float> offset;
    float bulletDelay = 0;

    // bulletCount / (bulletDelay * bulletCount + respawnCDRange[0]), not rounded
    float RateOfFire() const;

    static DroneMissileBaseConfig FromJSON(const platform::JSONObject& js);
};

struct DroneMissileAbilityConfig {
    std::vector<std::vector<std::vector<float>>> pos;  // required: by rarity, one [x, y] per pod
    std::vector<std::string> glow;                     // by rarity

    static DroneMissileAbilityConfig FromJSON(const platform::JSONObject& js);
};

// Boost drone: kills charge it; charged, it starts a speed boost on the car.
struct DroneBoostBaseConfig {
    Shadow shadow;
    int32_t hitPoints = 0;  // read and kept, not used
    vfxConfig pip_on;
    float chargeThreshold = 0;  // replaced at set-up by the stat table's level value
    std::vector<float> speedMin;
    vfxConfig pip_off;
    int32_t priority = 0;  // read and kept, not used
    std::string texture;
    std::vector<float> speedMax;
    TplPowerup tplPowerup;  // its duration replaced at set-up by the stat table's rarity value
    int32_t collisionWidth = 0;
    vfxConfig readyvfx;
    int32_t layer = 0;  // read and kept, not used
    ExplosionConfig explosion;
    int32_t width = 0;
    float initTime = 0;  // from charged to starting the boost
    vfxConfig vfx;       // the charge chevrons
    bool splitProp = false;
    std::vector<float> respawnCDRange;
    int32_t height = 0;
    float abilityCooldown = 0;  // standby before the boost starts
    std::vector<float> offset;
    int32_t collisionHeight = 0;

    static DroneBoostBaseConfig FromJSON(const platform::JSONObject& js);
};

// The chevron colours while not charged, charged and in standby.
struct DroneBoostAbilityConfig {
    std::vector<float> off;
    std::vector<float> on;
    std::vector<float> standby;

    static DroneBoostAbilityConfig FromJSON(const platform::JSONObject& js);
};
