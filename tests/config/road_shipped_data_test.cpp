// The road and weapon data the build ships: a playable set that loads without an error line, and a
// sound table holding every id the code plays and every id the texts name, each at full volume,
// with a hit sound for every shot of the player's guns.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "config/data_manager.h"
#include "config/drone_ability_configs.h"
#include "engine/game_object.h"
#include "meta/drone_manager.h"
#include "platform/json_node.h"
#include "support/config_fixture.h"

namespace zvtest {
namespace {

// Every sound id the game's code plays by name (one-shots, then loops).
const char* const kSoundsPlayedByCode[] = {
    "BoostDroneCharge", "BossIntroWarning", "BuildDrone", "CannonFire", "ConsumableHeadStart", "DailyCompleteDay4",
    "DailyWarning", "GoalAccomplished", "HazardMissile1", "LaserDroneFire", "LaserDroneWarmup", "LevelUpSFX",
    "MissileWarning", "NovaFire", "RoadBlockPass", "LargeExplosion1", "MachinegunDrone1", "MachinegunDrone2",
    "MachinegunDrone3",
    "CannonCharge", "DoubleGunLoop", "EngineLoop", "HeliLoop", "HunterFlameLoop", "LaserDroneLoop", "LaserLoop",
    "ReviveTimer", "ScoreCountUp",
};

// Every test here runs on the shipped files and starts after a complete load. The checks look at
// what the managers hold once SetUp() has returned.
class RoadShippedDataTest : public ConfigFixture {
protected:
    DataManager* data = nullptr;
    DroneManager* drones = nullptr;

