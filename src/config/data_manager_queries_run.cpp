// Queries the race asks while a run is set up and while it runs: rows by the player's level band,
// the spawn list of the current vehicle, rows of the time charts and the next background.
#include <algorithm>
#include <stdexcept>
#include <string>

#include "config/data_manager.h"
#include "framework/utils.h"
#include "profile/player_data.h"
#include "profile/player_schema.h"

namespace {

constexpr int32_t kLastDirectorBand = 5;  // levels 25 and above share the sixth director row

// Integer division puts levels 0 to LEVEL_BAND - 1 in band 0 and the next LEVEL_BAND levels in
// band 1. Negative levels end in band 0 too, which the casts to size_t in BandRow and GetSpawnList
// rely on.
int32_t BandOf(int32_t level) {
    return std::max(0, level / DataManager::LEVEL_BAND);
}

// Row `band`, or the last row when the table is shorter.
template <class Row>
const std::shared_ptr<Row>& BandRow(const std::vector<std::shared_ptr<Row>>& rows, int32_t band,
                                    const char* what) {
    // Has to come before the clamp below, because size() - 1 of an empty table wraps to a huge
    // value.
    if (rows.empty()) throw std::out_of_range(std::string("DataManager: the ") + what + " table is empty");
    return rows[std::min(static_cast<size_t>(band), rows.size() - 1)];
}

// The first row that lasts beyond the elapsed time; a time equal to a row's duration is past it.
template <class Row>
std::shared_ptr<Row> ChartRow(const std::vector<std::shared_ptr<Row>>& rows, float elapsed,
                              const char* message) {
    // The first match in table order wins, so rows must be sorted by rising duration. With
    // durations 30 and 60, an elapsed 30 gives the second row and 60 gives none.
    for (const auto& row : rows)
        if (row->duration > elapsed) return row;
    // Reached when the time has passed every row or the table is empty; the chart queries hand
    // this null on to their callers.
    Utils::LogError(message);
    return nullptr;
}

}  // namespace

// Goes from the vehicle to its list name, from that list and the level's band to a band key, and
// from the key to the templates. The result refers to the stored table entry, so it must not be
// kept longer than that entry.
const std::vector<std::string>& DataManager::GetSpawnList(int32_t level, int32_t /*dps*/) const {
    const std::string& vehicle = PlayerData::CurrentVehicleId();
    const auto list = spawnListMatrix.find(vehicle);
    if (list == spawnListMatrix.end())
        throw std::out_of_range("DataManager: no spawn list for vehicle \"" + vehicle + "\"");
    const auto bands = spawnMatrix.find(list->second);
    if (bands == spawnMatrix.end() || bands->second.empty())
        throw std::out_of_range("DataManager: spawn list \"" + list->second + "\" has no band keys");
    // Bands past the end share the last key: with 3 keys, band 5 uses index 2.
    const int32_t last = static_cast<int32_t>(bands->second.size()) - 1;
    const std::string& key = bands->second[static_cast<size_t>(std::min(BandOf(level), last))];
    const auto templates = vehicleTemplateKeys.find(key);
    if (templates == vehicleTemplateKeys.end())
        throw std::out_of_range("DataManager: no enemy templates for band key \"" + key + "\"");
    return templates->second;
}

// Unlike GetSpawnList, this accepts a list without band keys and returns 0 for it.
int32_t DataManager::GetSpawnMatrixHDimension(const std::string& vehicle) const {
    const auto list = spawnListMatrix.find(vehicle);
    if (list == spawnListMatrix.end())
        throw std::out_of_range("DataManager: no spawn list for vehicle \"" + vehicle + "\"");
    const auto bands = spawnMatrix.find(list->second);
    if (bands == spawnMatrix.end())
        throw std::out_of_range("DataManager: no spawn list \"" + list->second + "\"");
    return static_cast<int32_t>(bands->second.size());
}

