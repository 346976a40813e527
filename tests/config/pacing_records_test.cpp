// The pacing, scenario and enemy records read from their JSON: defaults, key names, lanes and
// the bounty copy.
#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "config/config_enums.h"
#include "config/enemy_configs.h"
#include "config/pacing_charts.h"
#include "config/scenario_configs.h"
#include "platform/errors.h"

namespace {

// Parses literal JSON texts straight into the pacing, scenario and enemy records, with no
// configuration manager in between, and checks what each record holds. The helper here turns a
// text into the node that FromJSON, List and ToList read from, so a test states its whole input
// beside its expectations. The cases cover absent and null keys, exact key spellings, values of
// the wrong kind and lane numbering. The last test makes a partial copy of an enemy record and
// checks which members it shares with its source.
platform::JSONObject Json(const std::string& text) { return platform::JSONNode::Parse(text); }

TEST(PacingChartsTest, ATrafficRowWithoutMaxTotalOrDelaysReadsZero) {
    // Only two keys are given, so the other members fall back by kind: numbers to zero, lists to
    // empty, and the nested delay records to zeros.
    const auto row = VehicleSpawnChartConfig::FromJSON(Json(R"({"duration": 20, "odds": [0.5, 0.25]})"));
    EXPECT_EQ(row.maxTotal, 0);
    EXPECT_FLOAT_EQ(row.duration, 20);
    EXPECT_EQ(row.odds, (std::vector<float>{0.5f, 0.25f}));
    EXPECT_TRUE(row.timeMin.empty());
    EXPECT_TRUE(row.max.empty());
    EXPECT_EQ(row.spawnDelay.one, 0);
    EXPECT_EQ(row.spawnDelay.two, 0);
    EXPECT_EQ(row.spawnDelay2.speedBurstMode, 0);
}

TEST(PacingChartsTest, SpawnDelayKeysAreNamesNotIndexes) {
    const auto row = VehicleSpawnChartConfig::FromJSON(Json(R"({"maxTotal": 2.5,
        "spawnDelay": {"1": 0.5, "2": 1.5, "speedBurstMode": 0.2},
        "spawnDelay2": {"2": 3, "speedBurstMode": 0.1}})"));
    // A fraction in a whole-number member is rounded, not refused. With halves going to the even
    // neighbour 2.5 gives 2, where rounding halves up would give 3.
    EXPECT_EQ(row.maxTotal, 2);  // halves to even
    EXPECT_FLOAT_EQ(row.spawnDelay.one, 0.5f);
    EXPECT_FLOAT_EQ(row.spawnDelay.two, 1.5f);
    EXPECT_FLOAT_EQ(row.spawnDelay.speedBurstMode, 0.2f);
    EXPECT_FLOAT_EQ(row.spawnDelay2.one, 0);
    EXPECT_FLOAT_EQ(row.spawnDelay2.two, 3);
    EXPECT_FLOAT_EQ(row.spawnDelay2.speedBurstMode, 0.1f);
}

TEST(PacingChartsTest, ScenarioRowsReadTheSingularTemplateKey) {
    const auto rows = ScenarioChartConfig::List(
        Json(R"({"ScenarioCharts": [{"duration": 45, "template": ["TEMPLATE_SCENARIO_BOSS"], "odds": [1]},
                                    {"duration": 90, "templates": ["TEMPLATE_SCENARIO_BOSS"], "odds": [1]}]})")
            .GetArray("ScenarioCharts"));
    // An unknown key raises no error: the second row is still loaded and counted, just without its
    // templates.
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0]->templates, (std::vector<std::string>{"TEMPLATE_SCENARIO_BOSS"}));
    EXPECT_TRUE(rows[1]->templates.empty());  // "templates" is not the key
}

TEST(PacingChartsTest, HazardAndPickupRowsAndDirectorPairs) {
    const auto hazard = HazardSpawnChartConfig::FromJSON(
        Json(R"({"duration": 30, "templates": ["MISSILE_TEMPLATE_01"], "timeMin": 2, "timeMax": 5, "odds": 0.1})"));
    EXPECT_EQ(hazard.templates, (std::vector<std::string>{"MISSILE_TEMPLATE_01"}));
    EXPECT_FLOAT_EQ(hazard.timeMax, 5);
    // A hazard row holds single numbers for its odds and times, while the pickup row below holds a
    // list for each of them.
    EXPECT_FLOAT_EQ(hazard.odds, 0.1f);

    const auto pickup = PickupChartConfig::FromJSON(Json(R"({"odds": [1, 2], "timeMin": [3, 4]})"));
    EXPECT_EQ(pickup.timeMin, (std::vector<float>{3, 4}));
    EXPECT_TRUE(pickup.timeMax.empty());

    const auto director = GameDirectorConfig::FromJSON(
        Json(R"({"GAME_SPEED_START": [1, 1.2], "VEHICLE_CHART_MAX": [200, 300], "SCENARIO_CHART": [1, 2]})"));
    EXPECT_EQ(director.gameSpeedStart, (std::vector<float>{1, 1.2f}));
    EXPECT_EQ(director.vehicleChartMax, (std::vector<float>{200, 300}));
    EXPECT_EQ(director.scenarioChart, (std::vector<float>{1, 2}));
    EXPECT_TRUE(director.gameSpeedMax.empty());  // a missing pair is an empty array

    EXPECT_EQ(GameDistanceScoreConfig(0.1f, 0.2f).GameDistanceScore, (std::vector<float>{0.1f, 0.2f}));
}

