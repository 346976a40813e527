// Drone configuration: the economy table's required rows, the drone manager's clamped lookups and
// file caches, body textures by rarity, and the base and ability files of the four kinds.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "config/drone_ability_configs.h"
#include "config/drone_configs.h"
#include "engine/game_object.h"
#include "meta/drone_manager.h"
#include "platform/errors.h"
#include "platform/json_node.h"
#include "support/config_fixture.h"

namespace zvtest {
namespace {

using platform::JSONNode;

JSONNode Json(const char* text) { return JSONNode::Parse(text); }

// Three rarities of three levels: prices gold = 100 * rarity + level, cards = 10 * rarity + level.
const char* kTable = R"({
  "droneStats": {"gun": {"level": [1, 2], "rarity": [10, 9]}},
  "droneUpgradeCost": [[{"gold":100},{"gold":101},{"gold":102}],
                       [{"gold":200},{"gold":201},{"gold":202}],
                       [{"gold":300},{"gold":301},{"gold":302}]],
  "droneMaxCards": [[10, 11, 12], [20, 21, 22], [30, 31, 32]],
  "droneEvolveCost": [{"gem":1},{"gem":2},{"gem":3},{"gem":4}],
  "droneDupeResolve": "evolve", "droneMaxGarageSpace": 12,
  "droneBuildCost": [{"gold":1000}]
})";

class RoadDroneTest : public ConfigFixture {
protected:
    // The manager is the shared instance as soon as the component is added, before Init(). A test
    // writes its table first, then creates the manager and calls Init(), and only then looks
    // anything up.
    DroneManager* CreateDroneManager() {
        return engine::GameObject::Create("DroneManager")->AddComponent<DroneManager>();
    }
};

// Rarity r picks row r - 1 in both tables, but the level picks different columns. Prices use the
// level itself and cards use level - 1. Level 1 at rarity 2 thus gives gold 201 from the second
// column and 20 cards from the first. Both are held to the ends of the table, so level 99 at
// rarity 9 gives 302 and 32.
TEST_F(RoadDroneTest, LookupsClampRarityAndLevelToTheUpgradeTable) {
    WriteConfigText("Drones/DRONE_DEFAULT_TABLE", kTable);
    DroneManager* drones = CreateDroneManager();
    EXPECT_EQ(DroneManager::Instance(), drones);
    drones->Init();

    const struct {
        int32_t level, rarity, gold, cards;
    } cases[] = {
        {0, 1, 100, 10},   // level 0: first price; cards clamped up to level 1
        {1, 2, 201, 20},
        {3, 3, 302, 32},   // past the last level: the last column
        {99, 9, 302, 32},  // rarity past the rows: the last row
        {-4, 0, 100, 10},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "level " << c.level << " rarity " << c.rarity);
        EXPECT_EQ(drones->GetDroneUpgradeCost(c.level, c.rarity).gold, c.gold);
        EXPECT_EQ(drones->GetDroneMaxCard(c.level, c.rarity), c.cards);
    }
    // The highest level is the number of columns, here three.
    EXPECT_EQ(drones->MaxLevels(), 3);

    EXPECT_EQ(drones->GetDroneEvoCost(4).gem, 4);
    EXPECT_EQ(drones->GetDroneEvoCost(5).gem, 4);  // past the table: its last entry
    EXPECT_EQ(drones->GetDroneEvoCost(1).gem, 1);
    // The evolve cost is held only at the upper end. Rarity 4 reads the fourth entry and 5 falls
    // back to it, but 0 is an error and does not fall back to the first.
    EXPECT_THROW(drones->GetDroneEvoCost(0), std::out_of_range);

    EXPECT_EQ(drones->_droneDupeResolve, "hybrid");  // whatever the table says
    EXPECT_EQ(drones->_garageMaxSpace, 12);
    // The key "droneBuildCost" is what fills _droneMountCost; the two names do not match.
    EXPECT_EQ(drones->_droneMountCost.size(), 1u);
    EXPECT_EQ(drones->GetStatsData("gun").level, (std::vector<float>{1, 2}));
    // An unknown kind has no nearest entry to fall back on, so the lookup throws.
    EXPECT_THROW(drones->GetStatsData("laser"), std::out_of_range);
}