// Two limits apply: band 8 is first cut to 5, then BandRow cuts it to row 3 if the table has only
// 4 rows.
std::shared_ptr<GameDirectorConfig> DataManager::GetGameDirectorConfig(int32_t level) const {
    return BandRow(gameDirectorConfigs, std::min(BandOf(level), kLastDirectorBand), "game director");
}

std::shared_ptr<GameDistanceScoreConfig> DataManager::GetGameDistanceScoreConfig() const {
    const std::string& vehicle = PlayerData::CurrentVehicleId();
    // The cap is the number of band keys, not the last index: with 4 keys the band can reach 4,
    // and BandRow falls back to the last row if there is no fifth.
    const int32_t band =
        std::min(BandOf(PlayerData::CurrentPlayerLevel()), GetSpawnMatrixHDimension(vehicle));
    const auto rows = gameDistanceScoreConfigs.find(vehicle);
    if (rows == gameDistanceScoreConfigs.end())
        throw std::out_of_range("DataManager: no distance scores for vehicle \"" + vehicle + "\"");
    return BandRow(rows->second, band, "distance score");
}

std::shared_ptr<VehicleSpawnChartConfig> DataManager::GetVehicleSpawnChartConfig(float duration) const {
    return ChartRow(vehicleSpawnChartConfigs, duration, "something went wong!");
}

std::shared_ptr<HazardSpawnChartConfig> DataManager::GetHazardSpawnChartConfig(float duration) const {
    return ChartRow(hazardSpawnChartConfigs, duration, "RETURNING NULL FROM HAZARD SPAWN MATRIX");
}

std::shared_ptr<PickupChartConfig> DataManager::GetPickUpChartConfig(float duration) const {
    return ChartRow(pickupChartConfigs, duration, "RETURNING NULL FROM PICK UP MATRIX");
}

namespace {
// Only reads the saved index, so peeking and advancing agree on the result. With 4 templates a
// saved 2 gives 3, and a saved 3 wraps to 0.
int32_t NextBackgroundIndex(size_t templates) {
    const int32_t count = static_cast<int32_t>(templates);
    const int32_t saved = PlayerData::GetSavedIntValue(Vireo::MiscellaneousSchema::BackgroundIndex);
    // a saved index outside the list (fewer templates than before) starts the walk again at 0
    return saved >= 0 && saved < count - 1 ? saved + 1 : 0;
}
}  // namespace

// Each call moves the saved walk one step on, although the method is const; use
// NextBackgroundTemplate to look ahead without moving it.
std::shared_ptr<BackgroundTemplateConfig> DataManager::GetBackgroundTemplate() const {
    if (backgroundTemplateConfigs.empty()) throw std::out_of_range("DataManager: no background templates");
    const int32_t next = NextBackgroundIndex(backgroundTemplateConfigs.size());
    PlayerData::SaveData(Vireo::MiscellaneousSchema::BackgroundIndex, next, true);
    return backgroundTemplateConfigs[static_cast<size_t>(next)];
}

// Returns what the next GetBackgroundTemplate call would return if the saved index stays as it is,
// but answers an empty list with null instead of throwing.
std::shared_ptr<BackgroundTemplateConfig> DataManager::NextBackgroundTemplate() const {
    if (backgroundTemplateConfigs.empty()) return nullptr;
    return backgroundTemplateConfigs[static_cast<size_t>(NextBackgroundIndex(backgroundTemplateConfigs.size()))];
}

std::shared_ptr<ScenarioChartConfig> DataManager::GetScenarioChart(int32_t i) const {
    if (i < 0 || static_cast<size_t>(i) >= scenarioChartConfigs.size())
        throw std::out_of_range("DataManager: no scenario chart " + std::to_string(i) + " (" +
                                std::to_string(scenarioChartConfigs.size()) + " charts)");
    return scenarioChartConfigs[static_cast<size_t>(i)];
}
