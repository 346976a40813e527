// The player's vehicles and, per vehicle, the levels of its main gun, armour and side weapon and
// its paint variants (the turret levels are turret templates).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "config/cost.h"
#include "config/effect_configs.h"
#include "config/projectile_configs.h"
#include "platform/json_node.h"

// Names of a vehicle's part files, each a configuration text.
struct ConfigFiles {
    std::string mainWeaponConfigFile;  // key "mainWeapon"
    std::string armorConfigFile;       // key "armor"
    std::string sideWeaponConfigFile;  // key "sideWeapon"
    std::string turretConfigFile;      // key "turret"
    std::string paintConfigFile;       // key "paint"

    static ConfigFiles FromJSON(const platform::JSONObject& js);
};

// One player vehicle.
struct VehicleConfig {
    // identity and texts
    std::string id;  // "V1" to "V5"
    std::string name;
    std::string description;  // key "ds"
    ConfigFiles configFiles;
    DataStructures::Cost cost;  // purchase price

    // size and collision
    int32_t width = 0;
    int32_t height = 0;
    int32_t collisionWidth = 0;
    int32_t collisionHeight = 0;
    int32_t mass = 0;

    // motion
    std::vector<float> speed;     // only entry 1 is used: the starting y speed
    std::vector<float> speedMin;  // x, y
    std::vector<float> speedMax;  // x, y
    std::vector<float> accel;     // x, y

    // look and weapons
    Shadow shadow;
    ExplosionConfig explosion;  // when the car is destroyed
    std::vector<float> sideweaponOffset;  // x, y of the side weapon

    // read and kept, not used
    int32_t hitPoints = 0;  // key "hp"; the armour level gives the car's hit points
    std::string spriteName;
    std::vector<ShieldVFX> shieldVFX;
    int32_t version = 0;
    std::vector<float> turretOffset;
    float secretScoreK = 0;

    static VehicleConfig FromJSON(const platform::JSONObject& js);
};

// One level of the main gun.
struct MainWeaponLevelConfig {
    float delay = 0;  // between two shots
    std::vector<float> doubleDelta;  // x offsets of the two shots while double shot runs
    ProjectileConfig projectile;
    DataStructures::Cost cost;  // price of reaching this level
    int32_t maxCards = 0;       // cards needed to upgrade from this level

    // fixed by the reader, not used
    int32_t width = 64;
    int32_t height = 128;
    int32_t collisionWidth = 64;
    int32_t collisionHeight = 128;
    int32_t spin = 0;  // read and kept, not used

    MainWeaponLevelConfig() = default;
    // Values and arrays copied; the shot and the price are new records made by their own copy
    // rules (so the copy's shot, like every copied shot, has no explosion).
    explicit MainWeaponLevelConfig(const MainWeaponLevelConfig* other);

    static MainWeaponLevelConfig FromJSON(const platform::JSONObject& js);
    platform::JSONObject ToJSON() const;  // with the four fixed sizes
    static std::vector<std::shared_ptr<MainWeaponLevelConfig>> ToArr(const std::vector<platform::JSONNode>& elements);
};

// One armour level.
struct VehicleArmorConfig {
    float hitPoints = 0;  // the car's hit points at this level
    std::string texture;  // overlay; empty hides it
    float width = 0;
    float height = 0;
    DataStructures::Cost cost;
    int32_t maxCards = 0;

    static VehicleArmorConfig FromJSON(const platform::JSONObject& js);
    static std::vector<std::shared_ptr<VehicleArmorConfig>> ToArr(const std::vector<platform::JSONNode>& elements);
};

// One side-weapon level: volleys of two shots.
struct VehicleSideWeaponConfig {
    float delay = 0;                // between two volleys
    std::vector<float> shootDelta;  // start offsets x0, y0, x1, y1
    std::vector<float> shootAngle;  // direction of each shot in degrees
    int32_t width = 0;
    int32_t height = 0;
    std::string texture;
    ProjectileConfig projectile;
    DataStructures::Cost cost;
    int32_t maxCards = 0;

    VehicleSideWeaponConfig() = default;
    // Values and arrays copied; the shot and the price are new records made by their own copy rules.
    explicit VehicleSideWeaponConfig(const VehicleSideWeaponConfig* other);

    static VehicleSideWeaponConfig FromJSON(const platform::JSONObject& js);
    platform::JSONObject ToJSON() const;  // every key but "maxCards"
    static std::vector<std::shared_ptr<VehicleSideWeaponConfig>> ToArr(const std::vector<platform::JSONNode>& elements);
};

// One paint variant; only the first is used.
struct VehiclePaintConfig {
    bool splitProp = false;  // drawn on two half-width widgets
    float width = 0;
    float height = 0;
    std::string texture;
    DataStructures::Cost cost;  // read and kept, not used

    static VehiclePaintConfig FromJSON(const platform::JSONObject& js);
    static std::vector<std::shared_ptr<VehiclePaintConfig>> ToArr(const std::vector<platform::JSONNode>& elements);
};