TEST_F(RoadDroneTest, RequiredTablesMustBeArraysOfArrays) {
    // The first two texts each lack one of the two required tables. The third has the prices as a
    // flat list, without a row for each rarity.
    const char* broken[] = {
        R"({"droneMaxCards": [[1]]})",
        R"({"droneUpgradeCost": [[{"gold":1}]]})",
        R"({"droneUpgradeCost": [{"gold":1}], "droneMaxCards": [[1]]})",
        R"({"droneUpgradeCost": [[5]], "droneMaxCards": [[1]]})",  // a price that is not an object
    };
    for (const char* text : broken) {
        SCOPED_TRACE(text);
        EXPECT_THROW(DroneDefaultDataTable::FromJSON(Json(text)), platform::JsonError);
    }
    // An empty price table passes, since only its being an array is required. Card counts are
    // whole numbers and halves go to the even neighbour: 2.5 becomes 2 and 3.5 becomes 4.
    const DroneDefaultDataTable rounded =
        DroneDefaultDataTable::FromJSON(Json(R"({"droneUpgradeCost": [], "droneMaxCards": [[2.5, 3.5]]})"));
    EXPECT_EQ(rounded.droneMaxCards, (std::vector<std::vector<int32_t>>{{2, 4}}));
}

TEST_F(RoadDroneTest, DroneFilesAreReadOnceAndKeptPerDrone) {
    WriteConfigText("Drones/DRONE_DEFAULT_TABLE", kTable);
    WriteConfigText("Drones/D1_BASE", R"({"width": 48})");
    WriteConfigText("Drones/D1_TEXTURE", R"({"left": ["l1", "l2"], "right": ["r1", "r2", "r3", "r4", "r5"]})");
    DroneManager* drones = CreateDroneManager();
    drones->Init();
    // The names in "configFiles" have no folder; the files they stand for are written under
    // Drones/. No D1_ABILITY file is written, which is the missing file tested below.
    const DroneConfig config = DroneConfig::FromJSON(
        Json(R"({"id":"D1","configFiles":{"base":"D1_BASE","ability":"D1_ABILITY","texture":"D1_TEXTURE"}})"));

    const platform::JSONObject& base = drones->GetDroneBaseData("D1", config);
    EXPECT_EQ(base.GetInt("width"), 48);
    WriteConfigText("Drones/D1_BASE", R"({"width": 12})");
    // The addresses are compared, so the manager must hand out a reference to the object it keeps.
    // The file now says 12, and a second read would have shown it.
    EXPECT_EQ(&drones->GetDroneBaseData("D1", config), &base);  // kept, not read again
    EXPECT_EQ(drones->GetDroneAbilityData("D1", config).Count(), 0u);  // a missing file reads empty

    const auto textures = drones->GetDroneBodyTextureData("D1", config);
    EXPECT_EQ(drones->GetDroneBodyTextureData("D1", config), textures);
    // Rarity counts from 1 and is held to the list's length: 7 gives the fifth of five, 3 the
    // third, 0 the first, and 5 the last of the two left textures. An empty list has no entry to
    // fall back on and throws.
    EXPECT_EQ(textures->GetRightTextureByRarity(7), "r5");
    EXPECT_EQ(textures->GetRightTextureByRarity(3), "r3");
    EXPECT_EQ(textures->GetLeftTextureByRarity(0), "l1");
    EXPECT_EQ(textures->GetLeftTextureByRarity(5), "l2");
    EXPECT_THROW(DroneTextureConfig().GetLeftTextureByRarity(1), std::out_of_range);
}

TEST(RoadDroneRecordsTest, RateOfFireRoundsHalfToEven) {
    // The rate is bulletCount / (shootDelay + bulletCount * bulletDelay), so here 4 / (1.5 + 4 *
    // 0.25) = 4 / 2.5. Guns and lasers round the result to a whole number. A slow table can
    // therefore come out as 0, as the next case shows.
    DroneGunBaseConfig gun = DroneGunBaseConfig::FromJSON(Json(R"({"bulletCount":4,"shootDelay":1.5,"bulletDelay":0.25})"));
    EXPECT_EQ(gun.RateOfFire(), 2);  // 4 / 2.5 = 1.6
    gun.bulletCount = 1;
    gun.shootDelay = 1.5;
    gun.bulletDelay = 0.5;
    EXPECT_EQ(gun.RateOfFire(), 0);  // 1 / 2 = 0.5 rounds to 0: an invalid table
    DroneLaserBaseConfig laser = DroneLaserBaseConfig::FromJSON(Json(R"({"bulletCount":5,"shootDelay":1,"bulletDelay":0.1})"));
    EXPECT_EQ(laser.RateOfFire(), 3);  // 5 / 1.5 = 3.33

    const DroneMissileBaseConfig missile = DroneMissileBaseConfig::FromJSON(
        Json(R"({"bulletDelta":[[0,0]],"bulletCount":2,"bulletDelay":0.5,"respawnCDRange":[3,5]})"));
    EXPECT_FLOAT_EQ(missile.RateOfFire(), 0.5f);  // 2 / 4, not rounded
}