TEST(PacingChartsTest, AValueOfTheWrongKindFailsTheRow) {
    // The three inputs fail at different depths: a number given as text, a nested record given as
    // an array, and a list element that is a number instead of an object. All three surface as
    // JsonError.
    EXPECT_THROW(VehicleSpawnChartConfig::FromJSON(Json(R"({"maxTotal": "many"})")), platform::JsonError);
    EXPECT_THROW(VehicleSpawnChartConfig::FromJSON(Json(R"({"spawnDelay": [1, 2]})")), platform::JsonError);
    EXPECT_THROW(GameDirectorConfig::List(Json(R"({"GameDirector": [3]})").GetArray("GameDirector")),
                 platform::JsonError);
}

TEST(ScenarioConfigsTest, LanesAreHeldFromZero) {
    struct Case {
        const char* lane;  // JSON member, or empty for none
        int32_t held;
    };
    // The text counts lanes from one and the record from zero, so 5 is held as 4. The fraction 3.5
    // first rounds to the even 4 and then drops to 3. A missing lane reads as 0 and is held as -1,
    // so code that uses the lane as an index has to expect a negative value.
    const Case cases[] = {{R"("lane": 1,)", 0}, {R"("lane": 5,)", 4}, {R"("lane": 3.5,)", 3}, {"", -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lane);
        // The lane member brings its own trailing comma, so the case without a lane still forms
        // valid JSON.
        const std::string inner = std::string("{") + c.lane + R"("template": "T"})";
        EXPECT_EQ(SpecificBarricadeConfig::FromJSON(Json(inner)).lane, c.held);
        EXPECT_EQ(SpecificHazardConfig::FromJSON(Json(inner)).lane, c.held);
    }
    // Taking one from INT_MIN does not fit in int32_t. The read reports OverflowError, where
    // wrapping round would give the largest positive lane.
    const std::string lowest = "{\"lane\": " + std::to_string(INT_MIN) + "}";
    EXPECT_THROW(SpecificBarricadeConfig::FromJSON(Json(lowest)), platform::OverflowError);
    EXPECT_THROW(SpecificHazardConfig::FromJSON(Json(lowest)), platform::OverflowError);
}

TEST(ScenarioConfigsTest, VariantsKeepTheirPlacementsInOrder) {
    const auto walls = ScenarioBarricadeConfig::ToList(Json(R"({"BarricadeScenario": [{"factory": "barricade",
        "waitNoVehicle": true, "specificBarricadeConfig": [{"lane": 2, "deltaY": 40, "template": "B1"},
                                                           {"lane": 4, "template": "B2"}]}]})")
                                                          .GetArray("BarricadeScenario"));
    ASSERT_EQ(walls.size(), 1u);
    EXPECT_TRUE(walls[0]->waitNoVehicle);
    // This list is filled from the key "specificBarricadeConfig", which differs from the member's
    // name, so the text must use the key's spelling.
    ASSERT_EQ(walls[0]->scenarioBarricadesConfigs.size(), 2u);
    EXPECT_EQ(walls[0]->scenarioBarricadesConfigs[0].template_, "B1");
    EXPECT_FLOAT_EQ(walls[0]->scenarioBarricadesConfigs[0].deltaY, 40);
    EXPECT_EQ(walls[0]->scenarioBarricadesConfigs[1].lane, 3);

    const auto volley = ScenarioHazardConfig::FromJSON(
        Json(R"({"hazards": [{"delay": 1.0, "delayRnd": 0.5, "lane": 1, "hazardTpl": "MISSILE_TEMPLATE_01"}]})"));
    ASSERT_EQ(volley.specificHazardConfigs.size(), 1u);
    EXPECT_FLOAT_EQ(volley.specificHazardConfigs[0].delayRnd, 0.5f);
    EXPECT_EQ(volley.specificHazardConfigs[0].hazardTpl, "MISSILE_TEMPLATE_01");

    const auto daily = ScenarioDailyConfig::FromJSON(
        Json(R"({"rail": [{"x": -10, "y": 700, "time": 0, "a": 270}, {"x": 10, "time": 2}]})"));
    ASSERT_EQ(daily.rail.size(), 2u);
    EXPECT_FLOAT_EQ(daily.rail[0].a, 270);
    // The second point has no "y". It reads 0 and does not carry over the 700 of the point before
    // it.
    EXPECT_FLOAT_EQ(daily.rail[1].y, 0);
    EXPECT_FLOAT_EQ(daily.rail[1].time, 2);

    const auto boss = ScenarioBossConfig::FromJSON(Json(R"({"exitScenarioTime": 3, "spawnOdds": [1]})"));
    EXPECT_FLOAT_EQ(boss.clearScreenTime, 0);
    EXPECT_FLOAT_EQ(boss.exitScenarioTime, 3);
}

