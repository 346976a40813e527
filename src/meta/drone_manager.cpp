/*
 * Loads the drone tables from one default document, answers price, card, stat and difficulty
 * lookups from them, and draws random drones. Init has to run before the lookups: it fills the
 * tables and empties the three per-drone caches, which then fill on request. PickDrone settles the
 * side and hands over to PickDroneType, which draws a type by the odds and checks its side in the
 * DataManager's configuration. What the player owns or has equipped is read from PlayerData at
 * each call.
 */
#include "meta/drone_manager.h"

#include <algorithm>
#include <stdexcept>

#include "config/config_text.h"
#include "config/data_manager.h"
#include "engine/random.h"
#include "framework/utils.h"
#include "meta/random_selector.h"
#include "platform/errors.h"
#include "profile/drone_data.h"
#include "profile/player_data.h"

namespace {

// The low bound is applied last, so it wins when the range is empty: Clamp(3, 0, -1) gives 0.
int32_t Clamp(int32_t value, int32_t low, int32_t high) { return std::max(low, std::min(value, high)); }

}  // namespace

void DroneManager::OnEnable() { instance_ = this; }

void DroneManager::OnDestroy() {
    // Clears the pointer only if it is still this object's, so destroying an old manager does not
    // unpublish a newer one.
    if (instance_ == this) instance_ = nullptr;
}

void DroneManager::Init() {
    DEFAULT_DATA_TABLE = LoadDefaultsTable();
    _droneDupeResolve = DUPE_RESOLVE_HYBRID;  // whatever the table says
    _garageMaxSpace = DEFAULT_DATA_TABLE.droneMaxGarageSpace;
    _droneMountCost = DEFAULT_DATA_TABLE.droneBuildCost;
    _droneBuildCost = DEFAULT_DATA_TABLE.droneBuildCost;
    _droneEvolveCost = DEFAULT_DATA_TABLE.droneEvolveCost;
    _droneUpgradeCost = DEFAULT_DATA_TABLE.droneUpgradeCost;
    _abilityOdds = DEFAULT_DATA_TABLE.droneAbilityOdds;
    _abilityOddsK = DEFAULT_DATA_TABLE.droneAbilityOddsK;
    _buildOrder = DEFAULT_DATA_TABLE.droneBuildOrder;
    _droneStats = DEFAULT_DATA_TABLE.droneStats;
    // The caches start empty again, so a repeated Init does not go on serving files read before
    // it.
    _droneBaseTmpltTbl = {};
    _droneAbilityVisTbl = {};
    _droneBodyVisTbl = {};
    // Set last: if the first load throws, initialised() stays false.
    initialised_ = true;
}

DroneDefaultDataTable DroneManager::LoadDefaultsTable() {
    return ConfigText::ConvertDocument("Drones/DRONE_DEFAULT_TABLE", DroneDefaultDataTable::FromJSON);
}

std::optional<std::string> DroneManager::ReadTextFromResource(const std::string& resourceName) {
    return ConfigText::ReadTextFromResource(resourceName);
}

std::u16string DroneManager::XOR(std::u16string_view key, std::u16string_view input) { return ConfigText::XOR(key, input); }

platform::JSONObject DroneManager::GetJsonForFile(const std::string& file) {
    return ConfigText::ReadConfigDocument("Drones/" + file);
}

// The configuration only matters while the id is not cached; later calls with the same id get the
// file read first. The reference points into the cached object, so do not hold it across another
// Init.
const platform::JSONObject& DroneManager::GetDroneBaseData(const std::string& id, const DroneConfig& config) {
    return *_droneBaseTmpltTbl.Get(id, [&config] { return GetJsonForFile(config.configFiles.baseConfigFile); });
}

const platform::JSONObject& DroneManager::GetDroneAbilityData(const std::string& id, const DroneConfig& config) {
    return *_droneAbilityVisTbl.Get(id, [&config] { return GetJsonForFile(config.configFiles.abilityConfigFile); });
}

// Hands out shared ownership, unlike the two lookups above, so a caller can keep the result after
// Init replaces the cache.
std::shared_ptr<DroneTextureConfig> DroneManager::GetDroneBodyTextureData(const std::string& id, const DroneConfig& config) {
    return _droneBodyVisTbl.Get(id, [&config] {
        return ConfigText::ConvertDocument("Drones/" + config.configFiles.textureConfigFile,
                                           DroneTextureConfig::FromJSON);
    });
}

