/*
 * Fills three linked maps that lead from a vehicle id to the enemies it meets, and defines the
 * stat rows of the boss tank. A lookup goes from vehicle to spawn list, from list and band number
 * to a band key, and from that key to fourteen template ids, so the maps depend on equal strings
 * on both sides of each step. BuildSpawnMatrix must run before any such lookup. The boss tables do
 * not need that call: small helpers spread a few values over many rows.
 */
#include "config/spawn_tables.h"

#include <algorithm>
#include <cstdio>
#include <initializer_list>
#include <utility>

namespace {

// Pads to two digits, so 7 gives "MAP01_VEHC_TMPLT07". The spawn lists and the template map both
// take their keys from here; different padding on one side would break the lookup.
std::string BandKey(int k) {
    char buf[24];
    std::snprintf(buf, sizeof buf, "MAP01_VEHC_TMPLT%02d", k);
    return buf;
}

// Each list is a run of (band key number, count) pairs covering bands 0 to 39.
using Runs = std::vector<std::pair<int, int>>;

// The index in the result is the band number, so the order of the runs matters and a list's counts
// must add up to kBandCount. {1, 1}, {2, 2}, {3, 3} gives key 1 to band 0, key 2 to bands 1 and 2,
// key 3 to bands 3 to 5.
std::vector<std::string> Expand(const Runs& runs) {
    size_t total = 0;
    // A negative count adds 0; cast to size_t as it is, it would ask for a huge reservation.
    for (const auto& run : runs) total += static_cast<size_t>(std::max(run.second, 0));
    std::vector<std::string> keys;
    keys.reserve(total);
    for (const auto& [key, count] : runs) {
        // Without this skip a run of count 0 would still add its first key and shift the later
        // bands by one.
        if (count <= 0) continue;
        keys.push_back(BandKey(key));  // the run's key made once, then copied
        for (int i = 1; i < count; ++i) keys.push_back(keys.back());
    }
    return keys;
}

// The order is data: band key k takes the nine entries from k - 1 on, so moving one name changes
// the enemies of several keys. Key 19 takes entries 18 to 26, the end of the list.
const char* const kCars[27] = {
    "TEMPLATE_ENEMY_MUSCLE_A",    "TEMPLATE_ENEMY_WAGON_A",     "TEMPLATE_ENEMY_BUS_A",
    "TEMPLATE_ENEMY_MUSCLE_B",    "TEMPLATE_ENEMY_WAGON_B",     "TEMPLATE_ENEMY_BUS_B",
    "TEMPLATE_ENEMY_MUSCLE_C",    "TEMPLATE_ENEMY_WAGON_C",     "TEMPLATE_ENEMY_BUS_C",
    "TEMPLATE_ENEMY_SEDAN_A",     "TEMPLATE_ENEMY_FULLSIZE_A",  "TEMPLATE_ENEMY_TOWTRUCK_A",
    "TEMPLATE_ENEMY_SEDAN_B",     "TEMPLATE_ENEMY_FULLSIZE_B",  "TEMPLATE_ENEMY_TOWTRUCK_B",
    "TEMPLATE_ENEMY_SEDAN_C",     "TEMPLATE_ENEMY_FULLSIZE_C",  "TEMPLATE_ENEMY_TOWTRUCK_C",
    "TEMPLATE_ENEMY_JEEP_A",      "TEMPLATE_ENEMY_APC_A",       "TEMPLATE_ENEMY_LAUNCHER_A",
    "TEMPLATE_ENEMY_JEEP_B",      "TEMPLATE_ENEMY_APC_B",       "TEMPLATE_ENEMY_LAUNCHER_B",
    "TEMPLATE_ENEMY_JEEP_C",      "TEMPLATE_ENEMY_APC_C",       "TEMPLATE_ENEMY_LAUNCHER_C",
};

// A window of three moves one place for every three band keys: keys 1 to 3 take entries 0 to 2,
// keys 4 to 6 entries 1 to 3, and key 19 entries 6 to 8.
const char* const kShooters[9] = {
    "TEMPLATE_PICKUP_SHOOTER_A",   "TEMPLATE_PICKUP_SHOOTER_B",   "TEMPLATE_PICKUP_SHOOTER_C",
    "TEMPLATE_PICKUP_DUALIE_A",    "TEMPLATE_PICKUP_DUALIE_B",    "TEMPLATE_PICKUP_DUALIE_C",
    "TEMPLATE_PICKUP_HALFTRACK_A", "TEMPLATE_PICKUP_HALFTRACK_B", "TEMPLATE_PICKUP_HALFTRACK_C",
};

constexpr const char* kFuelTruck = "TEMPLATE_ENEMY_FUEL_TRUCK_A";
constexpr const char* kArmorTruck = "TEMPLATE_ENEMY_ARMOR_TRUCK_A";

// Rows 0-9 as given, then the same ten values for every later group of ten rows.
template <class T, size_t N>
constexpr std::array<T, N> FirstTenThenRepeat(const std::array<T, 10>& first, const std::array<T, 10>& repeat) {
    std::array<T, N> out{};
    // Row 9 takes first[9], row 10 repeat[0] and row 23 repeat[3]. N need not be a multiple of
    // ten; the last group stops early.
    for (size_t i = 0; i < N; ++i) out[i] = i < 10 ? first[i] : repeat[i % 10];
    return out;
}

template <class T, size_t N>
constexpr std::array<T, N> Cycle(const std::array<T, 10>& values) {
    return FirstTenThenRepeat<T, N>(values, values);
}

// value for rows below each limit, in order: {{20, a}, {40, b}, {50, c}}
template <class T, size_t N>
constexpr std::array<T, N> ByRows(std::initializer_list<std::pair<size_t, T>> bands) {
    std::array<T, N> out{};
    // Kept outside the loop over the bands, so each band starts where the one before ended. Limits
    // must rise, and rows past the last limit stay zero. {20, 128}, {40, 192}, {50, 256} gives 128
    // to rows 0-19, 192 to rows 20-39 and 256 to rows 40-49.
    size_t row = 0;
    for (const auto& [limit, value] : bands)
        for (; row < limit && row < N; ++row) out[row] = value;
    return out;
}

// Rows 2j and 2j + 1 are equal and hold j + 1 sevens. With 6 worth one coin and 7 ten, a row is
// worth 25 + 9(j + 1) coins: 34 in row 0, 52 in row 4, 250 in row 49.
std::array<std::vector<int32_t>, 50> BuildDropIndex() {
    // the positions that turn into ten-coin drops, one more for every pair of rows
    constexpr int kTenCoinOrder[25] = {0, 10, 20, 5, 15, 12, 2, 22, 7, 17, 14, 4, 24,
                                       9, 19, 11, 1, 21, 6, 16, 13, 3, 23, 8, 18};
    std::array<std::vector<int32_t>, 50> rows;
    for (int j = 0; j < 25; ++j) {
        std::vector<int32_t> row(25, 6);
        // The order list names each position from 0 to 24 once; a repeated one would leave rows a
        // seven short. A position that has turned stays turned in the later rows.
        for (int p = 0; p <= j; ++p) row[kTenCoinOrder[p]] = 7;
        rows[2 * j] = row;
        rows[2 * j + 1] = row;
    }
    return rows;
}

}  // namespace