TEST(EnemyConfigsTest, MissingKeysTakeTheirDefaults) {
    for (const char* text : {"{}", R"({"speedMin": null, "scale": null, "speed": null, "speedRnd": null,
            "speedMinRnd": null, "accel": null, "turret": null, "onHitSound": null})"}) {
    SCOPED_TRACE(text);  // null takes the default as a missing key does
    const auto e = EnemyConfig::FromJSON(Json(text));
    // Defaults differ from pair to pair: speedMin falls back to -10000 twice, scale to ones and
    // the four pairs in the loop to zeros, while speedMax and speedMaxRnd stay empty. Code that
    // indexes those last two must check their size first.
    EXPECT_EQ(e.speedMin.values(), (std::vector<float>{-10000, -10000}));
    EXPECT_EQ(e.scale, (std::vector<float>{1, 1}));
    for (const auto* pair : {&e.speed, &e.speedRnd, &e.speedMinRnd, &e.accel})
        EXPECT_EQ(pair->values(), (std::vector<float>{0, 0}));
    EXPECT_TRUE(e.speedMax.empty());
    EXPECT_TRUE(e.speedMaxRnd.empty());
    // The turret and the hit sound are null when not given, so they need a null check, while the
    // explosion, shadow, health bar and blade are built from defaults.
    EXPECT_EQ(e.turretConfig, nullptr);
    EXPECT_EQ(e.onHitSound, nullptr);
    ASSERT_NE(e.explosion, nullptr);  // an all-default explosion still goes off
    EXPECT_EQ(e.explosion->width, 0);
    ASSERT_NE(e.shadow, nullptr);
    ASSERT_NE(e.healthBar, nullptr);
    EXPECT_EQ(e.healthBar->template_.texture, "softSquare");
    ASSERT_NE(e.blade, nullptr);
    EXPECT_TRUE(e.drop.empty());
    EXPECT_TRUE(e.barrLaneLimit.empty());
    EXPECT_TRUE(e.mirelId.empty());
    EXPECT_EQ(e.vehcArmor, nullptr);
    }
    // HasKey is true even for a null value, so it cannot decide alone whether a default applies;
    // the value has to be looked at too.
    EXPECT_TRUE(Json(R"({"turret": null})").HasKey("turret"));  // the key itself is there
}

TEST(EnemyConfigsTest, EnumerationErrorsNameTheirKey) {
    try {
        Json(R"({"kind": "Nope"})").GetEnum("kind", ResourceTypeNames());
        ADD_FAILURE() << "accepted";
    } catch (const platform::JsonError& e) {
        EXPECT_STREQ(e.what(), "Key 'kind': 'Nope' is not a member name");
    }
    try {
        // An absent key takes the default, but a default does not excuse a bad value: "bogus"
        // still throws. Had this first call thrown instead, the message check below would fail,
        // since it expects 'bogus' in the text.
        Json("{}").GetEnum("tp", ResourceTypeNames(), ResourceType::none);
        Json(R"({"tp": "bogus"})").GetEnum("tp", ResourceTypeNames(), ResourceType::none);
        ADD_FAILURE() << "accepted";
    } catch (const platform::JsonError& e) {
        EXPECT_STREQ(e.what(), "Key 'tp': 'bogus' is not a member name");
    }
}

