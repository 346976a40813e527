// The configuration manager's run queries: rows by level band, the spawn list, the time charts
// with their null past the last row, the background walk saved through the profile, and the
// validation rule that keeps every shipped chart's last row beyond any run.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <vector>

#include "config/config_validation.h"
#include "config/data_manager.h"
#include "framework/utils.h"
#include "profile/player_data.h"
#include "profile/player_schema.h"
#include "support/profile_fixture.h"

namespace zvtest {
namespace {

// Checks what a run asks of the DataManager: rows by player level, by time and by current vehicle,
// and the next background. Some tests fill the tables of an unloaded manager by hand, with only
// the spawn matrix built. Those that need shipped data put the resources in place before calling
// LoadShipped, because the load reads them. Levels become rows through bands of five that stop at
// a last row, while the time charts return null past their end. The vehicle id, the level and the
// saved background index come from the static PlayerData, so tests set them there before a query.
class RunQueriesTest : public ProfileFixture {
  protected:
    DataManager* data = nullptr;

    void SetUp() override {
        ProfileFixture::SetUp();
        Utils::IsLogEnabled = true;  // the chart messages go to the game's gated error log
        data = CreateUnloadedDataManager();
        data->BuildSpawnMatrix();
    }

    // The configuration in place with its profile, the whole load checked.
    DataManager* LoadShipped() {
        DataManager* loaded = LoadProfile();
        // The step number shows that the load ran through to its end. These checks do not stop the
        // function, so the manager is returned even when one of them fails.
        EXPECT_EQ(loaded->lastCompletedStep(), 41);
        EXPECT_TRUE(PlayerData::initialised());
        return loaded;
    }

    // The player's level, set the way a loaded profile sets it.
    static void SetPlayerLevel(int32_t level) {
        // The profile is written out, changed in one member and read back, so the level takes the
        // normal reading path. The closing assertion catches a level that the read did not keep.
        platform::JSONNode profile = PlayerData::ToJSON();
        profile.Set(Vireo::NewPlayerSchema::Level, level);
        ASSERT_TRUE(PlayerData::FromJSON(profile));
        ASSERT_EQ(PlayerData::CurrentPlayerLevel(), level);
    }

