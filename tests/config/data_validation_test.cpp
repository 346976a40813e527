// The whole shipped data set loads without an error line and keeps every rule its readers rely
// on; broken copies of it are rejected with a message naming the text and the key.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <iterator>

#include <nlohmann/json.hpp>

#include "config/config_validation.h"
#include "config/data_manager.h"
#include "engine/game_object.h"
#include "meta/drone_manager.h"
#include "support/config_fixture.h"

namespace zvtest {
namespace {

using Json = nlohmann::ordered_json;

class DataValidationTest : public ConfigFixture {
protected:
    // A full load as the boot does it: the drone manager first, then the configuration manager.
    DataManager* Load() {
        engine::GameObject::Create("DroneManager")->AddComponent<DroneManager>();
        return CreateDataManager();
    }

    static Json Authored(const std::string& name) {
        std::ifstream in(std::string(ZV_DATA_CONFIGS_DIR) + "/" + name + ".json", std::ios::binary);
        EXPECT_TRUE(in) << name;
        return Json::parse(std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>()));
    }
};

TEST_F(DataValidationTest, TheShippedDataLoadsAndKeepsEveryRule) {
    UseShippedResources();
    DataManager* data = Load();
    EXPECT_EQ(log_->ErrorCount(), 0);
    EXPECT_EQ(data->lastCompletedStep(), 41);
    EXPECT_EQ(data->gameDirectorConfigs.size(), 6u);
    try {
        ConfigValidation::Validate(*data);
    } catch (const ConfigValidationError& e) {
        FAIL() << e.what();
    }
    EXPECT_EQ(log_->ErrorCount(), 0);
}

struct Breakage {
    const char* text;
    std::function<void(Json&)> edit;  // none: the text is taken out
    const char* message;              // part of the validation's message
};
void PrintTo(const Breakage& b, std::ostream* os) { *os << b.text; }

const Breakage kBreakages[] = {
    {"TEMPLATE_GAME_DIRECTOR_SETTINGS", [](Json& j) { j["GameDirector"][3]["GAME_SPEED_MAX"] = {2.0}; },
     R"("TEMPLATE_GAME_DIRECTOR_SETTINGS": "GAME_SPEED_MAX": row 3: a pair needs two entries)"},
    {"TEMPLATE_GAME_DIRECTOR_SETTINGS", [](Json& j) { j["GameDirector"][0]["GAME_SPEED_MAX"][0] = 1.0; },
     R"("TEMPLATE_GAME_DIRECTOR_SETTINGS": "GAME_SPEED_MAX": row 0: the speed ramp divides by its rise)"},
    {"GAME_DISTANCE_SCORE", [](Json& j) { j["GameDistanceScore"][0]["GAME_DISTANCE_SCORE"] = {0.0, 0.1}; },
     R"("GAME_DISTANCE_SCORE": "GAME_DISTANCE_SCORE": row 0: the run divides by it)"},
    {"VEHICLE_SPAWN_CHART", [](Json& j) { j["VehicleSpawnChart"].back()["duration"] = 250; },
     R"("VEHICLE_SPAWN_CHART": "duration": the last row must outlast any run)"},
    {"VEHICLE_SPAWN_CHART", [](Json& j) { j["VehicleSpawnChart"][1]["max"].erase(13); },
     R"("VEHICLE_SPAWN_CHART": "max": row 1: needs at least 14 entries)"},
    {"VEHICLE_SPAWN_CHART", [](Json& j) { j["VehicleSpawnChart"][2]["odds"].push_back(0.1); },
     R"("VEHICLE_SPAWN_CHART": "odds": row 2: longer than the spawn list)"},
    {"MAP01_PICKUP_CHART", [](Json& j) { j["PickupChart"][0]["odds"].push_back(1); },
     R"("MAP01_PICKUP_CHART": "odds": row 0: at most 8 entries)"},
    {"HAZARD_SPAWN_CHART", [](Json& j) { j["HazardSpawnChart"][1]["templates"] = {"MISSILE_TEMPLATE_77"}; },
     R"("HAZARD_SPAWN_CHART": "templates": no missile template "MISSILE_TEMPLATE_77")"},
    {"MAP01_SCENARIO_CHART", [](Json& j) { j["ScenarioCharts"][0]["odds"] = {1}; },
     R"("MAP01_SCENARIO_CHART": "odds": row 0: needs at least 2 entries)"},
    {"TEMPLATE_SCENARIO_MISSILE_01", [](Json& j) { j["HazardScenario"][1]["hazards"][0]["lane"] = 6; },
     R"("TEMPLATE_SCENARIO_MISSILE_01": "lane": variant 1: lanes are 1 to 5)"},
    {"TEMPLATE_SCENARIO_BARRICADE_02", [](Json& j) { j["BarricadeScenario"][0]["specificBarricadeConfig"][0].erase("lane"); },
     R"("TEMPLATE_SCENARIO_BARRICADE_02": "lane": variant 0: lanes are 1 to 5)"},
    {"TEMPLATE_SCENARIO_DAILY", [](Json& j) { j["scenarios"][1]["rail"] = Json::array({j["scenarios"][1]["rail"][0]}); },
     R"("TEMPLATE_SCENARIO_DAILY": "rail": variant 1: needs at least 2 entries)"},
    {"Vehicles/TEMPLATE_ENEMY_JEEP_C", nullptr, R"("Vehicles/TEMPLATE_ENEMY_JEEP_C": "": the text does not exist)"},
    {"Vehicles/TEMPLATE_ENEMY_SEDAN_B", [](Json& j) { j["damageToAvatar"] = {40}; },
     R"("Vehicles/TEMPLATE_ENEMY_SEDAN_B": "damageToAvatar": needs 2 entries)"},
    {"Vehicles/TEMPLATE_PICKUP_SHOOTER_A", [](Json& j) { j["turret"]["template"]["shootDelay"] = 0; },
     R"("Vehicles/TEMPLATE_PICKUP_SHOOTER_A": "turret.template.shootDelay": the run divides by it)"},
    {"Vehicles/TEMPLATE_ENEMY_FUEL_TRUCK_A", [](Json& j) { j["dropIndex"] = {12}; },
     R"("Vehicles/TEMPLATE_ENEMY_FUEL_TRUCK_A": "dropIndex": pickup key 12)"},
    {"Vehicles/TEMPLATE_BOSS_TANK_BASE", [](Json& j) { j["missLaneLimit"].erase(4); },
     R"("Vehicles/TEMPLATE_BOSS_TANK_BASE": "missLaneLimit": needs 5 entries)"},
    {"CHEST_REWARD_ITEM_DATA", [](Json& j) { j["items"][0]["rwd"][0]["ent"] = j["items"][0]["rwd"][0]["ent"].get<int>() + 1; },
     R"("CHEST_REWARD_ITEM_DATA": "ent": window)"},
    {"GACHA_SPIN_REWARD_CONFIG", [](Json& j) { j["rewards"][1]["ssp"] = 5; },
     R"("GACHA_SPIN_REWARD_CONFIG": "ssp": free openings from 4 have no table)"},
    {"CHEST_REWARD_ITEM_DATA", [](Json& j) {
         auto& w = j["items"][1];
         w["ssc"] = 12;
         w["rwd"][0]["ent"] = w["rwd"][0]["ent"].get<int>() - 1;
     },
     R"("CHEST_REWARD_ITEM_DATA": "ssc": openings from 11 have no window)"},
    {"GACHA_SPIN_REWARD_CONFIG", [](Json& j) { j["rewards"][4]["bkts"] = Json::array(); },
     R"("GACHA_SPIN_REWARD_CONFIG": "bkts": epic 1-2147483647: a table draws its chest from them)"},
    {"CHEST_REWARD_ITEM_DATA", [](Json& j) {
         // the first window loses every gem config: the epic chest "CH_EPIC_01" has no kind left there
         auto& rwd = j["items"][0]["rwd"];
         Json kept = Json::array();
         int moved = 0;
         for (auto& c : rwd) {
             const std::string tp = c["tp"];
             if (tp.rfind("Gem", 0) == 0) moved += c["ent"].get<int>();
             else kept.push_back(c);
         }
         kept[0]["ent"] = kept[0]["ent"].get<int>() + moved;
         rwd = kept;
     },
     R"("CHEST_REWARD_ITEM_DATA": "tp": window 1-10: chest "CH_EPIC_01" has no reward kind in it)"},
    {"CHEST_DATA", [](Json& j) { j["Chests"][0]["items"].push_back({{"tp", "DroneLPart"}, {"id", "D2"}, {"prob", 0.1}, {"amt", 1}, {"em", 1}}); },
     R"("CHEST_DATA": "id": CH_FREE_01: "D2" is no left drone)"},
    {"STORE_CHEST_DATA", [](Json& j) { j["Chests"][1]["cost"] = 0; },
     R"("STORE_CHEST_DATA": "cost": the chest shop has one free offer, not 2)"},
    {"STORE_CHEST_DATA", [](Json& j) { j["Chests"].erase(3); },
     R"("STORE_CHEST_DATA": "order": the chest shop shows four offers, not 3)"},
    {"STORE_CHEST_DATA", [](Json& j) { j["Chests"][1]["name"] = "Mighty"; },
     R"("STORE_DATA": "id": no product "mighty_chest" for the chest offer)"},
    {"STORE_CHEST_DATA", [](Json& j) { j["Chests"][2]["cost"] = 95; },
     R"("STORE_DATA": "cost": epic_chest is priced otherwise than its chest offer)"},
    {"STORE_DATA", [](Json& j) {
         auto& list = j["IAPProducts"];
         for (auto it = list.begin(); it != list.end(); ++it)
             if ((*it)["id"] == "coins_pack_6") {
                 list.erase(it);
                 break;
             }
     },
     R"("STORE_DATA": "store": the coin shop shows six "gold" packs, not 5)"},
    {"LEAGUE_INFO", [](Json& j) {
         auto& d = j["_leagues"][0]["divisions"][0];
         d["promotionCount"] = d["cohortSize"].get<int>() - d["demotionCount"].get<int>() + 1;
     },
     R"("LEAGUE_INFO": "promotionCount": )"},
    {"Drones/DRONE_DEFAULT_TABLE", [](Json& j) {
         auto& odds = j["droneAbilityOdds"];
         for (size_t t = 1; t < odds.size(); t += 2) odds[t] = 0;  // D2, D4... are the right drones
     },
     R"("Drones/DRONE_DEFAULT_TABLE": "droneAbilityOdds": no drone type of side "right" has positive odds)"},
    {"MISSION_PACK01", [](Json& j) { j["Goals"][0]["goals"][0]["vicTypes"] = {"car"}; },
     R"("MISSION_PACK01": "vicTypes": no enemy of kind "car")"},
};

class BrokenCopyTest : public DataValidationTest, public ::testing::WithParamInterface<Breakage> {};

TEST_P(BrokenCopyTest, IsRejectedNamingTextAndKey) {
    const Breakage& c = GetParam();
    SCOPED_TRACE(c.text);
    CopyShippedResources();
    if (c.edit) {
        Json doc = Authored(c.text);
        c.edit(doc);
        WriteConfigText(c.text, doc.dump());
    } else {
        RemoveConfigText(c.text);
    }
    DataManager* data = Load();
    ASSERT_EQ(data->lastCompletedStep(), 41);  // the texts still load; only the rules break
    try {
        ConfigValidation::Validate(*data);
        ADD_FAILURE() << "accepted";
    } catch (const ConfigValidationError& e) {
        EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
    }
}

INSTANTIATE_TEST_SUITE_P(ShippedData, BrokenCopyTest, ::testing::ValuesIn(kBreakages));

}  // namespace
}  // namespace zvtest
