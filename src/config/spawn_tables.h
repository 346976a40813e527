// The built-in spawn matrix (vehicle → spawn list → band keys → enemy templates) and the boss
// tank's stat tables, both written in code rather than read from configuration texts.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

// DataManager derives from this struct, so the matrix reads as DataManager's own fields.
struct SpawnTables {
    static constexpr int32_t kBandCount = 40;      // band keys per spawn list
    static constexpr int32_t kTemplateCount = 14;  // enemy templates per band key

    std::unordered_map<std::string, std::string> spawnListMatrix;                   // vehicle id → spawn list
    std::unordered_map<std::string, std::vector<std::string>> spawnMatrix;          // spawn list → band keys
    std::unordered_map<std::string, std::vector<std::string>> vehicleTemplateKeys;  // band key → template ids

    // load step 4
    void BuildSpawnMatrix();
};

// Boss of level r reads row r. Readers copy single values, except the DROPINDEX rows, which the
// boss template refers to directly.
struct StatsTemplateBoss {
    static const std::array<int32_t, 75> TANK_BASE_BOSS_HP;
    static const std::array<int32_t, 75> TANK_BASE_BOSS_SCORE;
    static const std::array<int32_t, 75> TANK_BASE_BOSS_SHOT_DMG;
    static const std::array<std::array<float, 2>, 50> TANK_BASE_BOSS_STRAFE_DELAY_LIMIT;  // [min, max] s
    static const std::array<std::array<int32_t, 2>, 50> TANK_BASE_BOSS_STRAFE_SPEED_MAX;  // [min, max]
    static const std::array<int32_t, 50> TANK_BASE_BOSS_STRAFE_ACCEL;
    static const std::array<int32_t, 50> TANK_BASE_BOSS_STRAFE_DECCEL;
    static const std::array<int32_t, 50> TANK_BASE_BOSS_TURRET_MAX_TURN_RATE;
    static const std::array<float, 50> TANK_BASE_BOSS_TURRET_SHOOT_DELAY;  // s between bursts
    static const std::array<int32_t, 50> TANK_BASE_BOSS_TURRET_BULLET_COUNT;
    static const std::array<float, 50> TANK_BASE_BOSS_TURRET_BULLET_DELAY;  // s between a burst's bullets
    static const std::array<int32_t, 1> TANK_BASE_BOSS_TURRET_ROCKET_COUNT;  // unread
    static const std::array<int32_t, 65> TANK_BASE_BOSS_COLOR;               // body colour index
    static const std::array<int32_t, 75> TANK_BASE_BOSS_PROJECTILE_COLOR;    // unread
    static const std::array<std::vector<int32_t>, 50> DROPINDEX;  // 25 pickup keys per row: 6 one coin, 7 ten
};

// Defined with values; nothing in the game reads them.
struct CostConstants {
    static const std::array<float, 15> BaseCost;
};

struct StatsTemplateConstants {
    static const std::array<int32_t, 15> sportscar;
    static const std::array<int32_t, 15> sandrail;
    static const std::array<int32_t, 15> missilecar;
    static const std::array<int32_t, 15> lasercar;
    static const std::array<int32_t, 15> novacar;
};