TEST(EnemyConfigsTest, GivenKeysAreRead) {
    const auto e = EnemyConfig::FromJSON(Json(R"({"type": "fuel_truck_a", "width": 100, "height": 260,
        "speedMin": [-5, 80], "scale": [2, 3], "speedMax": [0, 400], "speedMaxRnd": [0, 50.5],
        "damageToAvatar": [40, 120], "damageTypeSound": [{"start": ["A"]}, {"start": ["B"]}],
        "turret": {"template": {"shootDelay": 2}, "offset": [0, 10]}, "onHitSound": {},
        "drop": [2], "dropIndex": [6, 7], "barrLaneLimit": [true, false, true, true, false],
        "blade": {"spin": 900, "delta": [0, 30]}, "healthBar": {"offset": [0, 144], "template": {"width": 80}}})"));
    EXPECT_EQ(e.type, "fuel_truck_a");
    EXPECT_EQ(e.speedMin.values(), (std::vector<float>{-5, 80}));
    EXPECT_EQ(e.scale, (std::vector<float>{2, 3}));
    // This pair holds int32_t values, unlike the float speedMin, so 50.5 is rounded to the even
    // 50.
    EXPECT_EQ(e.speedMaxRnd.values(), (std::vector<int32_t>{0, 50}));
    ASSERT_EQ(e.damageTypeSound.size(), 2u);
    EXPECT_EQ(e.damageTypeSound[1].start, (std::vector<std::string>{"B"}));
    ASSERT_NE(e.turretConfig, nullptr);
    EXPECT_FLOAT_EQ(e.turretConfig->template_.shootDelay, 2);
    EXPECT_TRUE(e.turretConfig->template_.factory.empty());  // filled in by the first vehicle that builds it
    ASSERT_NE(e.onHitSound, nullptr);  // {} is a record with empty lists
    EXPECT_TRUE(e.onHitSound->start.empty());
    EXPECT_EQ(e.drop, (std::vector<int32_t>{2}));
    EXPECT_EQ(e.barrLaneLimit, (std::vector<bool>{true, false, true, true, false}));
    EXPECT_FLOAT_EQ(e.blade->spin, 900);
    EXPECT_EQ(e.healthBar->offset, (std::vector<int32_t>{0, 144}));
    EXPECT_EQ(e.healthBar->template_.width, 80);
}

TEST(EnemyConfigsTest, TheBountyCopySharesMotionAndStartsTheRestEmpty) {
    const auto source = EnemyConfig::FromJSON(Json(R"({"type": "sedan", "texture": "T", "width": 84,
        "avatarSpeedK": 0.4, "speed": [0, 260], "mass": 1100, "collisionWidth": 72, "collisionHeight": 150,
        "useLevelSpeed": true, "hitPoints": 70, "score": 110, "damageToAvatar": [40, 120],
        "damageTypeSound": [{"start": ["A"]}, {"start": ["B"]}], "turret": {}, "onHitSound": {}, "drop": [0, 2]})"));
    // This constructor takes over only part of the source. Members left out do not get the JSON
    // defaults either: scale ends up empty in the copy, where FromJSON gave the source 1 and 1.
    EnemyConfig copy(&source);
    // The source holds 0.4, so the 1 shows that this factor is set afresh and not taken over.
    EXPECT_FLOAT_EQ(copy.avatarSpeedK, 1);
    EXPECT_TRUE(copy.speed.SharesWith(source.speed));
    EXPECT_TRUE(copy.speedMin.SharesWith(source.speedMin));
    EXPECT_TRUE(copy.speedMax.SharesWith(source.speedMax));
    EXPECT_TRUE(copy.accel.SharesWith(source.accel));
    EXPECT_TRUE(copy.damageTypeSound.SharesWith(source.damageTypeSound));
    // These are pointers, so equality means that one health bar and one explosion serve both
    // records.
    EXPECT_EQ(copy.healthBar, source.healthBar);
    EXPECT_EQ(copy.explosion, source.explosion);
    EXPECT_EQ(copy.mass, 1100);
    EXPECT_EQ(copy.collisionWidth, 72);
    EXPECT_EQ(copy.collisionHeight, 150);
    EXPECT_TRUE(copy.useLevelSpeed);
    // everything else starts empty
    EXPECT_TRUE(copy.type.empty());
    EXPECT_TRUE(copy.texture.empty());
    EXPECT_EQ(copy.width, 0);
    EXPECT_EQ(copy.shadow, nullptr);
    EXPECT_EQ(copy.turretConfig, nullptr);
    EXPECT_EQ(copy.onHitSound, nullptr);
    EXPECT_EQ(copy.hitPoints, 0);
    EXPECT_TRUE(copy.damageToAvatar.empty());
    EXPECT_TRUE(copy.drop.empty());
    EXPECT_TRUE(copy.scale.empty());
    // an edit through the copy reaches the source's shared arrays
    copy.speed[1] = 300;
    // The source was read with 260 here and is const, yet it now shows 300, because const does not
    // reach the shared storage. Code that wants a different speed for the copy alone must give it
    // a new array and not write into this one.
    EXPECT_FLOAT_EQ(source.speed[1], 300);
}

}  // namespace