// Assigns by key, so a second call writes the same values again instead of adding to them.
// Example: V3 leads to list 03, whose band 8 is key 8, which holds the fuel truck, kCars 7 to 15,
// kShooters 2 to 4 and the armor truck.
void SpawnTables::BuildSpawnMatrix() {
    for (int v = 1; v <= 10; ++v) {
        char list[32];
        // V1 to V5 have a list of their own; V6 to V10 share list 06.
        std::snprintf(list, sizeof list, "TEMPLATE_SPAWN_LIST_%02d", v < 6 ? v : 6);
        spawnListMatrix["V" + std::to_string(v)] = list;
    }

    // Each list's counts add up to 40. Lists 01 to 05 start at keys 1, 4, 7, 10 and 13 and climb
    // six keys; the last run fills the remaining bands, here bands 21 to 39 with key 7.
    spawnMatrix["TEMPLATE_SPAWN_LIST_01"] = Expand({{1, 1}, {2, 2}, {3, 3}, {4, 4}, {5, 5}, {6, 6}, {7, 19}});
    spawnMatrix["TEMPLATE_SPAWN_LIST_02"] = Expand({{4, 4}, {5, 2}, {6, 3}, {7, 4}, {8, 5}, {9, 6}, {10, 16}});
    spawnMatrix["TEMPLATE_SPAWN_LIST_03"] = Expand({{7, 7}, {8, 2}, {9, 3}, {10, 4}, {11, 5}, {12, 7}, {13, 12}});
    spawnMatrix["TEMPLATE_SPAWN_LIST_04"] = Expand({{10, 10}, {11, 2}, {12, 3}, {13, 4}, {14, 5}, {15, 6}, {16, 10}});
    spawnMatrix["TEMPLATE_SPAWN_LIST_05"] = Expand({{13, 13}, {14, 2}, {15, 3}, {16, 4}, {17, 5}, {18, 6}, {19, 7}});
    spawnMatrix["TEMPLATE_SPAWN_LIST_06"] = Expand({{20, 40}});

    for (int k = 1; k <= 19; ++k) {
        std::vector<std::string> ids;
        ids.reserve(kTemplateCount);
        ids.push_back(kFuelTruck);
        for (int i = 0; i < 9; ++i) ids.push_back(kCars[k - 1 + i]);
        for (int i = 0; i < 3; ++i) ids.push_back(kShooters[(k - 1) / 3 + i]);
        ids.push_back(kArmorTruck);
        vehicleTemplateKeys[BandKey(k)] = std::move(ids);
    }
    // Keeps the slot order of the other keys (fuel truck, nine cars, three pickups, armor truck)
    // but is written out, as kCars and kShooters hold no V2 names.
    vehicleTemplateKeys[BandKey(20)] = {
        kFuelTruck,
        "TEMPLATE_ENEMY_MUSCLE_V2_A",
        "TEMPLATE_ENEMY_WAGON_V2_A",
        "TEMPLATE_ENEMY_BUS_V2_A",
        "TEMPLATE_ENEMY_MUSCLE_V2_B",
        "TEMPLATE_ENEMY_WAGON_V2_B",
        "TEMPLATE_ENEMY_BUS_V2_B",
        "TEMPLATE_ENEMY_MUSCLE_V2_C",
        "TEMPLATE_ENEMY_WAGON_V2_C",
        "TEMPLATE_ENEMY_BUS_V2_C",
        "TEMPLATE_PICKUP_SHOOTER_V2_A",
        "TEMPLATE_PICKUP_SHOOTER_V2_B",
        "TEMPLATE_PICKUP_SHOOTER_V2_C",
        kArmorTruck,
    };
}

