// The road tables' load steps: keyed tables that refuse duplicates, the per-vehicle part passes,
// the pickup and consumable texts, fly-outs, and the lazy and per-call getters.
#include <gtest/gtest.h>

#include <algorithm>

#include <string>
#include <unordered_set>
#include <vector>

#include "config/config_rules.h"
#include "config/config_text.h"
#include "config/data_manager.h"
#include "config/road_tables.h"
#include "engine/game_object.h"
#include "meta/drone_manager.h"
#include "support/config_fixture.h"

namespace zvtest {
namespace {

// Runs the load that fills DataManager's tables from named config texts, and the RoadTables
// getters that read a text on request. A test first writes its texts with WriteConfigText, then
// either calls Load() and reads lastCompletedStep() to see how far it got, or calls a getter
// directly. The texts have to be in place before Load(), because the load has already run when it
// returns. Texts left unwritten are input as well: some tests expect them to give empty entries
// without stopping the load.
const char* kMissile = R"({"trackTargetTime":1.5,"warning":{"colorUp":[1,1,1,1],"colorDown":[1,0,0,1],
    "targetColorUp":[1,1,0,1],"targetColorDown":[0,0,1,1]}})";
// Both members are needed for step 18: the test that leaves out droneUpgradeCost ends with 17 as
// the last completed step.
const char* kDroneTable = R"({"droneUpgradeCost":[[{"gold":1}]],"droneMaxCards":[[1]]})";

class RoadTablesTest : public ConfigFixture {
protected:
    void SetUp() override {
        // The base fixture is set up before any text is written. The drone table then lets a load
        // get past step 18 unless a test overwrites it.
        ConfigFixture::SetUp();
        WriteConfigText("Drones/DRONE_DEFAULT_TABLE", kDroneTable);
    }
    // The DroneManager is created first so that it exists while CreateDataManager runs the load.
    // Each call makes a new pair of objects, so a test that loads repeatedly has to destroy both
    // in between.
    DataManager* Load() {
        engine::GameObject::Create("DroneManager")->AddComponent<DroneManager>();
        return CreateDataManager();
    }
};

TEST_F(RoadTablesTest, ADuplicateIdEndsTheLoadAtItsStep) {
    const struct {
        const char* text;
        const char* json;
        // The step that reads this text; the last completed step is expected to be one less, so 8
        // gives 7.
        int32_t failingStep;
    } cases[] = {
        {"PLAYER_DRONE", R"({"PlayerDrones":[{"id":"D1"},{"id":"D2"},{"id":"D1"}]})", 8},
        {"PLAYER_VEHICLE", R"({"PlayerVehicles":[{"id":"V1"},{"id":"V1"}]})", 9},
        {"MASTER_VOLUME_TABLE_CONFIG", R"({"MasterVolumeConfig":[{"id":"EngineLoop"},{"id":"EngineLoop"}]})", 15},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        WriteConfigText(c.text, c.json);
        // Cleared for each case, as the count of "load step" lines below must cover one load only.
        log_->Clear();
        DataManager* data = Load();
        EXPECT_EQ(data->lastCompletedStep(), c.failingStep - 1);
        EXPECT_TRUE(log_->ContainsError("load step " + std::to_string(c.failingStep)));
        // Exactly one such line means the load stopped at the failure and did not go on to report
        // further steps.
        EXPECT_EQ(std::count_if(log_->lines().begin(), log_->lines().end(),
                                [](const auto& line) { return line.text.find("load step") != std::string::npos; }),
                  1);
        // With D1, D2, D1 the third entry is refused, which leaves two records in the table.
        if (c.failingStep == 8) {
            EXPECT_EQ(data->playerDroneConfigs.size(), 2u);  // the ones before stay
        }
        EXPECT_TRUE(data->consumableConfigs.empty());                           // later steps did not run
        engine::DestroyImmediate(data->gameObject());
        // Both managers go at once, so the next case's Load() does not run beside the old pair.
        engine::DestroyImmediate(DroneManager::Instance()->gameObject());
        // Without this the duplicate would still be there for the next case, and its load would
        // stop at the earlier step: a leftover D1 would end the vehicle case at 8 instead of 9.
        WriteConfigText(c.text, "{}");
    }
}

