// The records of the director's scenarios: barricade walls, missile volleys, the boss encounter
// and the daily helicopter's flight path. Lanes are held 0-based (the texts number them from 1).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/json_node.h"

// barricade scenario

// One barricade of a barricade scenario.
struct SpecificBarricadeConfig {
    int32_t lane = 0;  // 0 to 4; -1 when the text gives none
    float deltaY = 0;  // height above the road's top edge
    std::string template_;  // key "template": the barricade set piece's text

    static SpecificBarricadeConfig FromJSON(const platform::JSONObject& js);
    static std::vector<SpecificBarricadeConfig> ToArr(const std::vector<platform::JSONNode>& elements);
};

// One variant of a barricade scenario.
struct ScenarioBarricadeConfig {
    std::string factory;         // the scenario's kind name; nothing depends on it
    bool waitNoVehicle = false;  // stop traffic and place the wall once the road is clear
    std::vector<SpecificBarricadeConfig> scenarioBarricadesConfigs;  // key "specificBarricadeConfig"

    static ScenarioBarricadeConfig FromJSON(const platform::JSONObject& js);
    static std::vector<std::shared_ptr<ScenarioBarricadeConfig>> ToList(const std::vector<platform::JSONNode>& elements);
};

// missile scenario

// One missile of a missile scenario.
struct SpecificHazardConfig {
    float delay = 0;     // s from the scenario's start to the launch
    float delayRnd = 0;  // upper bound of a random extra delay
    int32_t lane = 0;    // 0 to 4; -1 when the text gives none
    std::string hazardTpl;  // the missile hazard's text

    static SpecificHazardConfig FromJSON(const platform::JSONObject& js);
    static std::vector<SpecificHazardConfig> ToArr(const std::vector<platform::JSONNode>& elements);
};

// One variant of a missile scenario.
struct ScenarioHazardConfig {
    std::string factory;  // no rule reads it
    std::vector<SpecificHazardConfig> specificHazardConfigs;  // key "hazards"

    static ScenarioHazardConfig FromJSON(const platform::JSONObject& js);
    static std::vector<std::shared_ptr<ScenarioHazardConfig>> ToList(const std::vector<platform::JSONNode>& elements);
};

// boss scenario

// The boss encounter, the whole document "TEMPLATE_SCENARIO_BOSS".
struct ScenarioBossConfig {
    std::string factory;         // no rule reads it
    float clearScreenTime = 0;   // s of clear road before the boss enters
    float exitScenarioTime = 0;  // s of the exit phase; also sets how fast the game speed returns
    std::vector<float> spawnOdds;  // read, no rule reads it

    static ScenarioBossConfig FromJSON(const platform::JSONObject& js);
};

// daily scenario

// One way-point of the helicopter's path.
struct RailConfig {
    float x = 0;  // road units
    float y = 0;
    float time = 0;  // s from the start of the flight
    float a = 0;     // rotation in degrees

    static RailConfig FromJSON(const platform::JSONObject& js);
    static std::vector<RailConfig> ToArr(const std::vector<platform::JSONNode>& elements);
};

// One variant of the daily helicopter scenario.
struct ScenarioDailyConfig {
    std::string factory;           // no rule reads it
    std::vector<RailConfig> rail;  // in flight order

    static ScenarioDailyConfig FromJSON(const platform::JSONObject& js);
    static std::vector<std::shared_ptr<ScenarioDailyConfig>> ToArr(const std::vector<platform::JSONNode>& elements);
};