// std::array accepts a short list and fills the tail with zeros, so a value lost here would shift
// the later rows and leave row 74 at 0 hit points.
const std::array<int32_t, 75> StatsTemplateBoss::TANK_BASE_BOSS_HP = {
    7875,     20800,    30500,    48200,    59900,    71550,    81300,    91050,    100800,   115500,
    130000,   143000,   156000,   169000,   182000,   195000,   208000,   221000,   234000,   247000,
    350000,   436750,   523500,   610250,   697000,   790000,   850000,   910000,   1000000,  1100000,
    1200000,  1300000,  1450000,  1600000,  1750000,  1900000,  2000000,  2150000,  2300000,  2500000,
    3000000,  3500000,  3800000,  4200000,  4600000,  5000000,  5150000,  5400000,  5600000,  6000000,
    6200000,  6400000,  6700000,  7100000,  7800000,  8000000,  8200000,  8500000,  8900000,  9600000,
    9800000,  10000000, 10300000, 10700000, 11400000, 11600000, 11800000, 12100000, 12500000, 13200000,
    13400000, 13600000, 13900000, 14300000, 15000000,
};

const std::array<int32_t, 75> StatsTemplateBoss::TANK_BASE_BOSS_SCORE = {
    1000,   1500,   2000,   2500,   3500,   4500,   5500,   6500,   7500,   8500,   11000,  13500,  15000,
    16500,  18000,  20000,  22000,  24000,  26000,  28000,  31000,  34000,  37000,  40000,  43000,  47000,
    51000,  55000,  59000,  63000,  68000,  73000,  78000,  83000,  88000,  94000,  100000, 106000, 112000,
    118000, 125000, 132000, 139000, 146000, 153000, 161000, 169000, 177000, 185000, 200000, 200500, 202500,
    205000, 207500, 210000, 215000, 220000, 230000, 240000, 250000, 260000, 270000, 280000, 290000, 310000,
    325000, 340000, 355000, 375000, 400000, 415000, 430000, 445000, 465000, 500000,
};

// The hit point, score and damage tables have 75 rows, the motion and turret ones 50 and the body
// colour 65, so a row number must be held within the table it reads.
const std::array<int32_t, 75> StatsTemplateBoss::TANK_BASE_BOSS_SHOT_DMG = {
    100,  115,  125,  140,  150,  165,  175,  190,  200,  215,  225,  240,  285,  310,  330,
    350,  365,  380,  395,  425,  530,  545,  550,  565,  580,  590,  600,  610,  625,  640,
    660,  680,  700,  725,  750,  775,  800,  825,  850,  875,  925,  1000, 1100, 1200, 1300,
    1400, 1500, 1600, 1700, 1725, 1825, 1925, 2025, 2125, 2225, 2325, 2425, 2525, 2625, 2725,
    2825, 2925, 3025, 3125, 3225, 3325, 3425, 3525, 3625, 3725, 3825, 3925, 4025, 4125, 4225,
};

const std::array<std::array<float, 2>, 50> StatsTemplateBoss::TANK_BASE_BOSS_STRAFE_DELAY_LIMIT =
    ByRows<std::array<float, 2>, 50>({{10, {1.0f, 1.0f}}, {20, {0.5f, 0.5f}}, {30, {1.0f, 1.0f}}, {50, {0.5f, 0.5f}}});

