/*
 * Converts the JSON of the director's scenarios into plain records. Each FromJSON opens a Reader
 * under its record's name and takes the keys one by one, each number, text or list with the rule
 * it must meet. Scenario records pull in their nested barricades, missiles or way-points through
 * the Reader, while the list functions convert a whole array. Nothing is kept between calls.
 */
#include "config/scenario_configs.h"

#include "config/config_reading.h"
#include "platform/numbers.h"

using platform::JSONNode;
using platform::JSONObject;

using namespace ConfigRules;

namespace {

// Texts number lanes from 1; the lowest integer cannot be decremented and fails the record.
int32_t ReadLane(const Reader& r) {
    // Lane 1 becomes 0 and lane 5 becomes 4. A text without a lane reads as 0 and so ends as -1,
    // which users of the record must expect.
    return platform::CheckedSubtract(r.Int("lane", Num::Lane().Because("lanes are 1 to 5")), 1);
}

}  // namespace

SpecificBarricadeConfig SpecificBarricadeConfig::FromJSON(const JSONObject& js) {
    const Reader r(js, "SpecificBarricadeConfig");
    SpecificBarricadeConfig c;
    c.lane = ReadLane(r);
    // No bounds, so a negative height passes too.
    c.deltaY = r.Float("deltaY", Num::Any());
    c.template_ = r.Text("template", Txt::Refers(Ref::Barricade).Because("the set piece placed"));
    return c;
}

std::vector<SpecificBarricadeConfig> SpecificBarricadeConfig::ToArr(const std::vector<JSONNode>& elements) {
    // Returns the records by value; the scenario variants further down come as shared pointers.
    return ConfigReading::ReadRecords<SpecificBarricadeConfig>(elements, "specificBarricadeConfig");
}

ScenarioBarricadeConfig ScenarioBarricadeConfig::FromJSON(const JSONObject& js) {
    const Reader r(js, "ScenarioBarricadeConfig");
    ScenarioBarricadeConfig c;
    c.factory = r.Text("factory", Txt::Unused());
    c.waitNoVehicle = r.Flag("waitNoVehicle");
    // An empty list is accepted, so a variant may hold no barricades.
    c.scenarioBarricadesConfigs = r.Records<SpecificBarricadeConfig>("specificBarricadeConfig", Items::Any());
    return c;
}

std::vector<std::shared_ptr<ScenarioBarricadeConfig>> ScenarioBarricadeConfig::ToList(const std::vector<JSONNode>& elements) {
    return ConfigReading::SharedRecords<ScenarioBarricadeConfig>(elements, "BarricadeScenario");
}

SpecificHazardConfig SpecificHazardConfig::FromJSON(const JSONObject& js) {
    const Reader r(js, "SpecificHazardConfig");
    SpecificHazardConfig c;
    c.delay = r.Float("delay", Num::NotNegative().Because("seconds to the launch"));
    // Added on top of delay: with delay 2 and delayRnd 1 the launch falls between 2 and 3 seconds.
    // A negative range breaks the rule.
    c.delayRnd = r.Float("delayRnd", Num::NotNegative().Because("the range of a random extra delay"));
    // The same conversion as for barricades, so both kinds of scenario count lanes from 0.
    c.lane = ReadLane(r);
    c.hazardTpl = r.Text("hazardTpl", Txt::Refers(Ref::Missile).Because("the missile launched"));
    return c;
}

std::vector<SpecificHazardConfig> SpecificHazardConfig::ToArr(const std::vector<JSONNode>& elements) {
    return ConfigReading::ReadRecords<SpecificHazardConfig>(elements, "hazards");
}

ScenarioHazardConfig ScenarioHazardConfig::FromJSON(const JSONObject& js) {
    const Reader r(js, "ScenarioHazardConfig");
    ScenarioHazardConfig c;
    c.factory = r.Text("factory", Txt::Unused());
    // Any count is allowed, none included.
    c.specificHazardConfigs = r.Records<SpecificHazardConfig>("hazards", Items::Any());
    return c;
}

std::vector<std::shared_ptr<ScenarioHazardConfig>> ScenarioHazardConfig::ToList(const std::vector<JSONNode>& elements) {
    return ConfigReading::SharedRecords<ScenarioHazardConfig>(elements, "HazardScenario");
}

ScenarioBossConfig ScenarioBossConfig::FromJSON(const JSONObject& js) {
    const Reader r(js, "ScenarioBossConfig");
    ScenarioBossConfig c;
    c.factory = r.Text("factory", Txt::Unused());
    c.clearScreenTime = r.Float("clearScreenTime", Num::NotNegative().Because("seconds"));
    c.exitScenarioTime = r.Float("exitScenarioTime", Num::NotNegative().Because("seconds"));
    // Neither the count nor the values are restricted, as no rule depends on them.
    c.spawnOdds = r.Floats("spawnOdds", Items::Any(), Num::Unused());
    return c;
}

RailConfig RailConfig::FromJSON(const JSONObject& js) {
    const Reader r(js, "RailConfig");
    RailConfig c;
    c.x = r.Float("x", Num::Any());
    c.y = r.Float("y", Num::Any());
    // Measured from the start of the flight, not from the previous way-point; ScenarioDailyConfig
    // relies on this when it compares neighbours.
    c.time = r.Float("time", Num::NotNegative().Because("seconds from the flight's start"));
    c.a = r.Float("a", Num::Any());
    return c;
}

std::vector<RailConfig> RailConfig::ToArr(const std::vector<JSONNode>& elements) {
    return ConfigReading::ReadRecords<RailConfig>(elements, "rail");
}

ScenarioDailyConfig ScenarioDailyConfig::FromJSON(const JSONObject& js) {
    const Reader r(js, "ScenarioDailyConfig");
    ScenarioDailyConfig c;
    c.factory = r.Text("factory", Txt::Unused());
    // A single point would give no leg to fly, hence the minimum of two.
    c.rail = r.Records<RailConfig>(
        "rail", Items::AtLeast(2).Because("the helicopter flies from one way-point to the next"));
    // The order of times spans several records, so RailConfig cannot check it alone. The times are
    // collected once the rail is read and checked as a list: 0, 1.5, 4 gives legs of 1.5 and 2.5
    // seconds, while 0, 2, 1 would give a leg of -1.
    std::vector<float> times;
    for (const RailConfig& p : c.rail) times.push_back(p.time);
    r.CheckList("rail", times,
                Items::Any().Rising().Because("the way-points' \"time\": each leg lasts the difference"));
    return c;
}

std::vector<std::shared_ptr<ScenarioDailyConfig>> ScenarioDailyConfig::ToArr(const std::vector<JSONNode>& elements) {
    // Gives shared pointers, although RailConfig's function of the same name gives values.
    return ConfigReading::SharedRecords<ScenarioDailyConfig>(elements, "scenarios");
}
