// Queries over the player's vehicles, their parts, the drones and the pickups. Level numbers are
// 1-based; a lookup outside the loaded tables is the caller's mistake and throws, naming what it
// asked for, rather than handing back a record of some other id or level.
#include <algorithm>
#include <stdexcept>
#include <string>

#include "config/data_manager.h"
#include "profile/player_data.h"

namespace {

// The result is a reference into the table itself, so the table must outlive its use; callers here
// pass member tables. `what` completes the error text, as in: no player drone "D9".
template <class Table>
const auto& ById(const Table& table, const std::string& id, const char* what) {
    // A plain find, since operator[] would need a mutable table and would insert an empty entry
    // for an unknown id.
    const auto it = table.find(id);
    if (it == table.end())
        throw std::out_of_range(std::string("DataManager: no ") + what + " \"" + id + "\"");
    return it->second;
}

// Entry level - 1 of a part's level array.
template <class Entry>
const std::shared_ptr<Entry>& AtLevel(const std::vector<std::shared_ptr<Entry>>& levels, int32_t level,
                                      const std::string& owner, const char* what) {
    // Level 0 has to be refused before the subtraction below, where it would wrap to a huge index.
    // With three entries, levels 1 to 3 pass and read indices 0 to 2; an empty array refuses every
    // level.
    if (level < 1 || static_cast<size_t>(level) > levels.size())
        throw std::out_of_range("DataManager: " + owner + " has no " + what + " level " +
                                std::to_string(level) + " (levels 1 to " + std::to_string(levels.size()) +
                                ")");
    return levels[static_cast<size_t>(level) - 1];
}

// The price of the level after `level`, which is entry `level`; none once the part is at its top.
template <class Entry, class CostOf>
std::optional<DataStructures::Cost> NextLevelCost(const std::vector<std::shared_ptr<Entry>>& levels,
                                                  int32_t level, const std::string& owner, const char* what,
                                                  CostOf costOf) {
    // Level 0 is allowed here, unlike in AtLevel, because its next level is the first entry of the
    // array. Negative levels and levels above the array length throw.
    if (level < 0 || static_cast<size_t>(level) > levels.size())
        throw std::out_of_range("DataManager: " + owner + " has no " + what + " upgrade from level " +
                                std::to_string(level) + " (levels 0 to " + std::to_string(levels.size()) +
                                ")");
    // This test must come before the indexing, which would otherwise read one past the end. With
    // three entries, level 2 gets the price in the third entry and level 3 gets none; an empty
    // array gives none at level 0.
    if (static_cast<size_t>(level) == levels.size()) return std::nullopt;
    // The entry is dereferenced directly, so the level arrays must hold no null pointers. The
    // caller's costOf picks the price, because the record types keep it in different places.
    return costOf(*levels[static_cast<size_t>(level)]);
}

// Serves the error texts only; the owner names the vehicle there because AtLevel and NextLevelCost
// see just its level array.
std::string VehicleName(const std::string& id) {
    return "vehicle \"" + id + "\"";
}
std::string PickupName(int32_t key) {
    return "pickup key " + std::to_string(key);
}

}  // namespace

// ---- player vehicles

std::shared_ptr<VehicleConfig> DataManager::GetPlayerVehicleById(const std::string& id) const {
    return ById(playerVehicleConfigs, id, "player vehicle");
}

// Turns a bare number into the table's key, so 3 looks up "V3"; an unknown number throws just as
// the string version does.
std::shared_ptr<VehicleConfig> DataManager::GetPlayerVehicleById_old(int32_t id) const {
    return GetPlayerVehicleById("V" + std::to_string(id));
}

// Gives -1 when no vehicle is owned and 0 when all the owned ones are unranked. Owning V2 and V4
// gives 4.
int32_t DataManager::GetHighestPlayerVehicle() const {
    int32_t highest = -1;
    for (const std::string& id : PlayerData::OwnedPlayerVehicles())
        highest = std::max(highest, VehcIdToInt(id));
    return highest;
}