TEST_F(RoadTablesTest, RequiredDroneTablesMissingFailTheLoadAtStep18) {
    // Replaces the table from SetUp with one that has only droneMaxCards.
    WriteConfigText("Drones/DRONE_DEFAULT_TABLE", R"({"droneMaxCards":[[1]]})");
    DataManager* data = Load();
    EXPECT_EQ(data->lastCompletedStep(), 17);
    EXPECT_TRUE(log_->ContainsError("load step 18"));
    EXPECT_FALSE(DroneManager::Instance()->initialised());
}

TEST_F(RoadTablesTest, TheSoundTableReadAheadHoldsWhatItsStepWouldLoad) {
    // the ids its step would keep, none where that step keeps none; nothing said meanwhile
    const struct {
        const char* json;  // null: no text
        std::unordered_set<std::string> ids;
    } cases[] = {
        {R"({"MasterVolumeConfig":[{"id":"Bang"},{"id":"Whizz"}]})", {"Bang", "Whizz"}},
        {R"({"MasterVolumeConfig":[{"id":"Bang"},{"id":"Bang"}]})", {}},  // the step fails on it
        {"not json", {}},
        {"{}", {}},
        {nullptr, {}},
    };
    for (const auto& c : cases) {
        // The trace needs a real string, so the case with a null json gets a label of its own.
        SCOPED_TRACE(c.json ? c.json : "no text");
        if (c.json)
            WriteConfigText("MASTER_VOLUME_TABLE_CONFIG", c.json);
        else
            RemoveConfigText("MASTER_VOLUME_TABLE_CONFIG");
        log_->Clear();
        // Broken rules and the last read text are static state that carries over between cases, so
        // both are emptied here. Failed texts are only counted, and the check below compares with
        // that count.
        ConfigRules::ResetBroken();
        ConfigText::ClearLastReadText();
        const size_t failed = ConfigText::FailedTexts().size();
        // Gathered into a set, so the order of the table does not matter.
        std::unordered_set<std::string> ids;
        for (const auto& [id, sound] : DataManager::SoundTableAhead()) ids.insert(id);
        EXPECT_EQ(ids, c.ids);
        EXPECT_EQ(log_->ErrorCount(), 0);
        EXPECT_TRUE(ConfigRules::Broken().empty());
        EXPECT_EQ(ConfigText::FailedTexts().size(), failed);
        EXPECT_EQ(ConfigText::lastReadText(), "");  // a failed step still names its own text
    }
}

TEST_F(RoadTablesTest, ASoundNamedBeforeItsTableLoadsIsReportedOnlyWhenTheTableLacksIt) {
    WriteConfigText("MASTER_VOLUME_TABLE_CONFIG", R"({"MasterVolumeConfig":[{"id":"Bang"}]})");
    // The vehicle names its gun text, and that text names two sounds: Bang, which the table has,
    // and Nope, which it lacks. Only the second may be reported.
    WriteConfigText("PLAYER_VEHICLE", R"({"PlayerVehicles":[{"id":"V1","configFiles":{"mainWeapon":"Vehicles/GUN_A"}}]})");
    WriteConfigText("Vehicles/GUN_A",
                    R"({"level":[{"projectile":{"explosion":{"sounds":{"start":["Bang","Nope"]}}}}]})");
    ConfigRules::ResetBroken();
    DataManager* data = Load();
    ASSERT_EQ(data->lastCompletedStep(), 41);
    // These bare texts may break other rules too, so only the lines about sounds are kept.
    std::vector<std::string> sounds;
    for (const std::string& line : ConfigRules::Broken())
        if (line.find("names no sound") != std::string::npos) sounds.push_back(line);
    ASSERT_EQ(sounds.size(), 1u);
    EXPECT_NE(sounds[0].find("\"Vehicles/GUN_A\""), std::string::npos) << sounds[0];
    // The path counts from zero: Bang is start[0] and Nope is start[1].
    EXPECT_NE(sounds[0].find("explosion.sounds.start[1]\": names no sound \"Nope\""), std::string::npos) << sounds[0];
}

