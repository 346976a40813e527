#include "config/scenario_configs.h"

#include "config/config_reading.h"
#include "platform/numbers.h"

using platform::JSONNode;
using platform::JSONObject;

namespace {

// Texts number lanes from 1; the lowest integer cannot be decremented and fails the record.
int32_t ReadLane(const JSONObject& js) { return platform::CheckedSubtract(js.GetInt("lane"), 1); }

template <class T>
std::vector<std::shared_ptr<T>> SharedRecords(const std::vector<JSONNode>& elements, std::string_view key) {
    std::vector<std::shared_ptr<T>> out;
    out.reserve(elements.size());
    for (const auto& e : elements) out.push_back(std::make_shared<T>(T::FromJSON(ConfigReading::RequireObject(e, key))));
    return out;
}

}  // namespace

SpecificBarricadeConfig SpecificBarricadeConfig::FromJSON(const JSONObject& js) {
    SpecificBarricadeConfig c;
    c.lane = ReadLane(js);
    c.deltaY = js.GetFloat("deltaY");
    c.template_ = js.GetString("template");
    return c;
}

std::vector<SpecificBarricadeConfig> SpecificBarricadeConfig::ToArr(const std::vector<JSONNode>& elements) {
    return ConfigReading::ReadRecords<SpecificBarricadeConfig>(elements, "specificBarricadeConfig");
}

ScenarioBarricadeConfig ScenarioBarricadeConfig::FromJSON(const JSONObject& js) {
    ScenarioBarricadeConfig c;
    c.factory = js.GetString("factory");
    c.waitNoVehicle = js.GetBool("waitNoVehicle");
    c.scenarioBarricadesConfigs = SpecificBarricadeConfig::ToArr(js.GetArray("specificBarricadeConfig"));
    return c;
}

std::vector<std::shared_ptr<ScenarioBarricadeConfig>> ScenarioBarricadeConfig::ToList(const std::vector<JSONNode>& elements) {
    return SharedRecords<ScenarioBarricadeConfig>(elements, "BarricadeScenario");
}

SpecificHazardConfig SpecificHazardConfig::FromJSON(const JSONObject& js) {
    SpecificHazardConfig c;
    c.delay = js.GetFloat("delay");
    c.delayRnd = js.GetFloat("delayRnd");
    c.lane = ReadLane(js);
    c.hazardTpl = js.GetString("hazardTpl");
    return c;
}

std::vector<SpecificHazardConfig> SpecificHazardConfig::ToArr(const std::vector<JSONNode>& elements) {
    return ConfigReading::ReadRecords<SpecificHazardConfig>(elements, "hazards");
}

ScenarioHazardConfig ScenarioHazardConfig::FromJSON(const JSONObject& js) {
    ScenarioHazardConfig c;
    c.factory = js.GetString("factory");
    c.specificHazardConfigs = SpecificHazardConfig::ToArr(js.GetArray("hazards"));
    return c;
}

std::vector<std::shared_ptr<ScenarioHazardConfig>> ScenarioHazardConfig::ToList(const std::vector<JSONNode>& elements) {
    return SharedRecords<ScenarioHazardConfig>(elements, "HazardScenario");
}

ScenarioBossConfig ScenarioBossConfig::FromJSON(const JSONObject& js) {
    ScenarioBossConfig c;
    c.factory = js.GetString("factory");
    c.clearScreenTime = js.GetFloat("clearScreenTime");
    c.exitScenarioTime = js.GetFloat("exitScenarioTime");
    c.spawnOdds = js.GetFloatArray("spawnOdds");
    return c;
}

RailConfig RailConfig::FromJSON(const JSONObject& js) {
    RailConfig c;
    c.x = js.GetFloat("x");
    c.y = js.GetFloat("y");
    c.time = js.GetFloat("time");
    c.a = js.GetFloat("a");
    return c;
}

std::vector<RailConfig> RailConfig::ToArr(const std::vector<JSONNode>& elements) {
    return ConfigReading::ReadRecords<RailConfig>(elements, "rail");
}

ScenarioDailyConfig ScenarioDailyConfig::FromJSON(const JSONObject& js) {
    ScenarioDailyConfig c;
    c.factory = js.GetString("factory");
    c.rail = RailConfig::ToArr(js.GetArray("rail"));
    return c;
}

std::vector<std::shared_ptr<ScenarioDailyConfig>> ScenarioDailyConfig::ToArr(const std::vector<JSONNode>& elements) {
    return SharedRecords<ScenarioDailyConfig>(elements, "scenarios");
}