const DroneStatConfig& DroneManager::GetStatsData(const std::string& factory) const {
    const auto it = _droneStats.droneStats.find(factory);
    if (it == _droneStats.droneStats.end()) throw std::out_of_range("No drone stats for the kind '" + factory + "'");
    return it->second;
}

// Rarity counts from 1 and level from 0. With 5 rows of 10 prices, rarity 0 and level 12 read row
// 0, column 9. The column limit comes from the first row, so a shorter row makes at() throw.
DataStructures::Cost DroneManager::GetDroneUpgradeCost(int32_t level, int32_t rarity) const {
    if (_droneUpgradeCost.empty() || _droneUpgradeCost[0].empty())
        throw std::out_of_range("The drone upgrade-price table is empty");
    const int32_t r = Clamp(rarity, 1, static_cast<int32_t>(_droneUpgradeCost.size()));
    const int32_t l = Clamp(level, 0, static_cast<int32_t>(_droneUpgradeCost[0].size()) - 1);
    return _droneUpgradeCost[static_cast<size_t>(r - 1)].at(static_cast<size_t>(l));
}

int32_t DroneManager::GetDroneMaxCard(int32_t level, int32_t rarity) const {
    if (_droneUpgradeCost.empty() || _droneUpgradeCost[0].empty())
        throw std::out_of_range("The drone upgrade-price table is empty");
    // clamped by the upgrade prices' shape, as the prices and the cards go together
    const int32_t r = Clamp(rarity, 1, static_cast<int32_t>(_droneUpgradeCost.size()));
    // Level counts from 1 here, unlike in GetDroneUpgradeCost: level 1 reads column 0, where the
    // price lookup reads column 1. If the card table is smaller than the price table, at() throws.
    const int32_t l = Clamp(level, 1, static_cast<int32_t>(_droneUpgradeCost[0].size()));
    return DEFAULT_DATA_TABLE.droneMaxCards.at(static_cast<size_t>(r - 1)).at(static_cast<size_t>(l - 1));
}

int32_t DroneManager::MaxLevels() const {
    return static_cast<int32_t>(DEFAULT_DATA_TABLE.droneMaxCards.at(0).size());
}

DataStructures::Cost DroneManager::GetDroneEvoCost(int32_t currentRarity) const {
    // Rarities past the table use its last price: with 4 entries, rarity 7 reads entry 3. Rarity 0
    // gives -1, and so does an empty table with a positive rarity, which the next line turns into
    // an exception.
    const int32_t entry = std::min(currentRarity, static_cast<int32_t>(_droneEvolveCost.size())) - 1;
    if (entry < 0) throw std::out_of_range("No drone evolution price for rarity " + std::to_string(currentRarity));
    return _droneEvolveCost[static_cast<size_t>(entry)];
}

float DroneManager::GetDroneDifficultyMod(float scale) const {
    float sum = 0;
    for (const DataSchema::DroneData* drone : {PlayerData::CurrentLeftDrone(), PlayerData::CurrentRightDrone()})
        if (drone && drone->Rarity() > 0)  // an equipped drone not owned would count below zero
            sum += static_cast<float>((drone->Rarity() - 1) * 15 + drone->CurrentLevel()) / 75.0f;
    return sum * scale;
}

std::vector<float> DroneManager::GetAbilityOdds(const std::string& /*side*/) const { return _abilityOdds; }

float DroneManager::GetCollectedDronesOddsKLeft(const int32_t droneType) const {
    if (_droneBaseTmpltTbl.size() == 0 || _abilityOdds.empty()) return 1;
    const DataSchema::DroneData* left = PlayerData::CurrentLeftDrone();
    if (!left) return 1;
    const std::string id = left->Id();
    // The map runs from type to id, so the equipped drone's type is found by searching the values.
    const auto type = std::find_if(intToDroneMap.begin(), intToDroneMap.end(),
                                   [&id](const auto& entry) { return entry.second == id; });
    if (type == intToDroneMap.end() || type->first != droneType) return 1;
    if (IsDroneDupeResolveModeEveolve()) return 0;
    if (left->Rarity() < 2) return 1;
    // a table without factors weighs nothing differently
    if (_abilityOddsK.empty()) return 1;
    const size_t last = _abilityOddsK.size() - 1;
    // The rarity itself is the index: with 4 factors, rarity 2 reads entry 2 and rarity 5 reads
    // entry 3. The check for rarity below 2 also keeps negative values out of the unsigned cast.
    return _abilityOddsK[std::min(static_cast<size_t>(left->Rarity()), last)];
}