TEST(RoadDroneRecordsTest, RequiredAbilityArraysFailWhenMissing) {
    // The gun's text has "bulletCount" but no "texture". An ability file that lacks a required
    // array is refused when it is read, before a drone could index into it.
    EXPECT_THROW(DroneGunAbilityConfig::FromJSON(Json(R"({"bulletCount":[3]})")), platform::JsonError);
    EXPECT_THROW(DroneLaserAbilityConfig::FromJSON(Json(R"({"muzzleFlashScale":[[1,1]]})")), platform::JsonError);
    EXPECT_THROW(DroneLaserAbilityConfig::FromJSON(Json(R"({"beamOffset":[[[0,0,0]]]})")), platform::JsonError);
    EXPECT_THROW(DroneMissileAbilityConfig::FromJSON(Json(R"({"glow":["g"]})")), platform::JsonError);
    EXPECT_THROW(DroneMissileBaseConfig::FromJSON(Json(R"({"bulletCount":2})")), platform::JsonError);

    const DroneGunAbilityConfig gun =
        DroneGunAbilityConfig::FromJSON(Json(R"({"texture":[["a0","a1"],["b0",5,"b2"]],"bulletCount":[3,4,5]})"));
    // The entry that is not text becomes an empty string and is not skipped, so "b2" keeps its
    // index of 2. Rows may also differ in length.
    EXPECT_EQ(gun.texture[1], (std::vector<std::string>{"b0", "", "b2"}));  // not text: no texture
    EXPECT_EQ(gun.bulletCount.back(), 5);

    // The outer index of beamOffset goes with the index of beamCount, and the inner one picks the
    // beam. The reader does not compare the two lengths: here there are two counts and only one
    // set of offsets, and the text is still accepted.
    const DroneLaserAbilityConfig laser = DroneLaserAbilityConfig::FromJSON(
        Json(R"({"beamOffset":[[[-12,20,25],[12,20,-25]]],"muzzleFlashScale":[[2,2]],"beamCount":[1,2]})"));
    ASSERT_EQ(laser.beamOffset[0].size(), 2u);
    EXPECT_EQ(laser.beamOffset[0][1], (std::vector<float>{12, 20, -25}));

    const DroneBoostBaseConfig boost = DroneBoostBaseConfig::FromJSON(Json(R"({"tplPowerup":{"duration":9},"chargeThreshold":10})"));
    EXPECT_FLOAT_EQ(boost.tplPowerup.duration, 9);
    EXPECT_FLOAT_EQ(boost.chargeThreshold, 10);
}

TEST(RoadDroneRecordsTest, DroneNamesAndFiles) {
    const DroneConfig drone = DroneConfig::FromJSON(Json(R"({"id":"D3","name":["a","b","c","d","e"],"slot":"left",
        "factory":"laser","configFiles":{"base":"B","ability":"A","texture":"T"}})"));
    EXPECT_EQ(drone.name.size(), 5u);
    EXPECT_EQ(drone.configFiles.baseConfigFile, "B");
    EXPECT_EQ(drone.configFiles.abilityConfigFile, "A");
    EXPECT_EQ(drone.configFiles.textureConfigFile, "T");

    // The second argument names the extra stats to collect. A name that the text lacks still gets
    // an entry, with an empty list, so at("hp") does not throw. Without any names the whole
    // additional part is absent.
    const DroneStatConfig stat = DroneStatConfig::GetDroneStat(Json(R"({"level":{"dmg":[1,2]}})"), std::vector<std::string>{"dmg", "hp"});
    ASSERT_TRUE(stat.additionalLevel.has_value());
    EXPECT_EQ(stat.additionalLevel->additionalData.at("dmg"), (std::vector<float>{1, 2}));
    EXPECT_TRUE(stat.additionalLevel->additionalData.at("hp").empty());
    EXPECT_FALSE(DroneStatConfig::GetDroneStat(Json("{}")).additionalLevel.has_value());
    // Each kind in the stats must be an object; a bare number is refused.
    EXPECT_THROW(DroneStats::FromJSON(Json(R"({"gun":3})")), platform::JsonError);
}

}  // namespace
}  // namespace zvtest
