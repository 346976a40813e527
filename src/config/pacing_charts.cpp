/*
 * Builds the records that pace a run: director settings, distance scores and the traffic, hazard,
 * pickup and scenario charts. Each chart is read key by key under simple rules, and then its
 * fields are checked against each other, such as parallel arrays for length, lower against upper
 * times, and template names for their kind. Those checks have to follow the reads, since they use
 * the filled fields rather than the JSON. The list functions hand an array to ConfigReading and
 * return shared records.
 */
#include "config/pacing_charts.h"

#include "config/config_reading.h"

using platform::JSONNode;
using platform::JSONObject;

using namespace ConfigRules;

namespace {

// Caps the length of "odds" in a traffic row, where a position also picks a counter. Raise it only
// together with the run's counters; the reason text at that read spells the number out and has to
// change too.
constexpr size_t kTemplateCounters = 22;     // the run keeps 22 per-template counters
// Plays the same part for the pickup chart: a ninth entry in "odds" would have no flag.
constexpr size_t kPickupChartPositions = 8;  // and an on/off flag for eight pickups
// Allows 0, unlike the duration rule below, because a minimum time or delay of 0 simply means no
// waiting.
constexpr auto kTime = Num::NotNegative().Because("a time in seconds");
// The value is an end point on the clock, not a length, so a row ending at 0 would cover no time.
constexpr auto kDuration = Num::Positive().Because("the row applies up to this time");

// One body for SpawnDelay and SpawnDelay2, which are distinct types with the same keys. It needs
// the fields one, two and speedBurstMode in the type, and the record argument gives the Reader the
// name of the actual one.
template <class Delay>
Delay ReadDelay(const JSONObject& js, std::string_view record) {
    const Reader r(js, record);
    Delay d;
    d.one = r.Float("1", kTime);
    d.two = r.Float("2", kTime);
    d.speedBurstMode = r.Float("speedBurstMode", kTime);
    return d;
}

// Per-position arrays parallel to "odds": each read at every position "odds" gives.
template <class T>
void Parallel(const Reader& r, std::string_view key, const std::vector<T>& values, size_t odds) {
    // Demands a minimum length and not an equal one, so surplus entries pass. With 5 odds, a
    // "timeMin" of 4 entries fails, because position 4 would be read past its end.
    r.Check(key, values.size() >= odds, [&] {
        return "needs at least as many entries as \"odds\" (" + std::to_string(odds) + "), not " +
               std::to_string(values.size());
    });
}

}  // namespace

GameDirectorConfig GameDirectorConfig::FromJSON(const JSONObject& js) {
    const Reader r(js, "GameDirectorConfig");
    // every key is an [easy, hard] pair blended by the run's difficulty
    constexpr auto pair = Items::Pair().Because("[easy, hard], blended by the run's difficulty");
    GameDirectorConfig c;
    c.scenarioIntervalMax = r.Floats("SCENARIO_INTERVAL_MAX", pair, kTime);
    c.vehicleChartTarget = r.Floats("VEHICLE_CHART_TARGET", pair, Num::NotNegative());
    c.vehicleChartMax = r.Floats("VEHICLE_CHART_MAX", pair, Num::NotNegative());
    // Carries the pair rule but no number rule, as do the drop and catch-up values, whereas the
    // neighbouring chart values must not be negative.
    c.vehicleChartSlow = r.Floats("VEHICLE_CHART_SLOW", pair);
    c.gameSpeedAccel = r.Floats("GAME_SPEED_ACCEL", pair, Num::NotNegative());
    c.vehicleSpeedDrop = r.Floats("VEHICLE_SPEED_DROP", pair);
    c.scenarioIntervalMin = r.Floats("SCENARIO_INTERVAL_MIN", pair, kTime);
    c.vehicleChartCatchup = r.Floats("VEHICLE_CHART_CATCHUP", pair);
    c.gameSpeedMax =
        r.Floats("GAME_SPEED_MAX", pair, Num::Positive().Because("the largest game-speed factor"));
    c.scenarioHazardTimerMin = r.Floats("SCENARIO_HAZARD_TIMER_MIN", pair, kTime);
    c.minBossInterval = r.Floats("MIN_BOSS_INTERVAL", pair, Num::Unused());
    c.gameSpeedStart =
        r.Floats("GAME_SPEED_START", pair, Num::Positive().Because("the game-speed factor at the start"));
    c.minDailyInterval = r.Floats("MIN_DAILY_INTERVAL", pair, Num::Unused());
    c.scenarioChart = r.Floats("SCENARIO_CHART", pair, Num::Positive().Because("the factor on the run time"));
    // Tests the easy end (0) and the hard end (1) separately. If the condition holds at both, it
    // also holds for any weighted mean of the two, so the blended values need no check of their
    // own.
    for (size_t end = 0; end < 2; ++end) {
        const std::string at = "[" + std::to_string(end) + "]";
        // The size tests keep the indexing in range when a list has fewer than two entries. The
        // comparison is strict because equal values give a rise of 0: a start of [1.0, 1.2] with a
        // maximum of [2.0, 1.2] passes at [0] and fails at [1].
        if (end < c.gameSpeedMax.size() && end < c.gameSpeedStart.size())
            r.Check("GAME_SPEED_MAX" + at, c.gameSpeedMax[end] > c.gameSpeedStart[end], [&] {
                return "must be above \"GAME_SPEED_START\"" + at + " (the speed ramp divides by its rise)";
            });
        // Equal bounds are fine here, unlike for the speeds: they just give a pause of fixed
        // length.
        if (end < c.scenarioIntervalMax.size() && end < c.scenarioIntervalMin.size())
            r.Check("SCENARIO_INTERVAL_MAX" + at, c.scenarioIntervalMax[end] >= c.scenarioIntervalMin[end],
                    [&] {
                        return "must be at least \"SCENARIO_INTERVAL_MIN\"" + at +
                               " (a pause is drawn between them)";
                    });
    }
    return c;
}

