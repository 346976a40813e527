// Enemy vehicle templates: ordinary traffic, the daily helicopter and the tank boss, with the
// rotor props and health bar they carry. One record per id, shared by every vehicle of that id.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "config/effect_configs.h"
#include "config/road_set_pieces.h"
#include "config/shared_array.h"
#include "config/turret_configs.h"
#include "config/vehicle_configs.h"
#include "platform/json_node.h"

// A sprite drawn on an enemy vehicle and turned by it (a helicopter's rotor and its shadow).
struct EnemyVehicleProp {
    std::string texture;
    int32_t width = 0;
    int32_t height = 0;
    std::vector<float> delta;  // x, y from the vehicle's centre
    std::vector<float> color;  // empty keeps the sprite's own colour
    int32_t layer = 0;         // read and kept, not used
    float spin = 0;            // degrees per second
    float avatarSpeedK = 0;    // read and kept, not used

    static constexpr bool kAlikeWhenEmpty = true;  // see ConfigRules::ReadRecord
    static EnemyVehicleProp FromJSON(const platform::JSONObject& js);
};

// Where an entity's health bar sits and how it looks.
struct HealthBarConfig {
    HealthBarTemplate template_;  // key "template"
    std::vector<int32_t> offset;  // x, y from the entity

    static HealthBarConfig FromJSON(const platform::JSONObject& js);
};

struct EnemyConfig {
    // look
    std::string texture;
    bool splitProp = false;  // two half-width sprites side by side
    int32_t width = 0;
    int32_t height = 0;
    std::shared_ptr<Shadow> shadow;
    std::shared_ptr<HealthBarConfig> healthBar;
    std::shared_ptr<EnemyVehicleProp> blade;        // helicopter rotor
    std::shared_ptr<EnemyVehicleProp> shadowBlade;  // its shadow
    std::shared_ptr<WarningLogo> warningLogo;       // boss warning
    int32_t layer = 0;         // read and kept, not used
    std::vector<float> scale;  // read and kept, not used; [1, 1] when missing

    // motion: per-axis pairs [x, y]; the bounty copy shares these arrays
    SharedArray<float> speed;
    SharedArray<float> speedRnd;     // added to speed in full at spawn
    SharedArray<float> speedMin;     // [-10000, -10000] when missing
    SharedArray<float> speedMinRnd;
    SharedArray<int32_t> speedMax;   // empty when missing: the entity keeps its own limit
    SharedArray<int32_t> speedMaxRnd;
    SharedArray<float> accel;
    float avatarSpeedK = 0;  // share of the player's forward speed that carries the enemy along
    int32_t avatarSpeedKRnd = 0;
    bool useLevelSpeed = false;
    bool useAvatarStartSpeed = false;
    float useAvatarStartSpeedDelta = 0;

    // collisions with the player vehicle; per-type arrays are [side, front or rear]
    int32_t collisionWidth = 0;
    int32_t collisionHeight = 0;
    int32_t mass = 0;
    std::vector<int32_t> damageToAvatar;
    SharedArray<DamageTypeSound> damageTypeSound;
    std::vector<float> avatarHitDamage;  // share of hit points lost per ram, by armour level - 1
    int32_t avatarImpulseMinY = 0;
    int32_t avatarImpulseMaxY = 0;

    // health, score and kind
    int32_t hitPoints = 0;
    int32_t score = 0;
    std::string type;  // kind name: the enemy-missed payload and the mission victim kind
    std::shared_ptr<ExplosionConfig> explosion;    // present after reading
    std::shared_ptr<TurretConfig> turretConfig;    // key "turret"; none without the key
    std::shared_ptr<Sounds> onHitSound;            // none without the key

    // drops: pickup keys 1 to 11
    std::vector<int32_t> drop;  // [min, max) ordinary drops; fewer than two entries drop nothing
    std::vector<int32_t> dropIndex;
    float specialDropOdds = 0;
    std::vector<int32_t> specialDrop;
    std::vector<int32_t> specialDropIndex;
    bool specialAdditive = false;  // the special drop comes on top of the ordinary ones

    // boss attacks: ranges [min, max], lane lists five from the left
    std::vector<float> barrStartTime;
    std::vector<float> barrRepeatDelay;
    std::vector<float> barrSpawnDelay;
    std::vector<int32_t> barrCountLimit;
    std::vector<bool> barrLaneLimit;
    std::string barrTemplate;
    bool barrBossLaneBlock = false;
    float barrProgressTime = 0;
    std::vector<float> missStartTime;
    std::vector<float> missRepeatDelay;
    std::vector<float> missSpawnDelay;
    std::vector<float> missCountDelay;  // read and kept, not used
    std::vector<bool> missLaneLimit;
    float missProgressTime = 0;

    // set in code: the boss set-up
    std::vector<float> strafeDelayLimit;
    std::vector<float> strafeSpeedMax;
    int32_t strafeAccel = 0;
    int32_t strafeDeccel = 0;
    std::string missTemplate;

    // set in code: bounty spawning
    std::shared_ptr<VehicleArmorConfig> vehcArmor;
    std::string mirelId;  // the rival's ranking id; empty for every other enemy
    std::string profilePic;
    std::vector<float> speedK;

    EnemyConfig() = default;
    // The bounty copy: motion arrays, health bar, collision sounds and explosion shared with the
    // source, mass, collision size and speed flags copied, avatarSpeedK 1, everything else empty.
    explicit EnemyConfig(const EnemyConfig* other);

    static EnemyConfig FromJSON(const platform::JSONObject& js);
};