const std::array<std::array<int32_t, 2>, 50> StatsTemplateBoss::TANK_BASE_BOSS_STRAFE_SPEED_MAX =
    ByRows<std::array<int32_t, 2>, 50>({{20, {-128, 128}}, {40, {-192, 192}}, {50, {-256, 256}}});

// Uses the bands and magnitudes of the strafe speed limits, so speed limit over acceleration is 1
// in each row; changing one table alone alters that.
const std::array<int32_t, 50> StatsTemplateBoss::TANK_BASE_BOSS_STRAFE_ACCEL =
    ByRows<int32_t, 50>({{20, 128}, {40, 192}, {50, 256}});

const std::array<int32_t, 50> StatsTemplateBoss::TANK_BASE_BOSS_STRAFE_DECCEL =
    ByRows<int32_t, 50>({{20, 192}, {40, 256}, {50, 384}});

const std::array<int32_t, 50> StatsTemplateBoss::TANK_BASE_BOSS_TURRET_MAX_TURN_RATE = FirstTenThenRepeat<int32_t, 50>(
    {30, 45, 30, 45, 30, 45, 30, 45, 30, 45}, {45, 60, 45, 60, 60, 45, 45, 45, 45, 60});

// The pause shrinks within each ten rows but rises from 2.25 s in row 9 to 3.5 s in row 10, where
// a burst grows from one bullet to two.
const std::array<float, 50> StatsTemplateBoss::TANK_BASE_BOSS_TURRET_SHOOT_DELAY = FirstTenThenRepeat<float, 50>(
    {3.0f, 3.0f, 2.75f, 2.75f, 2.5f, 2.5f, 2.25f, 2.25f, 2.25f, 2.25f},
    {3.5f, 3.5f, 3.25f, 3.25f, 3.0f, 3.0f, 2.75f, 2.75f, 2.5f, 2.5f});

const std::array<int32_t, 50> StatsTemplateBoss::TANK_BASE_BOSS_TURRET_BULLET_COUNT =
    ByRows<int32_t, 50>({{10, 1}, {20, 2}, {30, 3}, {40, 4}, {50, 5}});

// Zero in the first ten rows, whose one-bullet bursts have no gap to time. In row 49 five bullets
// have four gaps of 0.5 s, so a burst spans 2 s.
const std::array<float, 50> StatsTemplateBoss::TANK_BASE_BOSS_TURRET_BULLET_DELAY = FirstTenThenRepeat<float, 50>(
    {0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, {0.75f, 0.75f, 0.7f, 0.7f, 0.65f, 0.65f, 0.6f, 0.6f, 0.5f, 0.5f});

const std::array<int32_t, 1> StatsTemplateBoss::TANK_BASE_BOSS_TURRET_ROCKET_COUNT = {0};

const std::array<int32_t, 65> StatsTemplateBoss::TANK_BASE_BOSS_COLOR =
    Cycle<int32_t, 65>({0, 0, 6, 6, 1, 1, 3, 3, 4, 4});

const std::array<int32_t, 75> StatsTemplateBoss::TANK_BASE_BOSS_PROJECTILE_COLOR =
    Cycle<int32_t, 75>({0, 0, 2, 2, 1, 1, 3, 3, 5, 5});

// Filled by a run-time call at program start, so initialisers of globals in other source files
// must not count on its rows being there.
const std::array<std::vector<int32_t>, 50> StatsTemplateBoss::DROPINDEX = BuildDropIndex();

const std::array<float, 15> CostConstants::BaseCost = {0,    100,  200,  300,  500,  750,   1000, 1500,
                                                       2000, 3000, 4000, 5000, 7500, 10000, 15000};

const std::array<int32_t, 15> StatsTemplateConstants::sportscar = {15,  30,  45,  75,  105, 135, 180, 225,
                                                                   270, 330, 390, 450, 525, 600, 675};
const std::array<int32_t, 15> StatsTemplateConstants::sandrail = {500, 525,  550,  600,  650,  700,  775, 850,
                                                                  925, 1025, 1125, 1225, 1350, 1475, 1600};
const std::array<int32_t, 15> StatsTemplateConstants::missilecar = {1200, 1250, 1300, 1400, 1500, 1600, 1750, 1900,
                                                                    2050, 2250, 2450, 2650, 2900, 3150, 3400};
const std::array<int32_t, 15> StatsTemplateConstants::lasercar = {2500, 2625, 2750, 3000, 3250, 3500, 3875, 4250,
                                                                  4625, 5125, 5625, 6125, 6750, 7375, 8000};
const std::array<int32_t, 15> StatsTemplateConstants::novacar = {6000,  6300,  6600,  7200,  7800,  8400,  9300, 10200,
                                                                 11100, 12300, 13500, 14700, 16200, 17700, 19200};