std::vector<std::shared_ptr<GameDirectorConfig>> GameDirectorConfig::List(const std::vector<JSONNode>& elements) {
    return ConfigReading::SharedRecords<GameDirectorConfig>(elements, "GameDirector");
}

// The braces matter: they make a two-entry list, so 3 and 5 give {3, 5}. Parentheses would select
// the vector's count-and-value constructor and give three entries of 5.
GameDistanceScoreConfig::GameDistanceScoreConfig(float easy, float hard) : GameDistanceScore{easy, hard} {}

GameDistanceScoreConfig GameDistanceScoreConfig::FromJSON(const JSONObject& js) {
    const Reader r(js, "GameDistanceScoreConfig");
    GameDistanceScoreConfig c;
    c.GameDistanceScore = r.Floats("GAME_DISTANCE_SCORE", Items::Pair().Because("[easy, hard]"),
                                   Num::Positive().Because("the factor that turns distance into score"));
    return c;
}

std::vector<std::shared_ptr<GameDistanceScoreConfig>> GameDistanceScoreConfig::List(const std::vector<JSONNode>& elements) {
    return ConfigReading::SharedRecords<GameDistanceScoreConfig>(elements, "GameDistanceScore");
}

SpawnDelay SpawnDelay::FromJSON(const JSONObject& js) {
    return ReadDelay<SpawnDelay>(js, "SpawnDelay");
}
SpawnDelay2 SpawnDelay2::FromJSON(const JSONObject& js) {
    return ReadDelay<SpawnDelay2>(js, "SpawnDelay2");
}

// The length of "odds" decides how many spawn positions take part, so the other three arrays are
// read with any length and measured against it at the end.
VehicleSpawnChartConfig VehicleSpawnChartConfig::FromJSON(const JSONObject& js) {
    const Reader r(js, "VehicleSpawnChartConfig");
    VehicleSpawnChartConfig c;
    c.timeMax = r.Floats("timeMax", Items::Any(), kTime);
    // Each entry is a chance and stays within 0 to 1, in contrast to the pickup and scenario
    // charts, whose odds are relative weights.
    c.odds =
        r.Floats("odds", Items::AtMost(kTemplateCounters).Because("the run keeps 22 per-template counters"),
                 Num::Fraction().Because("a chance"));
    c.maxTotal = r.Int("maxTotal", Num::NotNegative());
    c.timeMin = r.Floats("timeMin", Items::Any(), kTime);
    c.max = r.Ints("max", Items::Any());
    c.duration = r.Float("duration", kDuration);
    c.spawnDelay2 = r.Record<SpawnDelay2>("spawnDelay2");
    c.spawnDelay = r.Record<SpawnDelay>("spawnDelay");
    // Runs after all reads because "timeMax" is read before "odds", whose size is not known until
    // then.
    Parallel(r, "timeMin", c.timeMin, c.odds.size());
    Parallel(r, "timeMax", c.timeMax, c.odds.size());
    Parallel(r, "max", c.max, c.odds.size());
    return c;
}

std::vector<std::shared_ptr<VehicleSpawnChartConfig>> VehicleSpawnChartConfig::List(const std::vector<JSONNode>& elements) {
    return ConfigReading::SharedRecords<VehicleSpawnChartConfig>(elements, "VehicleSpawnChart");
}