// Compares the whole id instead of parsing its digits, so "V12" is 0 and not 1 or 12, and
// malformed text cannot throw.
int32_t DataManager::VehcIdToInt(const std::string& id) {
    // only the five original vehicles have a rank; later ones count as 0
    static const char* const kRanked[] = {"V1", "V2", "V3", "V4", "V5"};
    // The bound is the length of kRanked written out, so the two must change together. The rank is
    // the position plus one, which keeps 0 free for unranked ids.
    for (int32_t i = 0; i < 5; ++i)
        if (id == kRanked[i]) return i + 1;
    return 0;
}

// Two lookups run in turn, each with its own error: first the vehicle's level array, then the
// level within it. The message therefore tells an unknown vehicle from a known one asked for a
// level it lacks. The other part getters work the same way.
std::shared_ptr<MainWeaponLevelConfig> DataManager::GetMainWeaponLevelConfig(const std::string& vehcIndex,
                                                                             int32_t level) const {
    return AtLevel(ById(mainWeaponConfigs, vehcIndex, "main weapon of vehicle"), level,
                   VehicleName(vehcIndex), "main weapon");
}

// Side weapons have a table of their own, so a vehicle may have a different number of levels here
// than for its main weapon.
std::shared_ptr<VehicleSideWeaponConfig> DataManager::GetVehicleSideWeaponConfig(const std::string& vehcIndex,
                                                                                 int32_t level) const {
    return AtLevel(ById(sideWeaponConfigs, vehcIndex, "side weapon of vehicle"), level,
                   VehicleName(vehcIndex), "side weapon");
}

std::shared_ptr<VehicleArmorConfig> DataManager::GetVehicleArmorConfig(const std::string& vehcIndex,
                                                                       int32_t level) const {
    return AtLevel(ById(vehicleArmorConfigs, vehcIndex, "armour of vehicle"), level, VehicleName(vehcIndex),
                   "armour");
}

// Each level is one entry of the vehicle's turret array, so asking for level 2 returns the second
// entry alone, not the first two together.
std::shared_ptr<TurretConfig> DataManager::GetVehicleTurretConfig(const std::string& vehcIndex,
                                                                  int32_t level) const {
    return AtLevel(ById(turretWeaponConfigs, vehcIndex, "turret of vehicle"), level, VehicleName(vehcIndex),
                   "turret");
}

// Paint jobs follow the same numbering as part levels: 1 is the first paint in the vehicle's
// array, and 0 throws.
std::shared_ptr<VehiclePaintConfig> DataManager::GetVehiclePaintJob(const std::string& vehcIndex,
                                                                    int32_t level) const {
    return AtLevel(ById(vehiclePaintConfigs, vehcIndex, "paint of vehicle"), level, VehicleName(vehcIndex),
                   "paint");
}

// Level n sits at index n - 1, so the array length is also the highest valid level. An empty array
// gives 0, while a vehicle without an array throws.
int32_t DataManager::GetMaxMainWeaponLevelForVehicle(const std::string& vehcId) const {
    return static_cast<int32_t>(ById(mainWeaponConfigs, vehcId, "main weapon of vehicle").size());
}

int32_t DataManager::GetMaxSideWeaponLevelForVehicle(const std::string& vehcId) const {
    return static_cast<int32_t>(ById(sideWeaponConfigs, vehcId, "side weapon of vehicle").size());
}

int32_t DataManager::GetMaxArmorLevelForVehicle(const std::string& vehcId) const {
    return static_cast<int32_t>(ById(vehicleArmorConfigs, vehcId, "armour of vehicle").size());
}

int32_t DataManager::GetMaxTurretLevelForVehicle(const std::string& vehId) const {
    return static_cast<int32_t>(ById(turretWeaponConfigs, vehId, "turret of vehicle").size());
}

// Stays in step with GetMaxMainWeaponLevelForVehicle: at the level that one returns, this gives
// none. An empty result thus means fully upgraded, while an unknown vehicle or level throws.
std::optional<DataStructures::Cost> DataManager::MainWeaponUpgradeCost(const std::string& vehcId,
                                                                       int32_t level) const {
    return NextLevelCost(ById(mainWeaponConfigs, vehcId, "main weapon of vehicle"), level,
                         VehicleName(vehcId), "main weapon",
                         [](const MainWeaponLevelConfig& c) { return c.cost; });
}