bool DroneManager::isDroneTypeMaxed(const int32_t i) const {
    const auto it = intToDroneMap.find(i);
    if (it == intToDroneMap.end()) return false;
    const DataSchema::DroneData* drone = PlayerData::GetPlayerDroneById(it->second);
    return drone && drone->Rarity() > 4;
}

bool DroneManager::isDroneEvo(const std::string& id) {
    const DataSchema::DroneData* drone = PlayerData::GetPlayerDroneById(id);
    if (!drone) {
        Utils::LogError("no drone of id " + id);
        return false;
    }
    return drone->CurrentLevel() > 0;
}

std::vector<std::string> DroneManager::TestPickingLeft() const {
    std::vector<std::string> picked;
    for (int i = 0; i < 10; ++i) picked.push_back(PickDroneType(DRONE_LEFT));
    return picked;
}

std::vector<std::string> DroneManager::TestPickingRight() const {
    std::vector<std::string> picked;
    for (int i = 0; i < 10; ++i) picked.push_back(PickDroneType(DRONE_RIGHT));
    return picked;
}

namespace {

// The side a drone type's configuration mounts on; "" for a type without one.
std::string SlotOf(const DataManager* data, const std::map<int32_t, std::string>& types, int32_t type) {
    // An index outside the map, or missing configuration data, gives "", which matches neither
    // "left" nor "right", so the pick counts it as a miss.
    const auto it = types.find(type);
    if (!data || it == types.end()) return "";
    try {
        const auto config = data->GetPlayerDroneById(it->second);
        return config ? config->slot : "";
    } catch (const std::out_of_range&) {
        return "";
    }
}

}  // namespace

std::string DroneManager::PickDroneType(const std::string& side) const {
    const DataManager* data = DataManager::Instance();
    const std::vector<float> weights = GetAbilityOdds(side);
    for (int32_t attempt = 0; attempt < kMaxPickAttempts; ++attempt) {
        // The draw uses the weights of both sides and repeats on a miss, which keeps the
        // proportions within the side. With weights 3 and 1 on the left and 6 on the right, a left
        // pick ends on the first type three times in four.
        const int32_t t = Models::RandomSelector::PickWeightedIndex(weights);
        if (SlotOf(data, intToDroneMap, t) != side) continue;
        const std::string& id = intToDroneMap.at(t);
        Utils::LogError("picked index " + id);
        return id;
    }
    // the odds give this side nothing (or nearly nothing): the draw must still end
    std::vector<float> fitting(weights.size(), 0.0f);
    bool anyFitting = false;
    for (size_t t = 0; t < weights.size(); ++t)
        if (weights[t] > 0 && SlotOf(data, intToDroneMap, static_cast<int32_t>(t)) == side) {
            // Types that do not fit keep a zero in their place instead of being removed, so the
            // index drawn from this list is still the drone type.
            fitting[t] = weights[t];
            anyFitting = true;
        }
    std::string picked;
    if (anyFitting) {
        picked = intToDroneMap.at(Models::RandomSelector::PickWeightedIndex(fitting));
    } else {
        // The map is ordered by key, so the lowest type on the side wins, even one whose odds are
        // zero.
        for (const auto& [type, id] : intToDroneMap)
            if (SlotOf(data, intToDroneMap, type) == side) {
                picked = id;
                break;
            }
    }
    // Reached when no type is configured for the side, for instance without a DataManager; the id
    // is then the same for either side.
    if (picked.empty()) picked = "D1";
    Utils::LogError("no " + side + " drone drawn in " + std::to_string(kMaxPickAttempts) +
                    " attempts; falling back to " + picked);
    Utils::LogError("picked index " + picked);
    return picked;
}

std::string DroneManager::PickDrone() const {
    const DataManager* data = DataManager::Instance();
    const int32_t unlock =
        data && data->playerLevelConfig ? data->playerLevelConfig->DRONE_RIGHT_UNLOCK_LEVEL : 0;
    std::string side = DRONE_LEFT;
    // Without a level configuration the unlock level is 0, which lets the right side in at any
    // level from 0 up. Below the unlock level the condition stops early and no random number is
    // drawn.
    if (PlayerData::CurrentPlayerLevel() >= unlock && engine::Random::Range(0.f, 1.f) <= 0.5f) side = DRONE_RIGHT;
    return PickDroneType(side);
}