HazardSpawnChartConfig HazardSpawnChartConfig::FromJSON(const JSONObject& js) {
    const Reader r(js, "HazardSpawnChartConfig");
    HazardSpawnChartConfig c;
    // A rate per second and not a fraction, so the rule sets no upper limit of 1.
    c.odds = r.Float("odds", Num::NotNegative().Because("a chance per second"));
    c.timeMin = r.Float("timeMin", kTime);
    c.duration = r.Float("duration", kDuration);
    c.templates = r.Texts("templates", Items::Any(), Txt::NotEmpty());
    c.timeMax = r.Float("timeMax", kTime);
    // Equal times pass; a maximum below the minimum would turn the waiting window inside out.
    r.Check("timeMax", c.timeMax >= c.timeMin, "must be at least \"timeMin\"");
    // Sorts each name by the word it contains and passes it to Refer under that kind. "MISSILE" is
    // tested first, so a name containing both words counts as a missile. The field text carries
    // the index, as in "templates[2]", to point at the exact entry.
    for (size_t i = 0; i < c.templates.size(); ++i) {
        const std::string& id = c.templates[i];
        const std::string field = "templates[" + std::to_string(i) + "]";
        if (id.find("MISSILE") != std::string::npos)
            Refer(Ref::Missile, field, id);
        else if (id.find("BARRICADE") != std::string::npos)
            Refer(Ref::Barricade, field, id);
        else if (!id.empty())
            r.Check(field, false, [&] {
                // Reached when neither word matches, hence the condition that is simply false.
                // Empty names are left out of this branch because the NotEmpty rule at the read
                // already covers them.
                return "must name a missile (\"MISSILE\") or a barricade (\"BARRICADE\"), not \"" + id + "\"";
            });
    }
    return c;
}

std::vector<std::shared_ptr<HazardSpawnChartConfig>> HazardSpawnChartConfig::List(const std::vector<JSONNode>& elements) {
    return ConfigReading::SharedRecords<HazardSpawnChartConfig>(elements, "HazardSpawnChart");
}

PickupChartConfig PickupChartConfig::FromJSON(const JSONObject& js) {
    const Reader r(js, "PickupChartConfig");
    PickupChartConfig c;
    c.duration = r.Float("duration", kDuration);
    // Entry i belongs to pickup key i + 1, so the eight positions stand for keys 1 to 8. A weight
    // of 0 is allowed and keeps its place, which matters because dropping an entry would shift the
    // later ones to other pickups.
    c.odds = r.Floats("odds",
                      Items::AtMost(kPickupChartPositions).Because("the run keeps a flag for eight pickups"),
                      Num::NotNegative().Because("a weight"));
    c.timeMax = r.Floats("timeMax", Items::Any(), kTime);
    c.timeMin = r.Floats("timeMin", Items::Any(), kTime);
    Parallel(r, "timeMin", c.timeMin, c.odds.size());
    Parallel(r, "timeMax", c.timeMax, c.odds.size());
    return c;
}

std::vector<std::shared_ptr<PickupChartConfig>> PickupChartConfig::ToList(const std::vector<JSONNode>& elements) {
    return ConfigReading::SharedRecords<PickupChartConfig>(elements, "PickupChart");
}

ScenarioChartConfig ScenarioChartConfig::FromJSON(const JSONObject& js) {
    const Reader r(js, "ScenarioChartConfig");
    ScenarioChartConfig c;
    c.duration = r.Float("duration", kDuration);
    c.odds = r.Floats("odds", Items::Any().Weights(), Num::NotNegative().Because("a weight"));
    c.templates = r.Texts("template", Items::Any(), Txt::NotEmpty());  // singular key, plural field
    // Here the names set the required length, the reverse of the other charts, where "odds" does.
    // Three names with two weights fail, while spare weights pass.
    r.Check("odds", c.odds.size() >= c.templates.size(), [&] {
        return "needs at least as many entries as \"template\" (" + std::to_string(c.templates.size()) +
               "), not " + std::to_string(c.odds.size());
    });
    // Boss and daily scenarios are accepted by name alone and pass through without a Refer call. A
    // new scenario kind has to be added to these tests, or its rows fail the last check.
    for (size_t i = 0; i < c.templates.size(); ++i) {
        const std::string& id = c.templates[i];
        const std::string field = "template[" + std::to_string(i) + "]";
        // tested by content in the director's order; barricade and missile scenarios name their texts
        if (id.find("TEMPLATE_SCENARIO_BARRICADE") != std::string::npos ||
            id.find("TEMPLATE_SCENARIO_MISSILE") != std::string::npos)
            Refer(Ref::Text, field, id);
        else if (id.find("TEMPLATE_SCENARIO_BOSS") == std::string::npos &&
                 id.find("TEMPLATE_SCENARIO_DAILY") == std::string::npos && !id.empty())
            r.Check(field, false, [&] {
                return "must name a scenario kind (barricade, missile, boss or daily), not \"" + id + "\"";
            });
    }
    return c;
}

std::vector<std::shared_ptr<ScenarioChartConfig>> ScenarioChartConfig::List(const std::vector<JSONNode>& elements) {
    return ConfigReading::SharedRecords<ScenarioChartConfig>(elements, "ScenarioCharts");
}
