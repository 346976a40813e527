/*
 * Fills the pacing tables at start-up and hands out the enemy and scenario templates on request.
 * Each load step names one text, has Read convert it, and assigns the finished list, so a text
 * that fails to convert leaves the former table in place. The distance-score step also needs the
 * player vehicles, whose order decides the scaling, so they have to be loaded before it. The
 * getters for enemies, barricades and hazards go through a cache, while the boss template is
 * converted again on each call.
 */
#include "config/pacing_tables.h"

#include <cmath>
#include <utility>

#include "config/data_manager.h"
#include "platform/errors.h"

using platform::JSONObject;

namespace {

using ConfigRules::RootList;
namespace Items = ConfigRules::Items;

// The shared minimum of one row; each table attaches its own reason to it with Because.
constexpr auto kSome = Items::AtLeast(1);

// The text read and converted, every rule broken meanwhile naming it.
template <class Convert>
auto Read(const std::string& name, Convert&& convert) {
    return ConfigText::ConvertDocument(name, std::forward<Convert>(convert));
}

// A chart of rows for stretches of time: read whole, replacing what a run of the step before left.
template <class Row, class List>
std::vector<std::shared_ptr<Row>> ReadChart(const char* name, const char* key, List list) {
    // Row appears only in the return type and cannot be deduced, so callers name it, while List is
    // deduced from the function they pass.
    return Read(name, [&](const JSONObject& doc) {
        return list(RootList(doc, key, kSome.Because("a row for every time")));
    });
}

}  // namespace

void PacingTables::LoadGameDirector() {
    gameDirectorConfigs = Read("TEMPLATE_GAME_DIRECTOR_SETTINGS", [](const JSONObject& doc) {
        return GameDirectorConfig::List(
            RootList(doc, "GameDirector", kSome.Because("a row per band of five levels")));
    });
}

void PacingTables::LoadVehicleSpawnChart() {
    vehicleSpawnChartConfigs = ReadChart<VehicleSpawnChartConfig>("VEHICLE_SPAWN_CHART", "VehicleSpawnChart",
                                                                  VehicleSpawnChartConfig::List);
}

void PacingTables::LoadHazardSpawnChart() {
    hazardSpawnChartConfigs = ReadChart<HazardSpawnChartConfig>("HAZARD_SPAWN_CHART", "HazardSpawnChart",
                                                                HazardSpawnChartConfig::List);
}

void PacingTables::LoadScenarioChart() {
    scenarioChartConfigs =
        ReadChart<ScenarioChartConfig>("MAP01_SCENARIO_CHART", "ScenarioCharts", ScenarioChartConfig::List);
}

void PacingTables::LoadPickupChart() {
    pickupChartConfigs =
        ReadChart<PickupChartConfig>("MAP01_PICKUP_CHART", "PickupChart", PickupChartConfig::ToList);
}

// The static_cast is not checked at run time: this object must be the base part of a DataManager.
void PacingTables::LoadGameDistanceScore() {
    // Only DataManager runs load steps, and its player vehicles are loaded by step 9.
    const auto& vehicles = static_cast<const DataManager&>(*this).playerVehicleConfigs;
    // Position in this list sets a vehicle's factor, so the ids are taken in the iteration order
    // of playerVehicleConfigs.
    std::vector<std::string> ids;
    ids.reserve(vehicles.size());
    for (const auto& [id, config] : vehicles) ids.push_back(id);
    LoadGameDistanceScore(ids);
}

void PacingTables::LoadGameDistanceScore(const std::vector<std::string>& playerVehicleIds) {
    const GameDistanceScoreList rows = Read("GAME_DISTANCE_SCORE", [](const JSONObject& doc) {
        return GameDistanceScoreConfig::List(
            RootList(doc, "GameDistanceScore", kSome.Because("a row per band of five levels")));
    });
    for (size_t n = 0; n < playerVehicleIds.size(); ++n) {
        // The first vehicle shares the row objects just read. The length check below belongs to
        // scaling, so it runs from the second vehicle on.
        if (n == 0) {
            gameDistanceScoreConfigs[playerVehicleIds[n]] = rows;
            continue;
        }
        // The vehicle at position 2 gets 1.25 * 1.25 = 1.5625, which turns a row of 100 and 200
        // into 156.25 and 312.5.
        const float factor = std::pow(1.25f, static_cast<float>(n));
        // New rows are made for each further vehicle, because scaling in place would also change
        // the rows the first vehicle holds.
        GameDistanceScoreList scaled;
        scaled.reserve(rows.size());
        for (size_t i = 0; i < rows.size(); ++i) {
            const std::vector<float>& pair = rows[i]->GameDistanceScore;
            // the copies read both numbers of every row; a short pair is a broken text
            if (pair.size() < 2)
                throw platform::JsonError("Row " + std::to_string(i) + " of 'GameDistanceScore' holds fewer than two numbers");
            scaled.push_back(std::make_shared<GameDistanceScoreConfig>(pair[0] * factor, pair[1] * factor));
        }
        gameDistanceScoreConfigs[playerVehicleIds[n]] = std::move(scaled);
    }
}

void PacingTables::LoadDailyScenarios() {
    dailyScenarioConfig = Read("TEMPLATE_SCENARIO_DAILY", [](const JSONObject& doc) {
        return ScenarioDailyConfig::ToArr(
            RootList(doc, "scenarios", kSome.Because("a variant is drawn from them")));
    });
}

std::shared_ptr<EnemyConfig> PacingTables::GetEnemyVehicleConfig(const std::string& id) {
    // The text's name is made on the first read only: a spawn asks every time.
    return enemyVehicleConfigs.Get(id, [&] { return ConfigText::ConvertDocument("Vehicles/" + id, EnemyConfig::FromJSON); });
}

// The id serves both as the cache key and as the name of the text.
std::shared_ptr<ScenarioBarricadeList> PacingTables::GetBarricadeScenarioConfig(const std::string& id) {
    return scenarioBarricadeConfigs.GetFromText(id, id, [](const JSONObject& doc) {
        return ScenarioBarricadeConfig::ToList(
            RootList(doc, "BarricadeScenario", kSome.Because("a variant is drawn from them")));
    });
}

// The array is taken without a minimum length, unlike the barricade variants.
std::shared_ptr<ScenarioHazardList> PacingTables::GetScenarioHazardConfig(const std::string& id) {
    return scenarioHazardConfigs.GetFromText(id, id, [](const JSONObject& doc) {
        return ScenarioHazardConfig::ToList(doc.GetArray("HazardScenario"));
    });
}

// Uses no member and no cache, so each caller gets an object of its own.
std::shared_ptr<ScenarioBossConfig> PacingTables::GetScenarioBossConfig() {
    return std::make_shared<ScenarioBossConfig>(Read("TEMPLATE_SCENARIO_BOSS", ScenarioBossConfig::FromJSON));
}