TEST_F(RoadTablesTest, PartFilesAreReadPerVehicleInTextOrder) {
    // V2 is written before V1 so that text order differs from sorted order; a table that sorted
    // its keys would put V1 first and fail the check below.
    WriteConfigText("PLAYER_VEHICLE", R"({"PlayerVehicles":[
        {"id":"V2","configFiles":{"mainWeapon":"Vehicles/GUN_A","turret":"Vehicles/TUR_A","paint":"Vehicles/PAINT_A"}},
        {"id":"V1","configFiles":{"mainWeapon":"Vehicles/GUN_B","armor":"Vehicles/NO_SUCH_TEXT"}}]})");
    WriteConfigText("Vehicles/GUN_A", R"({"level":[{"delay":0.1},{"delay":0.2}]})");
    WriteConfigText("Vehicles/GUN_B", R"({"level":[{"delay":0.3}]})");
    WriteConfigText("Vehicles/TUR_A", R"({"level":[{"factory":"TurretShoot"},{"factory":"TurretNova"}]})");
    WriteConfigText("Vehicles/PAINT_A", R"({"variants":[{"texture":"body","splitProp":true,"width":120}]})");
    DataManager* data = Load();
    ASSERT_EQ(data->lastCompletedStep(), 41);

    ASSERT_EQ(data->playerVehicleConfigs.size(), 2u);
    EXPECT_EQ(data->playerVehicleConfigs.begin()->first, "V2");  // text order kept
    // Part tables are keyed by vehicle id, with one record for each entry of the text's level
    // array: GUN_A has two, GUN_B one.
    EXPECT_EQ(data->mainWeaponConfigs.at("V2").size(), 2u);
    EXPECT_FLOAT_EQ(data->mainWeaponConfigs.at("V2")[1]->delay, 0.2f);
    EXPECT_EQ(data->mainWeaponConfigs.at("V1").size(), 1u);
    // a missing or unnamed part file still gives the vehicle its entry, with no levels
    EXPECT_TRUE(data->vehicleArmorConfigs.at("V1").empty());
    // V2 names no side weapon and V1 no turret, yet at() finds an entry for each, so code that
    // looks up a vehicle's parts need not test for the key.
    EXPECT_TRUE(data->sideWeaponConfigs.at("V2").empty());
    EXPECT_TRUE(data->turretWeaponConfigs.at("V1").empty());

    const auto& mounts = data->turretWeaponConfigs.at("V2");
    ASSERT_EQ(mounts.size(), 2u);
    EXPECT_EQ(mounts[0]->template_.factory, "TurretShoot");
    EXPECT_EQ(mounts[1]->template_.factory, "TurretNova");
    // The turret text sets no offset, and the load leaves it unset. GetBossTurretConfig differs
    // here: its record comes back with an offset of {0, 0}.
    EXPECT_FALSE(mounts[0]->offset.has_value());
    // Paint records come from the text's variants array, not from level as for the other parts.
    EXPECT_TRUE(data->vehiclePaintConfigs.at("V2")[0]->splitProp);
}

TEST_F(RoadTablesTest, PickupConsumableAndFlyoutTexts) {
    WriteConfigText("TEMPLATE_PICKUP_COIN_10", R"({"level":[{"type":"currency","value":10},{"value":12}]})");
    WriteConfigText("TEMPLATE_PICKUP_BOUNTY", R"({"level":[{"type":"bounty"}]})");
    WriteConfigText("Consumables/POWERUP_DURATION", R"({"type":"powerup_powertime","cost":{"gem":2}})");
    WriteConfigText("TEMPLATE_FLYOUT", R"({"multipliers":[{"size":10},{"size":12}],"score":[{"keys":[{"time":0.5}]}]})");
    DataManager* data = Load();
    ASSERT_EQ(data->lastCompletedStep(), 41);

    // The keys run from 1, and there are eleven entries although only two pickup texts are written
    // here. The ten-coin text lands under 7 and the bounty under 11.
    ASSERT_EQ(data->pickupConfigs.size(), 11u);
    EXPECT_EQ(data->pickupConfigs.begin()->first, 1);
    EXPECT_EQ(data->pickupConfigs.at(7).size(), 2u);
    EXPECT_FLOAT_EQ(data->pickupConfigs.at(7)[1]->value, 12);
    EXPECT_EQ(data->pickupConfigs.at(11)[0]->type, "bounty");
    EXPECT_TRUE(data->pickupConfigs.at(1).empty());  // a missing text: no templates

    // Consumables are held by position, so the duration text has to land at index 1 whether or not
    // its neighbours have content.
    ASSERT_EQ(data->consumableConfigs.size(), 3u);
    EXPECT_TRUE(data->consumableConfigs[0]->type.empty());
    EXPECT_EQ(data->consumableConfigs[1]->type, "powerup_powertime");
    EXPECT_EQ(data->consumableConfigs[1]->cost.gem, 2);

    // One flyout text fills two tables: multipliers goes to the first and score to the second.
    ASSERT_EQ(data->multFlyoutConfigs.size(), 2u);
    EXPECT_EQ(data->multFlyoutConfigs[1]->size, 12);
    ASSERT_EQ(data->scoreFlyoutConfigs.size(), 1u);
    EXPECT_FLOAT_EQ(data->scoreFlyoutConfigs[0]->keys.at(0).time, 0.5f);
}

