// The pacing steps of the start-up load and the enemy and scenario getters: tables filled from
// their texts, distance scores per player vehicle, templates cached by id or read anew.
#include <gtest/gtest.h>

#include "config/data_manager.h"
#include "support/config_fixture.h"

namespace zvtest {
namespace {

// Writes configuration texts, runs chosen load steps or getters on a DataManager, and checks the
// tables and caches that result. SetUp creates a manager that has loaded nothing, so each test
// decides which texts exist before a step reads them. The number given to RunLoadStep chooses what
// is loaded, and the distance scores of step 25 build on the player vehicles of step 9. The
// getters come in two groups: enemies, barricades and missiles are cached by template name, while
// the boss scenario and turret are read from their texts at each call.
class PacingTablesTest : public ConfigFixture {
protected:
    DataManager* data = nullptr;

    void SetUp() override {
        ConfigFixture::SetUp();
        data = CreateUnloadedDataManager();
    }
};

TEST_F(PacingTablesTest, ChartStepsFillTheirTablesInTextOrder) {
    // Seven rows are written, one more than the level query can reach. Only the first and the last
    // have contents, so finding 7 at index 6 shows that the empty rows between them kept their
    // places.
    WriteConfigText("TEMPLATE_GAME_DIRECTOR_SETTINGS", R"({"GameDirector": [{"GAME_SPEED_START": [1, 1]},
        {}, {}, {}, {}, {}, {"GAME_SPEED_START": [7, 7]}]})");
    WriteConfigText("VEHICLE_SPAWN_CHART", R"({"VehicleSpawnChart": [{"duration": 20}, {"duration": 1e6}]})");
    WriteConfigText("HAZARD_SPAWN_CHART", R"({"HazardSpawnChart": [{"duration": 30, "templates": ["MISSILE_TEMPLATE_01"]}]})");
    WriteConfigText("MAP01_SCENARIO_CHART", R"({"ScenarioCharts": [{"duration": 45, "template": ["A"], "odds": [1]}]})");
    WriteConfigText("MAP01_PICKUP_CHART", R"({"PickupChart": [{"duration": 10}, {"duration": 20}, {"duration": 30}]})");
    WriteConfigText("TEMPLATE_SCENARIO_DAILY", R"({"scenarios": [{"factory": "daily", "rail": [{"time": 0}, {"time": 2}]}]})");
    for (int step : {2, 3, 6, 7, 12, 30}) RunLoadStep(*data, step);

    ASSERT_EQ(data->gameDirectorConfigs.size(), 7u);  // every row is kept; the query never picks the seventh
    EXPECT_FLOAT_EQ(data->gameDirectorConfigs[6]->gameSpeedStart[0], 7);
    ASSERT_EQ(data->vehicleSpawnChartConfigs.size(), 2u);
    EXPECT_FLOAT_EQ(data->vehicleSpawnChartConfigs[1]->duration, 1e6f);
    ASSERT_EQ(data->hazardSpawnChartConfigs.size(), 1u);
    EXPECT_EQ(data->hazardSpawnChartConfigs[0]->templates[0], "MISSILE_TEMPLATE_01");
    EXPECT_EQ(data->scenarioChartConfigs.size(), 1u);
    ASSERT_EQ(data->pickupChartConfigs.size(), 3u);
    EXPECT_FLOAT_EQ(data->pickupChartConfigs[2]->duration, 30);
    ASSERT_EQ(data->dailyScenarioConfig.size(), 1u);
    EXPECT_EQ(data->dailyScenarioConfig[0]->rail.size(), 2u);
}

TEST_F(PacingTablesTest, MissingTextsLeaveTheTablesEmpty) {
    // No text has been written, so each step must treat a missing text as an empty table and not
    // as a failed load. Step 25 also runs without step 9 before it.
    for (int step : {2, 3, 6, 7, 12, 25, 30}) RunLoadStep(*data, step);
    EXPECT_TRUE(data->gameDirectorConfigs.empty());
    EXPECT_TRUE(data->vehicleSpawnChartConfigs.empty());
    EXPECT_TRUE(data->hazardSpawnChartConfigs.empty());
    EXPECT_TRUE(data->scenarioChartConfigs.empty());
    EXPECT_TRUE(data->pickupChartConfigs.empty());
    EXPECT_TRUE(data->gameDistanceScoreConfigs.empty());
    EXPECT_TRUE(data->dailyScenarioConfig.empty());
}

