#include "config/pacing_charts.h"

#include "config/config_reading.h"

using platform::JSONNode;
using platform::JSONObject;

namespace {

template <class T>
std::vector<std::shared_ptr<T>> SharedRecords(const std::vector<JSONNode>& elements, std::string_view key) {
    std::vector<std::shared_ptr<T>> out;
    out.reserve(elements.size());
    for (const auto& e : elements) out.push_back(std::make_shared<T>(T::FromJSON(ConfigReading::RequireObject(e, key))));
    return out;
}

template <class Delay>
Delay ReadDelay(const JSONObject& js) {
    Delay d;
    d.one = js.GetFloat("1");
    d.two = js.GetFloat("2");
    d.speedBurstMode = js.GetFloat("speedBurstMode");
    return d;
}

}  // namespace

GameDirectorConfig GameDirectorConfig::FromJSON(const JSONObject& js) {
    GameDirectorConfig c;
    c.scenarioIntervalMax = js.GetFloatArray("SCENARIO_INTERVAL_MAX");
    c.vehicleChartTarget = js.GetFloatArray("VEHICLE_CHART_TARGET");
    c.vehicleChartMax = js.GetFloatArray("VEHICLE_CHART_MAX");
    c.vehicleChartSlow = js.GetFloatArray("VEHICLE_CHART_SLOW");
    c.gameSpeedAccel = js.GetFloatArray("GAME_SPEED_ACCEL");
    c.vehicleSpeedDrop = js.GetFloatArray("VEHICLE_SPEED_DROP");
    c.scenarioIntervalMin = js.GetFloatArray("SCENARIO_INTERVAL_MIN");
    c.vehicleChartCatchup = js.GetFloatArray("VEHICLE_CHART_CATCHUP");
    c.gameSpeedMax = js.GetFloatArray("GAME_SPEED_MAX");
    c.scenarioHazardTimerMin = js.GetFloatArray("SCENARIO_HAZARD_TIMER_MIN");
    c.minBossInterval = js.GetFloatArray("MIN_BOSS_INTERVAL");
    c.gameSpeedStart = js.GetFloatArray("GAME_SPEED_START");
    c.minDailyInterval = js.GetFloatArray("MIN_DAILY_INTERVAL");
    c.scenarioChart = js.GetFloatArray("SCENARIO_CHART");
    return c;
}

std::vector<std::shared_ptr<GameDirectorConfig>> GameDirectorConfig::List(const std::vector<JSONNode>& elements) {
    return SharedRecords<GameDirectorConfig>(elements, "GameDirector");
}

GameDistanceScoreConfig::GameDistanceScoreConfig(float easy, float hard) : GameDistanceScore{easy, hard} {}

GameDistanceScoreConfig GameDistanceScoreConfig::FromJSON(const JSONObject& js) {
    GameDistanceScoreConfig c;
    c.GameDistanceScore = js.GetFloatArray("GAME_DISTANCE_SCORE");
    return c;
}

std::vector<std::shared_ptr<GameDistanceScoreConfig>> GameDistanceScoreConfig::List(const std::vector<JSONNode>& elements) {
    return SharedRecords<GameDistanceScoreConfig>(elements, "GameDistanceScore");
}

SpawnDelay SpawnDelay::FromJSON(const JSONObject& js) { return ReadDelay<SpawnDelay>(js); }
SpawnDelay2 SpawnDelay2::FromJSON(const JSONObject& js) { return ReadDelay<SpawnDelay2>(js); }

VehicleSpawnChartConfig VehicleSpawnChartConfig::FromJSON(const JSONObject& js) {
    VehicleSpawnChartConfig c;
    c.timeMax = js.GetFloatArray("timeMax");
    c.odds = js.GetFloatArray("odds");
    c.maxTotal = js.GetInt("maxTotal");
    c.timeMin = js.GetFloatArray("timeMin");
    c.max = js.GetIntArray("max");
    c.duration = js.GetFloat("duration");
    c.spawnDelay2 = SpawnDelay2::FromJSON(js.GetObject("spawnDelay2"));
    c.spawnDelay = SpawnDelay::FromJSON(js.GetObject("spawnDelay"));
    return c;
}

std::vector<std::shared_ptr<VehicleSpawnChartConfig>> VehicleSpawnChartConfig::List(const std::vector<JSONNode>& elements) {
    return SharedRecords<VehicleSpawnChartConfig>(elements, "VehicleSpawnChart");
}

HazardSpawnChartConfig HazardSpawnChartConfig::FromJSON(const JSONObject& js) {
    HazardSpawnChartConfig c;
    c.odds = js.GetFloat("odds");
    c.timeMin = js.GetFloat("timeMin");
    c.duration = js.GetFloat("duration");
    c.templates = js.GetStringArray("templates");
    c.timeMax = js.GetFloat("timeMax");
    return c;
}

std::vector<std::shared_ptr<HazardSpawnChartConfig>> HazardSpawnChartConfig::List(const std::vector<JSONNode>& elements) {
    return SharedRecords<HazardSpawnChartConfig>(elements, "HazardSpawnChart");
}

PickupChartConfig PickupChartConfig::FromJSON(const JSONObject& js) {
    PickupChartConfig c;
    c.duration = js.GetFloat("duration");
    c.odds = js.GetFloatArray("odds");
    c.timeMax = js.GetFloatArray("timeMax");
    c.timeMin = js.GetFloatArray("timeMin");
    return c;
}

std::vector<std::shared_ptr<PickupChartConfig>> PickupChartConfig::ToList(const std::vector<JSONNode>& elements) {
    return SharedRecords<PickupChartConfig>(elements, "PickupChart");
}

ScenarioChartConfig ScenarioChartConfig::FromJSON(const JSONObject& js) {
    ScenarioChartConfig c;
    c.duration = js.GetFloat("duration");
    c.odds = js.GetFloatArray("odds");
    c.templates = js.GetStringArray("template");  // singular key, plural field
    return c;
}

std::vector<std::shared_ptr<ScenarioChartConfig>> ScenarioChartConfig::List(const std::vector<JSONNode>& elements) {
    return SharedRecords<ScenarioChartConfig>(elements, "ScenarioCharts");
}
