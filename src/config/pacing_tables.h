// The configuration tables of the race's pacing: game director, vehicle, hazard, scenario and
// pickup charts, distance scores and daily scenarios, with their steps of the start-up load,
// and the enemy and scenario templates read on first use.
#pragma once

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "config/config_cache.h"
#include "config/enemy_configs.h"
#include "config/pacing_charts.h"
#include "config/scenario_configs.h"

using ScenarioBarricadeList = std::vector<std::shared_ptr<ScenarioBarricadeConfig>>;
using ScenarioHazardList = std::vector<std::shared_ptr<ScenarioHazardConfig>>;
using GameDistanceScoreList = std::vector<std::shared_ptr<GameDistanceScoreConfig>>;

// DataManager derives from this struct, so the tables read as DataManager's own fields.
struct PacingTables {
    // start-up tables
    std::vector<std::shared_ptr<GameDirectorConfig>> gameDirectorConfigs;             // 2
    std::vector<std::shared_ptr<VehicleSpawnChartConfig>> vehicleSpawnChartConfigs;   // 3
    std::vector<std::shared_ptr<HazardSpawnChartConfig>> hazardSpawnChartConfigs;     // 6
    std::vector<std::shared_ptr<ScenarioChartConfig>> scenarioChartConfigs;           // 7
    std::vector<std::shared_ptr<PickupChartConfig>> pickupChartConfigs;               // 12
    std::unordered_map<std::string, GameDistanceScoreList> gameDistanceScoreConfigs;  // 25, by player vehicle id
    std::vector<std::shared_ptr<ScenarioDailyConfig>> dailyScenarioConfig;            // 30

    // lazy caches: enemies by id, scenarios by resource name
    ConfigCache<EnemyConfig> enemyVehicleConfigs;
    ConfigCache<ScenarioBarricadeList> scenarioBarricadeConfigs;
    ConfigCache<ScenarioHazardList> scenarioHazardConfigs;

    // load steps, called by DataManager::LoadConfigData in load order
    void LoadGameDirector();        // 2 "TEMPLATE_GAME_DIRECTOR_SETTINGS"
    void LoadVehicleSpawnChart();   // 3 "VEHICLE_SPAWN_CHART"
    void LoadHazardSpawnChart();    // 6 "HAZARD_SPAWN_CHART"
    void LoadScenarioChart();       // 7 "MAP01_SCENARIO_CHART"
    void LoadPickupChart();         // 12 "MAP01_PICKUP_CHART"
    void LoadGameDistanceScore();   // 25 "GAME_DISTANCE_SCORE", for DataManager's player vehicles
    void LoadDailyScenarios();      // 30 "TEMPLATE_SCENARIO_DAILY"

    // Step 25 for the player vehicles in "PLAYER_VEHICLE" order: the first takes the rows as
    // read, the one at position n each row scaled by 1.25^n (in single precision).
    void LoadGameDistanceScore(const std::vector<std::string>& playerVehicleIds);

    // lazy and per-call getters; an error reaches the caller and caches nothing
    std::shared_ptr<EnemyConfig> GetEnemyVehicleConfig(const std::string& id);  // "Vehicles/" + id
    std::shared_ptr<ScenarioBarricadeList> GetBarricadeScenarioConfig(const std::string& id);
    std::shared_ptr<ScenarioHazardList> GetScenarioHazardConfig(const std::string& id);
    // "TEMPLATE_SCENARIO_BOSS", read anew on every call
    static std::shared_ptr<ScenarioBossConfig> GetScenarioBossConfig();
};
