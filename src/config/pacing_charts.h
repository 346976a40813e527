// The records of a run's pacing: director settings and distance scores per level band, and the
// traffic, hazard, pickup and scenario charts that the run reads row by row as time goes on.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/json_node.h"

// Director settings of one band of five player levels; every field is an [easy, hard] pair.
struct GameDirectorConfig {
    std::vector<float> scenarioIntervalMax;     // s, upper bound of the pause between scenarios
    std::vector<float> vehicleChartTarget;      // chart clock value that ends its catch-up stretch
    std::vector<float> vehicleChartMax;         // chart clock value at which it stops
    std::vector<float> vehicleChartSlow;
    std::vector<float> gameSpeedAccel;          // growth of the game-speed factor per second
    std::vector<float> vehicleSpeedDrop;
    std::vector<float> scenarioIntervalMin;     // s, lower bound of the pause between scenarios
    std::vector<float> vehicleChartCatchup;
    std::vector<float> gameSpeedMax;
    std::vector<float> scenarioHazardTimerMin;  // a scenario starts only above this hazard timer
    std::vector<float> minBossInterval;         // held, no rule acts on it
    std::vector<float> gameSpeedStart;
    std::vector<float> minDailyInterval;        // held, no rule acts on it
    std::vector<float> scenarioChart;           // run time factor for the scenario chart

    static GameDirectorConfig FromJSON(const platform::JSONObject& js);
    static std::vector<std::shared_ptr<GameDirectorConfig>> List(const std::vector<platform::JSONNode>& elements);
};

// Distance-score factor of one band of five player levels.
struct GameDistanceScoreConfig {
    std::vector<float> GameDistanceScore;  // [easy, hard]

    GameDistanceScoreConfig() = default;
    GameDistanceScoreConfig(float easy, float hard);

    static GameDistanceScoreConfig FromJSON(const platform::JSONObject& js);
    static std::vector<std::shared_ptr<GameDistanceScoreConfig>> List(const std::vector<platform::JSONNode>& elements);
};

// Least time since a lane's last spawn, in game-speed seconds; keys "1" and "2" are names, not indexes.
struct SpawnDelay {
    float one = 0;  // at wave value 0
    float two = 0;  // at wave value 1
    float speedBurstMode = 0;

    static SpawnDelay FromJSON(const platform::JSONObject& js);
};

// Least time a lane has been clear; the same keys as SpawnDelay.
struct SpawnDelay2 {
    float one = 0;
    float two = 0;
    float speedBurstMode = 0;

    static SpawnDelay2 FromJSON(const platform::JSONObject& js);
};

// Enemy traffic of one stretch of the spawner's chart clock; the arrays are parallel to the
// spawn list, and the length of odds says how many positions take part.
struct VehicleSpawnChartConfig {
    std::vector<float> timeMax;  // above it since the position was last seen, its odds count as 1
    std::vector<float> odds;
    int32_t maxTotal = 0;        // no vehicle enters while this many are on the road (0 stops traffic)
    std::vector<float> timeMin;  // below it since the position was last seen, its odds count as 0
    std::vector<int32_t> max;    // most vehicles of a position at once
    float duration = 0;          // chart clock value up to which the row applies
    SpawnDelay2 spawnDelay2;
    SpawnDelay spawnDelay;

    static VehicleSpawnChartConfig FromJSON(const platform::JSONObject& js);
    static std::vector<std::shared_ptr<VehicleSpawnChartConfig>> List(const std::vector<platform::JSONNode>& elements);
};

// Road hazards of one stretch of run time.
struct HazardSpawnChartConfig {
    float odds = 0;     // chance per second once the hazard timer has reached timeMax
    float timeMin = 0;  // the hazard timer must be above it
    float duration = 0;
    std::vector<std::string> templates;  // "MISSILE" or "BARRICADE" texts; empty: no hazards
    float timeMax = 0;

    static HazardSpawnChartConfig FromJSON(const platform::JSONObject& js);
    static std::vector<std::shared_ptr<HazardSpawnChartConfig>> List(const std::vector<platform::JSONNode>& elements);
};

// Pickup drops of one stretch of run time; entry i is the pickup of key i + 1.
struct PickupChartConfig {
    float duration = 0;
    std::vector<float> odds;     // relative weights
    std::vector<float> timeMax;  // the weight grows by the time since last seen over this
    std::vector<float> timeMin;  // below it since last seen, the weight is 0

    static PickupChartConfig FromJSON(const platform::JSONObject& js);
    static std::vector<std::shared_ptr<PickupChartConfig>> ToList(const std::vector<platform::JSONNode>& elements);
};

// Scenarios of one stretch of run time scaled by the director's "SCENARIO_CHART" factor.
struct ScenarioChartConfig {
    float duration = 0;
    std::vector<float> odds;             // weights parallel to templates
    std::vector<std::string> templates;  // key "template"

    static ScenarioChartConfig FromJSON(const platform::JSONObject& js);
    static std::vector<std::shared_ptr<ScenarioChartConfig>> List(const std::vector<platform::JSONNode>& elements);
};