TEST_F(PacingTablesTest, LaterPlayerVehiclesGetTheDistanceScoresScaled) {
    // The ids are out of alphabetical order because scaling follows the position in the text: V3
    // keeps the scores as written, V1 is second and V2 third.
    WriteConfigText("PLAYER_VEHICLE", R"({"PlayerVehicles": [{"id": "V3"}, {"id": "V1"}, {"id": "V2"}]})");
    WriteConfigText("GAME_DISTANCE_SCORE",
                    R"({"GameDistanceScore": [{"GAME_DISTANCE_SCORE": [0.1, 0.2]}, {"GAME_DISTANCE_SCORE": [1, 2]}]})");
    // This step must come first, since step 25 makes one score list for each vehicle it has read.
    RunLoadStep(*data, 9);
    RunLoadStep(*data, 25);

    ASSERT_EQ(data->gameDistanceScoreConfigs.size(), 3u);
    const auto& first = data->gameDistanceScoreConfigs.at("V3");  // the text's order, not the ids'
    const auto& second = data->gameDistanceScoreConfigs.at("V1");
    const auto& third = data->gameDistanceScoreConfigs.at("V2");
    ASSERT_EQ(first.size(), 2u);
    ASSERT_EQ(second.size(), 2u);
    ASSERT_EQ(third.size(), 2u);
    EXPECT_EQ(first[0]->GameDistanceScore, (std::vector<float>{0.1f, 0.2f}));
    // Each vehicle gets the scores of the one before it times 1.25: 0.1 becomes 0.125 for the
    // second and 0.15625 for the third. In the other row 2 becomes 2.5 and then 3.125. The
    // products here are taken in float, so they can be compared exactly.
    EXPECT_EQ(second[0]->GameDistanceScore, (std::vector<float>{0.1f * 1.25f, 0.2f * 1.25f}));
    EXPECT_FLOAT_EQ(second[0]->GameDistanceScore[0], 0.125f);
    EXPECT_FLOAT_EQ(third[0]->GameDistanceScore[0], 0.15625f);
    EXPECT_FLOAT_EQ(third[0]->GameDistanceScore[1], 0.3125f);
    EXPECT_FLOAT_EQ(third[1]->GameDistanceScore[1], 3.125f);
    EXPECT_NE(first[0], second[0]);  // the copies are records of their own
}

TEST_F(PacingTablesTest, AShortDistanceScorePairFailsOnlyWhenACopyNeedsIt) {
    WriteConfigText("GAME_DISTANCE_SCORE", R"({"GameDistanceScore": [{"GAME_DISTANCE_SCORE": [0.1]}]})");
    // A single vehicle uses the list as read, and nothing asks for the absent second number. A
    // second vehicle needs a scaled copy of both numbers, and the short pair is then reported as
    // JsonError.
    data->LoadGameDistanceScore(std::vector<std::string>{"V1"});
    EXPECT_EQ(data->gameDistanceScoreConfigs.at("V1")[0]->GameDistanceScore.size(), 1u);
    EXPECT_THROW(data->LoadGameDistanceScore(std::vector<std::string>{"V1", "V2"}), platform::JsonError);
}

TEST_F(PacingTablesTest, EnemiesAreReadOnceAndShared) {
    WriteConfigText("Vehicles/TEMPLATE_ENEMY_SEDAN_A", R"({"type": "sedan", "hitPoints": 70})");
    const auto first = data->GetEnemyVehicleConfig("TEMPLATE_ENEMY_SEDAN_A");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->hitPoints, 70);
    first->hitPoints = 5000;  // the boss set-up edits its cached record in place like this
    // The text is rewritten to show that the second call does not read it: the same pointer comes
    // back, still with the edited 5000. An edit to a returned record is therefore seen by later
    // callers that ask for the same template.
    WriteConfigText("Vehicles/TEMPLATE_ENEMY_SEDAN_A", R"({"type": "sedan", "hitPoints": 1})");
    const auto again = data->GetEnemyVehicleConfig("TEMPLATE_ENEMY_SEDAN_A");
    EXPECT_EQ(again, first);
    EXPECT_EQ(again->hitPoints, 5000);

    // a missing template is an all-default record, cached like any other
    const auto missing = data->GetEnemyVehicleConfig("TEMPLATE_ENEMY_NOWHERE");
    EXPECT_EQ(missing->speedMin.values(), (std::vector<float>{-10000, -10000}));
    EXPECT_TRUE(data->enemyVehicleConfigs.Contains("TEMPLATE_ENEMY_NOWHERE"));

    // a broken one reaches the caller and is not cached
    WriteConfigText("Vehicles/TEMPLATE_ENEMY_BROKEN", R"({"hitPoints": "lots"})");
    // A failed read must leave no entry behind, or a later call could take a half-filled record
    // for a good one.
    EXPECT_THROW(data->GetEnemyVehicleConfig("TEMPLATE_ENEMY_BROKEN"), platform::JsonError);
    EXPECT_FALSE(data->enemyVehicleConfigs.Contains("TEMPLATE_ENEMY_BROKEN"));
}

