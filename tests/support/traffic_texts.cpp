/*
 * Builds three chart texts as JSON, keyed by configuration name, so that vehicles come from a
 * single row while the hazard and scenario rows hold empty lists.
 */
#include "support/traffic_texts.h"

#include <nlohmann/json.hpp>

namespace zvtest {

std::map<std::string, std::string> TrafficTexts() {
    using Json = nlohmann::ordered_json;
    // In nlohmann::json a braced list of name and value pairs becomes an object, so the spawn
    // delays are objects and the odds an array.
    Json row = {
        {"duration", 1000000},
        {"maxTotal", kTrafficMaxTotal},
        {"odds", {0.1, 0.4, 0.4, 0.4, 0.3, 0.3, 0.3, 0.2, 0.2, 0.2, 0, 0, 0, 0.15}},
        {"timeMin", {10, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 20}},
        {"timeMax", {40, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
        {"max", Json::array()},
        {"spawnDelay", {{"1", 1.0}, {"2", 0.7}, {"speedBurstMode", 0.4}}},
        {"spawnDelay2", {{"1", 0.6}, {"2", 0.4}, {"speedBurstMode", 0.25}}},
    };
    // The odds and times have 14 entries each, so only the first 14 of the 22 limits are copied.
    for (size_t i = 0; i < 14; ++i) row["max"].push_back(kTrafficTypeMax[i]);
    const Json hazards = {{"HazardSpawnChart",
                           {{{"duration", 1000000},
                             {"templates", Json::array()},
                             {"timeMin", 0},
                             {"timeMax", 0},
                             {"odds", 0}}}}};
    const Json scenarios = {
        {"ScenarioCharts", {{{"duration", 1000000}, {"template", Json::array()}, {"odds", Json::array()}}}}};
    return {
        {"VEHICLE_SPAWN_CHART", Json{{"VehicleSpawnChart", {row}}}.dump()},
        {"HAZARD_SPAWN_CHART", hazards.dump()},
        {"MAP01_SCENARIO_CHART", scenarios.dump()},
    };
}

}  // namespace zvtest