    void SetUp() override {
        // The order matters. The base fixture comes first, then the switch to the shipped files,
        // so that the load reads those. The drone manager exists before the data manager is
        // created. Init() is not called on it here, yet a test below requires it to be initialised
        // by the end of SetUp().
        ConfigFixture::SetUp();
        UseShippedResources();
        drones = engine::GameObject::Create("DroneManager")->AddComponent<DroneManager>();
        data = CreateDataManager();
    }
};

TEST_F(RoadShippedDataTest, LoadsWithoutAnErrorLine) {
    EXPECT_EQ(log_->ErrorCount(), 0);
    // The step is compared exactly, so a load that stops early fails here even if it logged
    // nothing.
    EXPECT_EQ(data->lastCompletedStep(), 41);
    EXPECT_GE(data->backgroundTemplateConfigs.size(), 3u);
    for (const auto& theme : data->backgroundTemplateConfigs) {
        // A background theme outside the barricade's keys would have no layout of its own, and its
        // road blocks would fall back to the first layout.
        EXPECT_NE(std::find(BarricadeConfig::kThemeKeys.begin(), BarricadeConfig::kThemeKeys.end(), theme->type),
                  BarricadeConfig::kThemeKeys.end())
            << theme->type;
        EXPECT_FALSE(theme->tile.empty());
    }
    ASSERT_EQ(data->consumableConfigs.size(), 3u);
    // The consumables are checked by index, so their order in the data matters as well as their
    // types.
    EXPECT_EQ(data->consumableConfigs[0]->type, "powerup_speed_burst");
    EXPECT_EQ(data->consumableConfigs[1]->type, "powerup_powertime");
    EXPECT_EQ(data->consumableConfigs[2]->type, "powerup_double_score");
    EXPECT_FALSE(data->multFlyoutConfigs.empty());
    EXPECT_FALSE(data->scoreFlyoutConfigs.empty());
}

TEST_F(RoadShippedDataTest, FiveVehiclesWithFifteenLevelsOfEveryPart) {
    const char* ids[] = {"V1", "V2", "V3", "V4", "V5"};
    ASSERT_EQ(data->playerVehicleConfigs.size(), 5u);
    std::set<std::string> factories;
    for (const char* id : ids) {
        SCOPED_TRACE(id);
        ASSERT_EQ(data->playerVehicleConfigs.count(id), 1u);
        const auto& guns = data->mainWeaponConfigs.at(id);
        const auto& armour = data->vehicleArmorConfigs.at(id);
        ASSERT_EQ(guns.size(), 15u);
        ASSERT_EQ(armour.size(), 15u);
        EXPECT_EQ(data->sideWeaponConfigs.at(id).size(), 15u);
        EXPECT_EQ(data->turretWeaponConfigs.at(id).size(), 15u);
        EXPECT_FALSE(data->vehiclePaintConfigs.at(id).empty());
        EXPECT_EQ(guns[0]->cost, DataStructures::Cost(0, 0));  // the car needs a gun and armour at once
        EXPECT_EQ(armour[0]->cost, DataStructures::Cost(0, 0));
        // The comparison starts at index 2, against index 1, so the free first level is left out.
        // From there each level must cost strictly more than the one before; two equal prices in a
        // row fail.
        for (size_t level = 2; level < guns.size(); ++level) {
            EXPECT_GT(guns[level]->cost.price(), guns[level - 1]->cost.price());
            EXPECT_GT(armour[level]->cost.price(), armour[level - 1]->cost.price());
        }
        for (const auto& mount : data->turretWeaponConfigs.at(id)) factories.insert(mount->template_.factory);
        EXPECT_EQ(data->playerVehicleConfigs.at(id)->speed.size(), 2u);
    }
    EXPECT_EQ(data->playerVehicleConfigs.at("V1")->cost, DataStructures::Cost(0, 0));
    // The boss's turret is not among the vehicles' mounts and is added by hand. The sets must then
    // be equal, which fails both for a factory that no turret uses and for one that is not in the
    // list.
    factories.insert(RoadTables::GetBossTurretConfig("TEMPLATE_BOSS_TANK_TURRET_BASE")->template_.factory);
    EXPECT_EQ(factories, (std::set<std::string>{"TurretShoot", "TurretNova", "TurretLaser", "TurretMagnet", "TurretTank"}));
}

TEST_F(RoadShippedDataTest, PickupsHaveTheirLevelsAndScoreStepsRise) {
    ASSERT_EQ(data->pickupConfigs.size(), 11u);
    for (const auto& [key, levels] : data->pickupConfigs) EXPECT_FALSE(levels.empty()) << key;
    const auto& score = data->pickupConfigs.at(4);
    for (int32_t level = 1; level <= 15; ++level) {
        // Each of the 15 levels needs between one and four rows, taken in the table's order. Their
        // scoreK must rise strictly within a level: 2, 3, 5 would pass and 2, 2 would not.
        // Different levels are not compared with each other.
        SCOPED_TRACE(level);
        std::vector<float> steps;
        for (const auto& p : score)
            if (p->level == level) steps.push_back(p->tplPowerup.scoreK);
        ASSERT_GE(steps.size(), 1u);
        ASSERT_LE(steps.size(), 4u);
        for (size_t i = 1; i < steps.size(); ++i) EXPECT_GT(steps[i], steps[i - 1]);
    }
}

TEST_F(RoadShippedDataTest, EightDronesOfFourKindsWithReadableFiles) {
    ASSERT_EQ(data->playerDroneConfigs.size(), 8u);
    ASSERT_TRUE(drones->initialised());
    std::set<std::string> kinds;
    std::set<std::string> sides;
    for (const auto& [id, drone] : data->playerDroneConfigs) {
        SCOPED_TRACE(id);
        kinds.insert(drone->factory);
        sides.insert(drone->slot);
        EXPECT_EQ(drone->name.size(), 5u);
        const platform::JSONObject& base = drones->GetDroneBaseData(id, *drone);
        const platform::JSONObject& ability = drones->GetDroneAbilityData(id, *drone);
        // An empty object is what a missing file reads as, so the count is what shows that the
        // file was found. Without this check a wrong file name would pass for a drone with only
        // defaults.
        ASSERT_GT(base.Count(), 0u);
        ASSERT_GT(ability.Count(), 0u);
        if (drone->factory == "gun") {
            EXPECT_NO_THROW(DroneGunAbilityConfig::FromJSON(ability));
            // The rate is rounded to a whole number, so a table that works out at 0.5 shots or
            // less gives 0 and fails here.
            EXPECT_GT(DroneGunBaseConfig::FromJSON(base).RateOfFire(), 0);
        } else if (drone->factory == "laser") {
            const auto a = DroneLaserAbilityConfig::FromJSON(ability);
            // Every beam needs an offset of its own: a count of 2 needs at least two entries, and
            // spare ones are allowed. Since at() throws, a count without any set of offsets fails
            // too. The reader does not check this itself.
            for (size_t r = 0; r < a.beamCount.size(); ++r) EXPECT_GE(a.beamOffset.at(r).size(), size_t(a.beamCount[r]));
            EXPECT_NO_THROW(DroneLaserBaseConfig::FromJSON(base));
        } else if (drone->factory == "missile") {
            EXPECT_NO_THROW(DroneMissileAbilityConfig::FromJSON(ability));
            EXPECT_NO_THROW(DroneMissileBaseConfig::FromJSON(base));
        } else {
            // An unknown factory would also land in this branch. The comparison of the kinds after
            // the loop is what catches it.
            EXPECT_EQ(DroneBoostAbilityConfig::FromJSON(ability).on.size(), 4u);
            EXPECT_NO_THROW(DroneBoostBaseConfig::FromJSON(base));
        }
        EXPECT_FALSE(drones->GetDroneBodyTextureData(id, *drone)->GetLeftTextureByRarity(5).empty());
        const DroneStatConfig& stats = drones->GetStatsData(drone->factory);
        EXPECT_FALSE(stats.level.empty());
        EXPECT_FALSE(stats.rarity.empty());
    }
    EXPECT_EQ(kinds, (std::set<std::string>{"gun", "laser", "boost", "missile"}));
    EXPECT_EQ(sides, (std::set<std::string>{"left", "right"}));
    EXPECT_EQ(drones->MaxLevels(), 15);
    // Prices are indexed by the level itself, so with 15 levels 14 is the last column and 0 the
    // first. This checks that the row for rarity 5 rises from end to end, not at every step.
    EXPECT_GT(drones->GetDroneUpgradeCost(14, 5).price(), drones->GetDroneUpgradeCost(0, 5).price());
}

TEST_F(RoadShippedDataTest, BarricadesAndMissilesNamedByTheChartsLoad) {
    for (const char* id : {"BARRICADE_TEMPLATE_01", "BARRICADE_TEMPLATE_02", "BARRICADE_TEMPLATE_03"}) {
        SCOPED_TRACE(id);
        const auto barricade = data->GetBarricadeConfig(id);
        // The reader fills in an empty layout for a theme the file lacks, without an error. A
        // theme left out of the file shows up only through this check.
        for (const auto& layout : barricade->data) EXPECT_FALSE(layout.obstacles.empty()) << layout.type;
    }
    for (const char* id : {"MISSILE_TEMPLATE_01", "MISSILE_TEMPLATE_02"})
        EXPECT_NO_THROW(data->GetMissileTemplateConfig(id)) << id;
    EXPECT_EQ(log_->ErrorCount(), 0);
}

TEST_F(RoadShippedDataTest, TheLoadsCheckIsTheTemplatesFirstUse) {
    // what the check converted is what the run gets: its first spawn of each reads no text
    struct Reads {
        // The observer is set after SetUp() has finished, so reads made by the load are not
        // counted. It holds a pointer to this object, and the destructor removes it so that no
        // later read calls into an object that is gone, even when the test ends early.
        int count = 0;
        Reads() { ConfigText::readObserver = [this](const std::string&) { ++count; }; }
        ~Reads() { ConfigText::readObserver = nullptr; }
    } reads;
    // Two enemies are named by hand and the rest come from the template keys. The set removes an
    // id that appears in several bands.
    std::set<std::string> enemies = {"TEMPLATE_BOSS_TANK_BASE", "TEMPLATE_DAILY_CHOPPER"};
    for (const auto& [band, ids] : data->vehicleTemplateKeys) enemies.insert(ids.begin(), ids.end());
    // Asking twice must give the same result, so the manager hands out the config it keeps and
    // does not build a new one.
    for (const auto& id : enemies) EXPECT_EQ(data->GetEnemyVehicleConfig(id), data->GetEnemyVehicleConfig(id)) << id;
    for (const auto& row : data->hazardSpawnChartConfigs)
        for (const auto& id : row->templates) {
            // The chart does not say what kind of hazard a row names; the text of the id decides
            // which lookup is used.
            if (id.find("MISSILE") != std::string::npos) {
                EXPECT_TRUE(data->GetMissileTemplateConfig(id)) << id;
            } else {
                EXPECT_TRUE(data->GetBarricadeConfig(id)) << id;
            }
        }
    // A scenario id that matches neither pattern is passed over without a check.
    for (const auto& row : data->scenarioChartConfigs)
        for (const auto& id : row->templates) {
            if (id.find("TEMPLATE_SCENARIO_BARRICADE") != std::string::npos) {
                EXPECT_FALSE(data->GetBarricadeScenarioConfig(id)->empty()) << id;
            } else if (id.find("TEMPLATE_SCENARIO_MISSILE") != std::string::npos) {
                EXPECT_TRUE(data->GetScenarioHazardConfig(id)) << id;
            }
        }
    for (const auto& [id, drone] : data->playerDroneConfigs) {
        EXPECT_GT(drones->GetDroneBaseData(id, *drone).Count(), 0u) << id;
        EXPECT_GT(drones->GetDroneAbilityData(id, *drone).Count(), 0u) << id;
        EXPECT_TRUE(drones->GetDroneBodyTextureData(id, *drone)) << id;
    }
    // This must stay ahead of the boss's scenario below, whose reads go into the same counter.
    EXPECT_EQ(reads.count, 0);
    // the boss's scenario is read anew on every request, as before
    EXPECT_NE(data->GetScenarioBossConfig(), data->GetScenarioBossConfig());
    // Two requests make two reads, which shows that each one goes back to the text and the second
    // is not served from a kept copy.
    EXPECT_EQ(reads.count, 2);
    EXPECT_EQ(log_->ErrorCount(), 0);
}

TEST_F(RoadShippedDataTest, EverySoundIdPlayedByCodeIsInTheTable) {
    // The list is kept by hand. A sound newly played by name in the code is checked only once its
    // id is added there.
    for (const char* id : kSoundsPlayedByCode) EXPECT_EQ(data->audioConfigs.count(id), 1u) << id;
}

TEST_F(RoadShippedDataTest, EveryShotOfThePlayersGunsSoundsAsItHits) {
    for (const auto& [vehicle, levels] : data->mainWeaponConfigs) {
        // The shots are gathered first, each with a label for the trace, so that one loop can
        // check all three kinds of weapon. The pointers lead into the loaded configs, which stay
        // unchanged during the test.
        std::vector<std::pair<std::string, const ProjectileConfig*>> shots;
        for (size_t i = 0; i < levels.size(); ++i)
            shots.emplace_back("main gun " + std::to_string(i + 1), &levels[i]->projectile);
        const auto& sides = data->sideWeaponConfigs.at(vehicle);
        for (size_t i = 0; i < sides.size(); ++i)
            shots.emplace_back("side weapon " + std::to_string(i + 1), &sides[i]->projectile);
        const auto& turrets = data->turretWeaponConfigs.at(vehicle);
        // Turrets with another factory are skipped, so only those with "TurretShoot" need a
        // projectile with a hit sound.
        for (size_t i = 0; i < turrets.size(); ++i)
            if (turrets[i]->template_.factory == "TurretShoot")
                shots.emplace_back("turret " + std::to_string(i + 1), &turrets[i]->template_.projectile);
        for (const auto& [what, shot] : shots) {
            SCOPED_TRACE(vehicle + " " + what);
            // These two are fatal checks because the lines after them need the explosion, and
            // because a loop over an empty list of sounds would pass without checking anything.
            ASSERT_TRUE(shot->explosion);
            ASSERT_FALSE(shot->explosion->sounds.start.empty());
            for (const auto& id : shot->explosion->sounds.start) EXPECT_EQ(data->audioConfigs.count(id), 1u) << id;
        }
    }
}

// The mix is set in the clips (data/audio/sounds.json): the table plays every sound as made, so
// turning the sound back on, which raises every source to full volume, keeps it.
TEST_F(RoadShippedDataTest, TheTablePlaysEverySoundAtFullVolume) {
    for (const auto& [id, c] : data->audioConfigs) EXPECT_FLOAT_EQ(c->volume, 1.0f) << id;
}

// Sound sets anywhere in the authored texts: "sounds" and "onHitSound" objects, "damageTypeSound" lists.
void CollectSoundIds(const platform::JSONNode& node, std::set<std::string>& ids) {
    // Both lists of a set are collected into one set of ids, so a sound used by many records is
    // looked up only once.
    const auto addSet = [&ids](const platform::JSONNode& set) {
        for (const char* list : {"start", "loop"})
            for (const auto& id : set.GetStringArray(list)) ids.insert(id);
    };
    if (node.IsObject()) {
        for (const auto& key : node.Keys()) {
            const platform::JSONNode value = node.Get(key);
            // The key decides what counts as a sound set, at any depth. In
            // {"explosion":{"sounds":{"start":["Boom1"]}}} the walk goes down through "explosion"
            // and collects Boom1 at "sounds". An id under a key not named here is not found.
            if ((key == "sounds" || key == "onHitSound") && value.IsObject()) addSet(value);
            if (key == "damageTypeSound")
                for (const auto& set : value.AsArray())
                    if (set.IsObject()) addSet(set);
            CollectSoundIds(value, ids);
        }
    } else {
        // Plain values such as numbers and text get here as well as arrays. The walk ends at them
        // because it relies on AsArray() giving no elements for a value that is not an array.
        for (const auto& element : node.AsArray()) CollectSoundIds(element, ids);
    }
}

TEST_F(RoadShippedDataTest, EverySoundIdNamedInTheTextsIsInTheTable) {
    std::set<std::string> ids;
    // The files are read straight from the authored folder and not through the data manager. An id
    // is therefore checked even in a text that the load never touches.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(ZV_DATA_CONFIGS_DIR)) {
        if (entry.path().extension() != ".json") continue;
        std::ifstream in(entry.path(), std::ios::binary);
        // The extra parentheses around the first iterator are needed: without them the line would
        // declare a function and not a string.
        const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        CollectSoundIds(platform::JSONNode::Parse(text), ids);
    }
    // If the folder held no texts, the loop below would have nothing to check and the test would
    // pass. This line makes it fail.
    EXPECT_FALSE(ids.empty());
    for (const auto& id : ids) EXPECT_EQ(data->audioConfigs.count(id), 1u) << id;
}

}  // namespace
}  // namespace zvtest