    template <class Row>
    static std::vector<std::shared_ptr<Row>> Rows(size_t n) {
        std::vector<std::shared_ptr<Row>> rows;
        for (size_t i = 0; i < n; ++i) rows.push_back(std::make_shared<Row>());
        return rows;
    }
};

// ---- level bands

TEST_F(RunQueriesTest, DirectorRowsByBandStopAtTheSixth) {
    struct Case {
        size_t rows;
        int32_t level;
        size_t expected;
    };
    // The band is the level divided by five in whole numbers, so 24 gives 4 and 25 gives 5. It is
    // held between 0 and 5 and then to the last row present: level 200 still gives row 5, level 17
    // with three rows drops from 3 to 2, and -7 gives 0.
    const Case cases[] = {
        {8, 0, 0},   {8, 4, 0},  {8, 5, 1},  {8, 24, 4}, {8, 25, 5},
        {8, 200, 5}, {8, -7, 0}, {3, 17, 2}, {3, 9, 1},  {1, 60, 0},
    };
    for (const Case& c : cases) {
        data->gameDirectorConfigs = Rows<GameDirectorConfig>(c.rows);
        EXPECT_EQ(data->GetGameDirectorConfig(c.level), data->gameDirectorConfigs[c.expected])
            << c.rows << " rows, level " << c.level;
    }
    data->gameDirectorConfigs.clear();
    // An empty table has no last row to fall back on, so the query throws and does not return
    // null.
    EXPECT_THROW(data->GetGameDirectorConfig(1), std::out_of_range);
    EXPECT_EQ(DataManager::GetLevelBand(), 5);
}

TEST_F(RunQueriesTest, DistanceScoreRowOfTheCurrentVehicleAndLevel) {
    UseShippedResources();
    DataManager* shipped = LoadShipped();
    struct Case {
        size_t rows;
        int32_t level;
        size_t expected;
    };
    // the band is capped at the spawn matrix's 40 bands, so a 41st row can still be reached
    const Case cases[] = {{10, 1, 0}, {10, 7, 1}, {10, 49, 9}, {10, 120, 9}, {45, 250, 40}, {45, 204, 40}};
    // Level 250 gives band 50, which is cut to 40, while level 204 reaches 40 without a cut. The
    // rows present are a second limit: with ten rows, level 120 gives band 24 and ends at row 9.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.rows) + " rows, level " + std::to_string(c.level));
        shipped->gameDistanceScoreConfigs["V1"] = Rows<GameDistanceScoreConfig>(c.rows);
        SetPlayerLevel(c.level);
        EXPECT_EQ(shipped->GetGameDistanceScoreConfig(), shipped->gameDistanceScoreConfigs["V1"][c.expected]);
    }
    // the list of the current vehicle, not of the first one
    shipped->gameDistanceScoreConfigs["V2"] = Rows<GameDistanceScoreConfig>(2);
    PlayerData::SetCurrentVehicleId("V2");
    // The level is still 204 from the last case, and with two rows its band of 40 comes down to
    // row 1.
    EXPECT_EQ(shipped->GetGameDistanceScoreConfig(), shipped->gameDistanceScoreConfigs["V2"][1]);
}

TEST_F(RunQueriesTest, SpawnListOfTheCurrentVehiclesBand) {
    struct Case {
        const char* vehicle;
        int32_t level;
        std::string bandKey;
    };
    const Case cases[] = {
        {"V7", 0, "MAP01_VEHC_TMPLT20"},
        {"V7", 400, data->spawnMatrix["TEMPLATE_SPAWN_LIST_06"][39]},
        {"V1", 0, "MAP01_VEHC_TMPLT01"},
        {"V1", 4, "MAP01_VEHC_TMPLT01"},
        {"V1", 5, "MAP01_VEHC_TMPLT02"},
        {"V1", -7, "MAP01_VEHC_TMPLT01"},
        {"V1", 194, data->spawnMatrix["TEMPLATE_SPAWN_LIST_01"][38]},
        {"V1", 400, data->spawnMatrix["TEMPLATE_SPAWN_LIST_01"][39]},
        {"V3", 42, "MAP01_VEHC_TMPLT08"},
        {"V3", 65, "MAP01_VEHC_TMPLT10"},
    };
    // Unlike the distance scores, the band here stops at 39, the last index of the forty matrix
    // rows: level 194 gives 38, and level 400 is cut from 80 to 39. The addresses are compared
    // because the query returns a reference to the stored list.
    for (const Case& c : cases) {
        PlayerData::SetCurrentVehicleId(c.vehicle);
        // the shared list itself
        EXPECT_EQ(&data->GetSpawnList(c.level, 999), &data->vehicleTemplateKeys.at(c.bandKey))
            << c.vehicle << " level " << c.level;
    }
    EXPECT_EQ(data->spawnMatrix["TEMPLATE_SPAWN_LIST_01"][39], "MAP01_VEHC_TMPLT07");
    PlayerData::SetCurrentVehicleId("V11");
    try {
        data->GetSpawnList(1, 0);
        ADD_FAILURE() << "no error for a vehicle outside the matrix";
    } catch (const std::out_of_range& e) {
        EXPECT_NE(std::string(e.what()).find("\"V11\""), std::string::npos) << e.what();
    }
    // V11 is still the current vehicle and has no score list, so this query throws as well.
    EXPECT_THROW(data->GetGameDistanceScoreConfig(), std::out_of_range);
}

TEST_F(RunQueriesTest, SpawnMatrixHeightIsFortyForEveryVehicle) {
    for (int32_t n = 1; n <= 10; ++n)
        EXPECT_EQ(data->GetSpawnMatrixHDimension("V" + std::to_string(n)), 40) << n;
    EXPECT_THROW(data->GetSpawnMatrixHDimension("V11"), std::out_of_range);
    EXPECT_EQ(DataManager::GetSpawnMatrixWDimension("V1"), 1);
}

// ---- time charts

struct ChartCase {
    const char* name;
    std::function<void(DataManager&)> fill;  // rows of duration 30 and 60
    // The charts have unrelated row types, so this query and the lookup by index both give plain
    // pointers, which is enough to tell whether they reach the same row.
    std::function<const void*(DataManager&, float)> row;
    std::function<const void*(DataManager&, size_t)> entry;
    const char* message;
};
// GoogleTest finds this overload by its argument type and prints the chart's name when it reports
// a case.
void PrintTo(const ChartCase& c, std::ostream* os) {
    *os << c.name;
}

template <class Row>
void TwoRows(std::vector<std::shared_ptr<Row>>& rows) {
    rows.clear();
    // A duration is an end time counted from the start and not a length: the second row serves
    // times from 30 up to 60, not up to 90.
    for (float d : {30.0f, 60.0f}) {
        rows.push_back(std::make_shared<Row>());
        rows.back()->duration = d;
    }
}

const ChartCase kCharts[] = {
    {"traffic", [](DataManager& d) { TwoRows(d.vehicleSpawnChartConfigs); },
     [](DataManager& d, float t) { return (const void*)d.GetVehicleSpawnChartConfig(t).get(); },
     [](DataManager& d, size_t i) { return (const void*)d.vehicleSpawnChartConfigs[i].get(); },
     "something went wong!"},
    {"hazard", [](DataManager& d) { TwoRows(d.hazardSpawnChartConfigs); },
     [](DataManager& d, float t) { return (const void*)d.GetHazardSpawnChartConfig(t).get(); },
     [](DataManager& d, size_t i) { return (const void*)d.hazardSpawnChartConfigs[i].get(); },
     "RETURNING NULL FROM HAZARD SPAWN MATRIX"},
    {"pickup", [](DataManager& d) { TwoRows(d.pickupChartConfigs); },
     [](DataManager& d, float t) { return (const void*)d.GetPickUpChartConfig(t).get(); },
     [](DataManager& d, size_t i) { return (const void*)d.pickupChartConfigs[i].get(); },
     "RETURNING NULL FROM PICK UP MATRIX"},
};

class TimeChartTest : public RunQueriesTest, public ::testing::WithParamInterface<ChartCase> {};

TEST_P(TimeChartTest, FirstRowLastingBeyondTheTimeAndNullPastTheLast) {
    const ChartCase& c = GetParam();
    c.fill(*data);
    // The end of a row is exclusive, so 29.9 is in row 0 but 30 belongs to row 1 and 60 to none.
    // Here -1 means that null is expected.
    const std::pair<float, int> cases[] = {{0, 0}, {29.9f, 0}, {30, 1}, {59.99f, 1}, {60, -1}, {3600, -1}};
    for (const auto& [time, expected] : cases) {
        log_->Clear();
        const void* row = c.row(*data, time);
        if (expected < 0) {
            EXPECT_EQ(row, nullptr) << time;
            ASSERT_EQ(log_->ErrorCount(), 1) << time;
            EXPECT_EQ(log_->lines().back().text, c.message);
        } else {
            EXPECT_EQ(row, c.entry(*data, static_cast<size_t>(expected))) << time;
            EXPECT_EQ(log_->ErrorCount(), 0) << time;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(EveryChart, TimeChartTest, ::testing::ValuesIn(kCharts));

TEST_F(RunQueriesTest, ShippedChartsOutlastTheLongestRun) {
    UseShippedResources();
    DataManager* shipped = LoadShipped();
    log_->Clear();
    const float longest = ConfigValidation::kLongestRun;
    // Because a row's end is exclusive, a row returned for exactly this time must end later than
    // the longest run, not merely at it.
    EXPECT_NE(shipped->GetHazardSpawnChartConfig(longest), nullptr);
    EXPECT_NE(shipped->GetPickUpChartConfig(longest), nullptr);
    EXPECT_NE(shipped->GetVehicleSpawnChartConfig(longest),
              nullptr);  // beyond the chart clock's stop as well
    EXPECT_EQ(log_->ErrorCount(), 0);
    EXPECT_EQ(shipped->GetScenarioChart(0), shipped->GetScenarioChartConfigs().front());
    // The scenario chart is read by row index, and an index past the end throws, where the time
    // charts log an error and return null.
    EXPECT_THROW(shipped->GetScenarioChart(static_cast<int32_t>(shipped->scenarioChartConfigs.size())),
                 std::out_of_range);
}

using Json = nlohmann::ordered_json;

struct ShortChart {
    const char* text;
    const char* root;
};
void PrintTo(const ShortChart& c, std::ostream* os) {
    *os << c.text;
}

class ShortChartTest : public RunQueriesTest, public ::testing::WithParamInterface<ShortChart> {};

// A last row that a long run outlives would leave the run without a row: the data is refused.
TEST_P(ShortChartTest, ALastRowThatARunOutlivesIsRejected) {
    const ShortChart& c = GetParam();
    CopyShippedResources();
    std::ifstream in(std::string(ZV_DATA_CONFIGS_DIR) + "/" + c.text + ".json", std::ios::binary);
    ASSERT_TRUE(in);
    // Only the last row's duration is changed in the shipped text, so a rejection can be traced to
    // that one edit.
    Json doc =
        Json::parse(std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>()));
    doc[c.root].back()["duration"] = 600;  // ten minutes
    WriteConfigText(c.text, doc.dump());
    // The short row passes the load itself; it is the separate Validate call that refuses it.
    DataManager* loaded = LoadShipped();
    try {
        ConfigValidation::Validate(*loaded);
        ADD_FAILURE() << "accepted";
    } catch (const ConfigValidationError& e) {
        // The message must name both the text and the rule, so a rejection for another reason does
        // not pass.
        EXPECT_NE(std::string(e.what()).find(std::string("\"") + c.text + "\": "), std::string::npos)
            << e.what();
        EXPECT_NE(std::string(e.what()).find("\"duration\": the last row must reach beyond the longest run"),
                  std::string::npos)
            << e.what();
    }
}

INSTANTIATE_TEST_SUITE_P(TimeCharts, ShortChartTest,
                         ::testing::Values(ShortChart{"HAZARD_SPAWN_CHART", "HazardSpawnChart"},
                                           ShortChart{"MAP01_PICKUP_CHART", "PickupChart"},
                                           ShortChart{"MAP01_SCENARIO_CHART", "ScenarioCharts"}));

// ---- background walk

TEST_F(RunQueriesTest, BackgroundsWalkTheListAndSaveTheIndexThroughTheQueue) {
    UseShippedResources();
    DataManager* shipped = LoadShipped();
    shipped->backgroundTemplateConfigs = Rows<BackgroundTemplateConfig>(3);
    const auto& backgrounds = shipped->backgroundTemplateConfigs;
    // only the application manager's queue is wanted: disabled, it never starts its launch work
    ASSERT_NO_FATAL_FAILURE(AddIdleGameManager());

    const char* key = Vireo::MiscellaneousSchema::BackgroundIndex;
    // With nothing saved the index reads as 0, and the query steps on before it picks, which is
    // why the walk begins at index 1.
    ASSERT_FALSE(PlayerData::GetSavedValue(key).has_value());
    // none saved, then 1, 2 and 0: the very first run gets the second background
    const std::pair<int32_t, int32_t> walk[] = {{0, 1}, {1, 2}, {2, 0}, {0, 1}};
    for (const auto& [saved, next] : walk) {
        EXPECT_EQ(PlayerData::GetSavedIntValue(key), saved);
        EXPECT_EQ(shipped->GetBackgroundTemplate(), backgrounds[static_cast<size_t>(next)])
            << "saved " << saved;
        EXPECT_EQ(PlayerData::GetSavedIntValue(key), saved);  // the write waits for the queue
        StepFrames(1);
        EXPECT_EQ(PlayerData::GetSavedIntValue(key), next);
    }

    // two runs set up before the queue ran both see the old index
    EXPECT_EQ(shipped->GetBackgroundTemplate(), backgrounds[2]);
    // The last pass saved index 1, so both calls pick 2 and both queued writes save that same 2.
    // The walk moves one step for the two runs.
    EXPECT_EQ(shipped->GetBackgroundTemplate(), backgrounds[2]);
    StepFrames(2);
    EXPECT_EQ(PlayerData::GetSavedIntValue(key), 2);

    shipped->backgroundTemplateConfigs.clear();
    EXPECT_THROW(shipped->GetBackgroundTemplate(), std::out_of_range);
}

TEST_F(RunQueriesTest, ASavedBackgroundIndexPastTheListStartsAgainAtTheFirst) {
    UseShippedResources();
    DataManager* shipped = LoadShipped();
    AddIdleGameManager();
    const char* key = Vireo::MiscellaneousSchema::BackgroundIndex;
    PlayerData::SaveData(key, 9, false);
    StepFrames(1);
    ASSERT_EQ(PlayerData::GetSavedIntValue(key), 9);
    shipped->backgroundTemplateConfigs = Rows<BackgroundTemplateConfig>(3);
    // Stepping on from 9 gives 10, which is past the three rows, so the walk goes back to index 0.
    // Taking the remainder would give 10 % 3 = 1, a different row.
    EXPECT_EQ(shipped->GetBackgroundTemplate(), shipped->backgroundTemplateConfigs[0]);
}

}  // namespace
}  // namespace zvtest
