// The built-in spawn matrix and the boss stat tables.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "config/data_manager.h"
#include "config/spawn_tables.h"

namespace {

// Checks the tables that lead from a vehicle id and a player level to a set of spawn template ids,
// and the fixed boss tables. BuildSpawnMatrix fills three tables that are read as a chain: the
// vehicle gives a list name, the list and the level band give a band key, and the key gives
// fourteen ids. The fixture builds them afresh for each matrix test, while the boss tests read
// static members of StatsTemplateBoss and need no setup.
class SpawnMatrixTest : public ::testing::Test {
protected:
    void SetUp() override { tables.BuildSpawnMatrix(); }

    // vehicle id and player level to the band key, as the spawn-list query walks it
    std::string BandKeyFor(const std::string& vehicle, int level) const {
        // Integer division picks the band: a band is 5 levels wide, so level 42 gives 8 and 65
        // gives 13. Forty bands cover levels 0 to 199; level 200 would give 40, and at() would
        // throw.
        return tables.spawnMatrix.at(tables.spawnListMatrix.at(vehicle)).at(level / DataManager::LEVEL_BAND);
    }

    SpawnTables tables;
};

TEST_F(SpawnMatrixTest, ShapesHoldForEveryListAndKey) {
    EXPECT_EQ(tables.spawnListMatrix.size(), 10u);
    ASSERT_EQ(tables.spawnMatrix.size(), 6u);
    for (const auto& [list, keys] : tables.spawnMatrix) {
        EXPECT_EQ(keys.size(), 40u) << list;
        // A key missing from vehicleTemplateKeys would break the last link of the chain, so every
        // band of every list is looked up.
        for (const auto& key : keys) EXPECT_TRUE(tables.vehicleTemplateKeys.count(key)) << list << " " << key;
    }
    ASSERT_EQ(tables.vehicleTemplateKeys.size(), 20u);
    for (const auto& [key, ids] : tables.vehicleTemplateKeys) {
        // Fourteen is one fuel truck, nine cars, three shooters and one armor truck, with the two
        // trucks fixed at the ends.
        ASSERT_EQ(ids.size(), 14u) << key;
        EXPECT_EQ(ids.front(), "TEMPLATE_ENEMY_FUEL_TRUCK_A") << key;
        EXPECT_EQ(ids.back(), "TEMPLATE_ENEMY_ARMOR_TRUCK_A") << key;
    }
}

TEST_F(SpawnMatrixTest, SampleLookups) {
    struct Case {
        std::string vehicle;
        int level;
        std::string key;
    };
    // Levels 0 and 199 are the ends of the range, bands 0 and 39. Levels 19 and 20 for V2 sit on
    // either side of a band edge, 3 and 4, where the key changes.
    const Case cases[] = {
        {"V3", 42, "MAP01_VEHC_TMPLT08"},  // band 8, in the run 08 x 2
        {"V3", 65, "MAP01_VEHC_TMPLT10"},  // band 13, in the run 10 x 4
        {"V3", 0, "MAP01_VEHC_TMPLT07"},
        {"V1", 0, "MAP01_VEHC_TMPLT01"},
        {"V1", 199, "MAP01_VEHC_TMPLT07"},
        {"V2", 19, "MAP01_VEHC_TMPLT04"},
        {"V2", 20, "MAP01_VEHC_TMPLT05"},
        {"V4", 49, "MAP01_VEHC_TMPLT10"},
        {"V5", 199, "MAP01_VEHC_TMPLT19"},
        {"V6", 0, "MAP01_VEHC_TMPLT20"},
        {"V10", 199, "MAP01_VEHC_TMPLT20"},
    };
    for (const Case& c : cases) EXPECT_EQ(BandKeyFor(c.vehicle, c.level), c.key) << c.vehicle << " level " << c.level;
    // Reads a list by its own name, at the band that level 65 falls in.
    EXPECT_EQ(tables.spawnMatrix.at("TEMPLATE_SPAWN_LIST_03").at(13), "MAP01_VEHC_TMPLT10");
    // Five vehicles share one list, which is how ten vehicles come to need only six.
    for (const char* v : {"V6", "V7", "V8", "V9", "V10"}) EXPECT_EQ(tables.spawnListMatrix.at(v), "TEMPLATE_SPAWN_LIST_06");
}

TEST_F(SpawnMatrixTest, BandKeysFollowTheCarAndShooterSequences) {
    const std::vector<std::string> first = {
        "TEMPLATE_ENEMY_FUEL_TRUCK_A", "TEMPLATE_ENEMY_MUSCLE_A",   "TEMPLATE_ENEMY_WAGON_A",
        "TEMPLATE_ENEMY_BUS_A",        "TEMPLATE_ENEMY_MUSCLE_B",   "TEMPLATE_ENEMY_WAGON_B",
        "TEMPLATE_ENEMY_BUS_B",        "TEMPLATE_ENEMY_MUSCLE_C",   "TEMPLATE_ENEMY_WAGON_C",
        "TEMPLATE_ENEMY_BUS_C",        "TEMPLATE_PICKUP_SHOOTER_A", "TEMPLATE_PICKUP_SHOOTER_B",
        "TEMPLATE_PICKUP_SHOOTER_C",   "TEMPLATE_ENEMY_ARMOR_TRUCK_A",
    };
    // Compares the whole vector, so order counts as well as content.
    EXPECT_EQ(tables.vehicleTemplateKeys.at("MAP01_VEHC_TMPLT01"), first);
    const std::vector<std::string> last = {
        "TEMPLATE_ENEMY_FUEL_TRUCK_A",   "TEMPLATE_ENEMY_JEEP_A",       "TEMPLATE_ENEMY_APC_A",
        "TEMPLATE_ENEMY_LAUNCHER_A",     "TEMPLATE_ENEMY_JEEP_B",       "TEMPLATE_ENEMY_APC_B",
        "TEMPLATE_ENEMY_LAUNCHER_B",     "TEMPLATE_ENEMY_JEEP_C",       "TEMPLATE_ENEMY_APC_C",
        "TEMPLATE_ENEMY_LAUNCHER_C",     "TEMPLATE_PICKUP_HALFTRACK_A", "TEMPLATE_PICKUP_HALFTRACK_B",
        "TEMPLATE_PICKUP_HALFTRACK_C",   "TEMPLATE_ENEMY_ARMOR_TRUCK_A",
    };
    EXPECT_EQ(tables.vehicleTemplateKeys.at("MAP01_VEHC_TMPLT19"), last);
    const auto& k5 = tables.vehicleTemplateKeys.at("MAP01_VEHC_TMPLT05");  // cars from entry 4, shooters from 1
    // Index 0 is the fuel truck, so cars start at index 1. Counting from zero in the car sequence,
    // entry 4 is WAGON_B.
    EXPECT_EQ(k5[1], "TEMPLATE_ENEMY_WAGON_B");
    // The ninth car of this key is entry 4 + 8 = 12, past the nine cars that key 01 shows.
    EXPECT_EQ(k5[9], "TEMPLATE_ENEMY_SEDAN_B");
    EXPECT_EQ(k5[10], "TEMPLATE_PICKUP_SHOOTER_B");
    // Shooters from entry 1 are B, C and then the first dualie, so the window slides on into the
    // next family.
    EXPECT_EQ(k5[12], "TEMPLATE_PICKUP_DUALIE_A");
    const auto& k20 = tables.vehicleTemplateKeys.at("MAP01_VEHC_TMPLT20");
    // Key 20 holds V2 ids in both its car and shooter places.
    EXPECT_EQ(k20[1], "TEMPLATE_ENEMY_MUSCLE_V2_A");
    EXPECT_EQ(k20[12], "TEMPLATE_PICKUP_SHOOTER_V2_C");
}

TEST(StatsTemplateBossTest, DropIndexRows) {
    const auto& rows = StatsTemplateBoss::DROPINDEX;
    for (size_t r = 0; r < rows.size(); ++r) {
        ASSERT_EQ(rows[r].size(), 25u) << r;
        // Rows come in equal pairs, as r ^ 1 swaps 0 with 1, 2 with 3 and so on. The number of
        // rows must stay even, or the last one would index past the end.
        EXPECT_EQ(rows[r], rows[r ^ 1]) << r;
        // Each pair turns one more 6 into a 7: rows 0 and 1 have one 7 and 24 sixes, rows 4 and 5
        // have three and 22. The two counts add up to 25, so no other value fits in a row.
        EXPECT_EQ(std::count(rows[r].begin(), rows[r].end(), 7), static_cast<long>(r / 2 + 1)) << r;
        EXPECT_EQ(std::count(rows[r].begin(), rows[r].end(), 6), static_cast<long>(24 - r / 2)) << r;
    }
    EXPECT_EQ(rows[0][0], 7);
    EXPECT_EQ(rows[1][0], 7);
    EXPECT_EQ(rows[2][10], 7);  // the second ten-coin position
    EXPECT_EQ(rows[4][20], 7);
    EXPECT_EQ(rows[4][5], 6);
    // 48 / 2 + 1 = 25, so this row is all sevens.
    EXPECT_EQ(std::count(rows[48].begin(), rows[48].end(), 7), 25);
}

TEST(StatsTemplateBossTest, TableValuesByRow) {
    using S = StatsTemplateBoss;
    EXPECT_EQ(S::TANK_BASE_BOSS_HP.front(), 7875);
    EXPECT_EQ(S::TANK_BASE_BOSS_HP.back(), 15000000);
    // Equal neighbours pass, but a row lower than the one before it fails.
    EXPECT_TRUE(std::is_sorted(S::TANK_BASE_BOSS_HP.begin(), S::TANK_BASE_BOSS_HP.end()));
    EXPECT_EQ(S::TANK_BASE_BOSS_SCORE[49], 200000);
    EXPECT_EQ(S::TANK_BASE_BOSS_SHOT_DMG[74], 4225);
    // The expected values carry an f suffix so that they compare exactly with stored floats; a
    // plain 0.7 is a double and would not equal 0.7f.
    EXPECT_EQ(S::TANK_BASE_BOSS_STRAFE_DELAY_LIMIT[9][0], 1.0f);
    EXPECT_EQ(S::TANK_BASE_BOSS_STRAFE_DELAY_LIMIT[10][1], 0.5f);
    EXPECT_EQ(S::TANK_BASE_BOSS_STRAFE_DELAY_LIMIT[29][0], 1.0f);
    EXPECT_EQ(S::TANK_BASE_BOSS_STRAFE_DELAY_LIMIT[49][0], 0.5f);
    // The first column is negative here and the second positive in the next check, so the sign
    // belongs to the stored value.
    EXPECT_EQ(S::TANK_BASE_BOSS_STRAFE_SPEED_MAX[39][0], -192);
    EXPECT_EQ(S::TANK_BASE_BOSS_STRAFE_SPEED_MAX[40][1], 256);
    EXPECT_EQ(S::TANK_BASE_BOSS_STRAFE_ACCEL[19], 128);
    EXPECT_EQ(S::TANK_BASE_BOSS_STRAFE_DECCEL[49], 384);
    EXPECT_EQ(S::TANK_BASE_BOSS_TURRET_MAX_TURN_RATE[9], 45);
    EXPECT_EQ(S::TANK_BASE_BOSS_TURRET_MAX_TURN_RATE[14], 60);
    // The rate goes 45, 60 and back to 45, so unlike the hit points this table cannot be checked
    // by sorting.
    EXPECT_EQ(S::TANK_BASE_BOSS_TURRET_MAX_TURN_RATE[45], 45);
    EXPECT_EQ(S::TANK_BASE_BOSS_TURRET_SHOOT_DELAY[8], 2.25f);
    EXPECT_EQ(S::TANK_BASE_BOSS_TURRET_SHOOT_DELAY[20], 3.5f);
    EXPECT_EQ(S::TANK_BASE_BOSS_TURRET_BULLET_COUNT[35], 4);
    EXPECT_EQ(S::TANK_BASE_BOSS_TURRET_BULLET_DELAY[5], 0.0f);
    EXPECT_EQ(S::TANK_BASE_BOSS_TURRET_BULLET_DELAY[32], 0.7f);
    EXPECT_EQ(S::TANK_BASE_BOSS_COLOR[64], 1);
    EXPECT_EQ(S::TANK_BASE_BOSS_COLOR[12], 6);
    EXPECT_EQ(S::TANK_BASE_BOSS_PROJECTILE_COLOR[74], 1);
}

}  // namespace