std::optional<DataStructures::Cost> DataManager::SideWeaponUpgradeCost(const std::string& vehcId,
                                                                       int32_t level) const {
    return NextLevelCost(ById(sideWeaponConfigs, vehcId, "side weapon of vehicle"), level,
                         VehicleName(vehcId), "side weapon",
                         [](const VehicleSideWeaponConfig& c) { return c.cost; });
}

std::optional<DataStructures::Cost> DataManager::ArmorUpgradeCost(const std::string& vehcId,
                                                                  int32_t level) const {
    return NextLevelCost(ById(vehicleArmorConfigs, vehcId, "armour of vehicle"), level, VehicleName(vehcId),
                         "armour", [](const VehicleArmorConfig& c) { return c.cost; });
}

std::optional<DataStructures::Cost> DataManager::TurretUpgradeCost(const std::string& vehcId,
                                                                   int32_t level) const {
    // a turret level is a mount; its price sits on the mount's template
    return NextLevelCost(ById(turretWeaponConfigs, vehcId, "turret of vehicle"), level, VehicleName(vehcId),
                         "turret", [](const TurretConfig& c) { return c.template_.cost; });
}

// ---- drones

std::shared_ptr<DroneConfig> DataManager::GetPlayerDroneById(const std::string& id) const {
    return ById(playerDroneConfigs, id, "player drone");
}

// Builds the key and hands over to the string overload, so 2 finds "D2" and a missing drone throws
// from there.
std::shared_ptr<DroneConfig> DataManager::GetPlayerDroneById(int32_t id) const {
    return GetPlayerDroneById("D" + std::to_string(id));
}

// Counts the drones in the loaded table, whether or not the player owns them.
int32_t DataManager::GetPlayerDroneCount() const {
    return static_cast<int32_t>(playerDroneConfigs.size());
}

int32_t DataManager::GetPlayerVehicleCount() const {
    return static_cast<int32_t>(playerVehicleConfigs.size());
}

// ---- pickups

std::shared_ptr<PickupConfig> DataManager::GetPickupConfig(int32_t index, int32_t level) const {
    // ById is not used because it joins a string id into its message, while pickups are keyed by
    // number.
    const auto it = pickupConfigs.find(index);
    if (it == pickupConfigs.end()) throw std::out_of_range("DataManager: no " + PickupName(index));
    return AtLevel(it->second, level, PickupName(index), "pickup");
}

int32_t DataManager::GetMaxPickupLevel(int32_t index) const {
    // the score multiplier holds several steps per level, so its array length says nothing
    if (index == kScoreMultiplierPickup) return kScoreMultiplierLevels;
    // The score multiplier has already returned, so its answer does not depend on the table; a
    // missing key throws only for the other pickups.
    const auto it = pickupConfigs.find(index);
    if (it == pickupConfigs.end()) throw std::out_of_range("DataManager: no " + PickupName(index));
    return static_cast<int32_t>(it->second.size());
}

std::optional<DataStructures::Cost> DataManager::GetPickupUpgradeCost(int32_t i, int32_t level) const {
    const auto it = pickupConfigs.find(i);
    if (it == pickupConfigs.end()) throw std::out_of_range("DataManager: no " + PickupName(i));
    // At level 0 this is the price in the first entry, and at the length of the array there is
    // none.
    return NextLevelCost(it->second, level, PickupName(i), "pickup",
                         [](const PickupConfig& c) { return c.cost; });
}

// Scans the values because the search is on the record's own Id and not on the dictionary key.
// Null records are skipped. Absence is an ordinary answer here, so callers must test for null.
std::shared_ptr<PickupData> DataManager::GetPickupDataById(const std::string& id) const {
    for (const auto& [type, data] : Pickups)
        if (data && data->Id == id) return data;
    return nullptr;
}