TEST_F(PacingTablesTest, BarricadeAndMissileScenariosAreCachedByTheirName) {
    WriteConfigText("TEMPLATE_SCENARIO_BARRICADE_01",
                    R"({"BarricadeScenario": [{"specificBarricadeConfig": [{"lane": 5, "template": "B"}]}, {}]})");
    WriteConfigText("TEMPLATE_SCENARIO_MISSILE_01", R"({"HazardScenario": [{"hazards": [{"lane": 1}]}]})");
    const auto walls = data->GetBarricadeScenarioConfig("TEMPLATE_SCENARIO_BARRICADE_01");
    ASSERT_EQ(walls->size(), 2u);
    EXPECT_EQ((*walls)[0]->scenarioBarricadesConfigs[0].lane, 4);
    EXPECT_EQ(data->GetBarricadeScenarioConfig("TEMPLATE_SCENARIO_BARRICADE_01"), walls);

    const auto volleys = data->GetScenarioHazardConfig("TEMPLATE_SCENARIO_MISSILE_01");
    ASSERT_EQ(volleys->size(), 1u);
    EXPECT_EQ((*volleys)[0]->specificHazardConfigs[0].lane, 0);
    EXPECT_EQ(data->GetScenarioHazardConfig("TEMPLATE_SCENARIO_MISSILE_01"), volleys);
    // A name without a text gives an empty list and not a null pointer, so callers can test for
    // emptiness directly.
    EXPECT_TRUE(data->GetScenarioHazardConfig("TEMPLATE_SCENARIO_MISSILE_99")->empty());

    WriteConfigText("TEMPLATE_SCENARIO_MISSILE_BAD", R"({"HazardScenario": [{"hazards": [{"lane": -2147483648}]}]})");
    EXPECT_THROW(data->GetScenarioHazardConfig("TEMPLATE_SCENARIO_MISSILE_BAD"), platform::OverflowError);
    EXPECT_FALSE(data->scenarioHazardConfigs.Contains("TEMPLATE_SCENARIO_MISSILE_BAD"));
}

TEST_F(PacingTablesTest, TheBossScenarioAndTurretAreReadAnewOnEveryCall) {
    WriteConfigText("TEMPLATE_SCENARIO_BOSS", R"({"clearScreenTime": 2, "exitScenarioTime": 3})");
    WriteConfigText("Vehicles/TEMPLATE_BOSS_TANK_TURRET_BASE", R"({"factory": "TurretTank", "shootDelay": 3})");
    // The turret is put together from two texts. The call below names only the turret text, yet
    // the damage of 100 from this one arrives in its projectile.
    WriteConfigText("Vehicles/TEMPLATE_BOSS_TANK_PROJECTILE_BASE", R"({"damageAvatar": 100})");

    const auto boss = data->GetScenarioBossConfig();
    EXPECT_FLOAT_EQ(boss->clearScreenTime, 2);
    const auto turret = data->GetBossTurretConfig("TEMPLATE_BOSS_TANK_TURRET_BASE");
    EXPECT_FLOAT_EQ(turret->template_.projectile.damageAvatar, 100);

    // Both texts change after the first read. New pointers with the new values show that neither
    // result is cached, so code that needs one stable record during a fight has to keep the
    // pointer it was given.
    WriteConfigText("TEMPLATE_SCENARIO_BOSS", R"({"clearScreenTime": 5})");
    WriteConfigText("Vehicles/TEMPLATE_BOSS_TANK_TURRET_BASE", R"({"factory": "TurretTank", "shootDelay": 4})");
    const auto bossAgain = data->GetScenarioBossConfig();
    const auto turretAgain = data->GetBossTurretConfig("TEMPLATE_BOSS_TANK_TURRET_BASE");
    EXPECT_NE(bossAgain, boss);
    EXPECT_FLOAT_EQ(bossAgain->clearScreenTime, 5);
    EXPECT_FLOAT_EQ(boss->clearScreenTime, 2);  // the earlier record is untouched
    EXPECT_NE(turretAgain, turret);
    EXPECT_FLOAT_EQ(turretAgain->template_.shootDelay, 4);
    // The turret text gives no offset, so the getter supplies the pair of zeros. The optional is
    // asserted first because the next line dereferences it.
    ASSERT_TRUE(turretAgain->offset.has_value());
    EXPECT_EQ(*turretAgain->offset, (std::vector<int32_t>{0, 0}));
}

}  // namespace
}  // namespace zvtest
