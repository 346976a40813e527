// One shot (plain bullet, laser pulse or homing rocket) and the small sprite records of turrets,
// drones and missile hazards: effect sprite sets, glows, muzzle sprites, beams and exhaust flames.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "config/effect_configs.h"
#include "config/shared_array.h"
#include "platform/json_node.h"

struct ProjectileConfig {
    // kind and look
    std::string factory;  // "Rocket": a shooting turret launches it as a homing rocket
    std::string texture;
    float width = 0;
    float height = 0;
    int32_t collisionWidth = 0;   // 0 takes width
    int32_t collisionHeight = 0;  // 0 takes height
    SharedArray<float> color;     // empty keeps the sprite's own colour
    std::string fxPrefab;         // effect object attached to the shot; empty: none
    SharedArray<float> fxPrefabOffset;
    float fxPrefabRotation = 0;

    // motion and damage
    SharedArray<float> speed;      // x, y
    SharedArray<float> scaleRate;  // scale change per second x, y; empty: none
    float damage = 0;              // to what it hits, times the run's damage factor
    float damageAvatar = 0;        // to the player vehicle, for enemy shots

    // effects: present after reading; a copy has no explosion
    std::shared_ptr<ExplosionConfig> explosion;
    std::shared_ptr<HitMarkerConfig> hitMarker;

    // rocket
    bool homing = false;
    float homingDelay = 0;
    float turnDelay = 0;
    float maxTurnRate = 0;
    float accelDelay = 0;      // accel applies once it has run out, only when it was above 0
    SharedArray<float> accel;  // x, y
    bool overrideTarget = false;
    bool splitProp = false;  // texture drawn on two half-width sprites

    ProjectileConfig() = default;
    // Every field of the source but the explosion (the copy spawns none); the arrays are shared
    // with the source and the hit marker is a new record of the same values.
    explicit ProjectileConfig(const ProjectileConfig* other);

    static constexpr bool kAlikeWhenEmpty = true;  // see ConfigRules::ReadRecord
    // the explosion and the hit marker as new records of the same values
    void OwnSubRecords() {
        if (explosion) explosion = std::make_shared<ExplosionConfig>(*explosion);
        if (hitMarker) hitMarker = std::make_shared<HitMarkerConfig>(*hitMarker);
    }
    static ProjectileConfig FromJSON(const platform::JSONObject& js);
    // "explosion" and "hitMarker" only when the shot has them
    platform::JSONObject ToJSON() const;
};

// A set of effect sprites sharing one size.
struct vfxConfig {
    std::vector<std::vector<float>> offset;  // one sprite per [x, y]
    std::vector<std::string> texture;        // one per sprite where they differ, else the first for all
    int32_t width = 0;
    int32_t height = 0;
    std::vector<float> scale;  // applied only with two entries
    std::vector<float> color;  // empty keeps the sprite's own colour
    int32_t layer = 0;         // read and kept, not used
    int32_t priority = 0;      // no key fills it

    vfxConfig() = default;
    explicit vfxConfig(const vfxConfig* other);  // width and height only

    static constexpr bool kAlikeWhenEmpty = true;  // see ConfigRules::ReadRecord
    static vfxConfig FromJSON(const platform::JSONObject& js);
    platform::JSONObject ToJSON() const;  // with "priority", which no reader reads
};

// A turret's glow sprite.
struct GlowVFX {
    std::string texture;
    int32_t width = 0;
    int32_t height = 0;

    GlowVFX() = default;
    GlowVFX(int32_t width_, int32_t height_, std::string texture_);
    explicit GlowVFX(const GlowVFX* other);  // from no record, an empty one

    static constexpr bool kAlikeWhenEmpty = true;  // see ConfigRules::ReadRecord
    static GlowVFX FromJSON(const platform::JSONObject& js);
    platform::JSONObject ToJSON() const;
};

// An animated muzzle sprite of the laser drone.
struct MuzzleAnimData {
    std::string texture;
    int32_t width = 0;
    int32_t height = 0;
    std::vector<int32_t> offset;  // x, y; the flash holds two positions
    std::vector<int32_t> scale;   // at the full animation

    static MuzzleAnimData FromJSON(const platform::JSONObject& js);
};

// A beam sprite of the laser drone.
struct Beam {
    std::vector<float> normalOffset;  // key "offset": position of the main beam
    float width = 0;                  // read as an integer
    float height = 0;                 // read as an integer
    std::string texture;
    std::vector<float> color;
    std::vector<std::vector<float>> offset;  // not read: the minor beams' offsets, set by the drone

    // read and kept, not used
    float pulseWidthK = 0;
    float pulseAlpha = 0;
    int32_t pulseFreq = 0;
    float cooldown = 0;  // read as an integer

    static Beam FromJSON(const platform::JSONObject& js);
};

// The exhaust flame of a missile hazard.
struct Fire {
    std::string texture;
    int32_t width = 0;
    int32_t height = 0;  // also added to the missile sprite's height
    std::vector<float> offset;
    int32_t layer = 0;  // read and kept, not used

    static Fire FromJSON(const platform::JSONObject& js);
};