TEST_F(RoadTablesTest, LazyTemplatesAreCachedAndShared) {
    WriteConfigText("BARRICADE_TEMPLATE_01", R"({"iceV1":{"obstacles":[{"width":40}]}})");
    WriteConfigText("MISSILE_TEMPLATE_01", kMissile);
    // No load is run: the getters work on a bare RoadTables and read a text when it is first asked
    // for.
    RoadTables tables;

    const auto barricade = tables.GetBarricadeConfig("BARRICADE_TEMPLATE_01");
    // The obstacles given under iceV1 end up at index 3 of data.
    EXPECT_EQ(barricade->data[3].obstacles.size(), 1u);
    WriteConfigText("BARRICADE_TEMPLATE_01", "{}");
    // Compares pointers, so an equal but newly parsed record would not pass.
    EXPECT_EQ(tables.GetBarricadeConfig("BARRICADE_TEMPLATE_01"), barricade);  // not read again

    const auto missile = tables.GetMissileTemplateConfig("MISSILE_TEMPLATE_01");
    EXPECT_FLOAT_EQ(missile->trackTargetTime, 1.5f);
    missile->trackTargetK = 3;  // readers share the record and its edits
    EXPECT_FLOAT_EQ(tables.GetMissileTemplateConfig("MISSILE_TEMPLATE_01")->trackTargetK, 3);

    // a missile text without its warning colours fails for its caller and caches nothing
    WriteConfigText("MISSILE_TEMPLATE_02", R"({"warning":{}})");
    EXPECT_THROW(tables.GetMissileTemplateConfig("MISSILE_TEMPLATE_02"), platform::JsonError);
    EXPECT_FALSE(tables.missileTemplateConfigs.Contains("MISSILE_TEMPLATE_02"));
    WriteConfigText("MISSILE_TEMPLATE_02", kMissile);
    // As the failure left no cache entry, correcting the text is enough for the next call to
    // succeed.
    EXPECT_NE(tables.GetMissileTemplateConfig("MISSILE_TEMPLATE_02"), nullptr);
}

// The getter joins two texts, the turret's and the projectile's, and finds the turret text under
// Vehicles/ though the caller's name leaves that prefix out.
TEST_F(RoadTablesTest, BossTurretIsANewRecordOnEveryCall) {
    WriteConfigText("Vehicles/TEMPLATE_BOSS_TANK_TURRET_BASE",
                    R"({"factory":"TurretTank","bulletCount":1,"projectile":{"damageAvatar":1}})");
    WriteConfigText("Vehicles/TEMPLATE_BOSS_TANK_PROJECTILE_BASE", R"({"damageAvatar":20,"speed":[0,500]})");

    const auto first = RoadTables::GetBossTurretConfig("TEMPLATE_BOSS_TANK_TURRET_BASE");
    const auto second = RoadTables::GetBossTurretConfig("TEMPLATE_BOSS_TANK_TURRET_BASE");
    EXPECT_NE(first, second);
    ASSERT_TRUE(first->offset.has_value());
    EXPECT_EQ(*first->offset, (std::vector<int32_t>{0, 0}));
    EXPECT_EQ(first->template_.factory, "TurretTank");
    // The turret text says 1 and the projectile text 20, so 20 shows which one wins.
    EXPECT_FLOAT_EQ(first->template_.projectile.damageAvatar, 20);  // the shot text replaces the turret's own
    // Editing the first record must leave the second at 1, unlike the cached templates, whose
    // edits all readers see.
    first->template_.bulletCount = 9;
    EXPECT_EQ(second->template_.bulletCount, 1);
}

}  // namespace
}  // namespace zvtest
