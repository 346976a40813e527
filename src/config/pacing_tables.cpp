#include "config/pacing_tables.h"

#include <cmath>

#include "config/data_manager.h"
#include "platform/errors.h"

using platform::JSONObject;

namespace {

JSONObject Read(const char* name) { return ConfigText::ReadConfigDocument(name); }

}  // namespace

void PacingTables::LoadGameDirector() {
    gameDirectorConfigs = GameDirectorConfig::List(Read("TEMPLATE_GAME_DIRECTOR_SETTINGS").GetArray("GameDirector"));
}

void PacingTables::LoadVehicleSpawnChart() {
    auto rows = VehicleSpawnChartConfig::List(Read("VEHICLE_SPAWN_CHART").GetArray("VehicleSpawnChart"));
    vehicleSpawnChartConfigs.insert(vehicleSpawnChartConfigs.end(), rows.begin(), rows.end());
}

void PacingTables::LoadHazardSpawnChart() {
    auto rows = HazardSpawnChartConfig::List(Read("HAZARD_SPAWN_CHART").GetArray("HazardSpawnChart"));
    hazardSpawnChartConfigs.insert(hazardSpawnChartConfigs.end(), rows.begin(), rows.end());
}

void PacingTables::LoadScenarioChart() {
    auto rows = ScenarioChartConfig::List(Read("MAP01_SCENARIO_CHART").GetArray("ScenarioCharts"));
    scenarioChartConfigs.insert(scenarioChartConfigs.end(), rows.begin(), rows.end());
}

void PacingTables::LoadPickupChart() {
    auto rows = PickupChartConfig::ToList(Read("MAP01_PICKUP_CHART").GetArray("PickupChart"));
    pickupChartConfigs.insert(pickupChartConfigs.end(), rows.begin(), rows.end());
}

void PacingTables::LoadGameDistanceScore() {
    // Only DataManager runs load steps, and its player vehicles are loaded by step 9.
    const auto& vehicles = static_cast<const DataManager&>(*this).playerVehicleConfigs;
    std::vector<std::string> ids;
    ids.reserve(vehicles.size());
    for (const auto& [id, config] : vehicles) ids.push_back(id);
    LoadGameDistanceScore(ids);
}

void PacingTables::LoadGameDistanceScore(const std::vector<std::string>& playerVehicleIds) {
    const GameDistanceScoreList rows =
        GameDistanceScoreConfig::List(Read("GAME_DISTANCE_SCORE").GetArray("GameDistanceScore"));
    for (size_t n = 0; n < playerVehicleIds.size(); ++n) {
        if (n == 0) {
            gameDistanceScoreConfigs[playerVehicleIds[n]] = rows;
            continue;
        }
        const float factor = std::pow(1.25f, static_cast<float>(n));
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
    dailyScenarioConfig = ScenarioDailyConfig::ToArr(Read("TEMPLATE_SCENARIO_DAILY").GetArray("scenarios"));
}

std::shared_ptr<EnemyConfig> PacingTables::GetEnemyVehicleConfig(const std::string& id) {
    return enemyVehicleConfigs.GetFromText(id, "Vehicles/" + id, EnemyConfig::FromJSON);
}

std::shared_ptr<ScenarioBarricadeList> PacingTables::GetBarricadeScenarioConfig(const std::string& id) {
    return scenarioBarricadeConfigs.GetFromText(id, id, [](const JSONObject& doc) {
        return ScenarioBarricadeConfig::ToList(doc.GetArray("BarricadeScenario"));
    });
}

std::shared_ptr<ScenarioHazardList> PacingTables::GetScenarioHazardConfig(const std::string& id) {
    return scenarioHazardConfigs.GetFromText(id, id, [](const JSONObject& doc) {
        return ScenarioHazardConfig::ToList(doc.GetArray("HazardScenario"));
    });
}

std::shared_ptr<ScenarioBossConfig> PacingTables::GetScenarioBossConfig() {
    return std::make_shared<ScenarioBossConfig>(ScenarioBossConfig::FromJSON(Read("TEMPLATE_SCENARIO_BOSS")));
}
