// What the profile holds, read: nickname, vehicles, drones, pickups, achievements, spins, league
// and saved values.
#include "profile/player_data.h"

#include <algorithm>

#include "config/drone_configs.h"
#include "config/pickup_data.h"
#include "framework/local_store_key.h"
#include "framework/utils.h"
#include "meta/league_manager.h"
#include "meta/mission_data.h"
#include "profile/achievement_data.h"
#include "profile/daily_challenge_data.h"
#include "profile/drone_data.h"
#include "profile/player_data_detail.h"
#include "profile/player_pickup_data.h"
#include "profile/vehicle_data.h"

using platform::JSONNode;
using player_data_detail::Store;

// Answers questions about the profile from two places: the nickname comes straight from the game
// store, the rest from the state behind s(), which is created on first use. Lookups hand out plain
// pointers that the state still owns, or null when nothing matches. TakeOver deletes the old
// state, so such a pointer must not be kept across a profile replacement. The typed saved-value
// getters all go through GetSavedValue and choose their own answer for a missing key.
std::string PlayerData::Nickname() {
    return Store().GetStringOrDefault(LocalStoreKey::PlayerNickname);
}

void PlayerData::SetNickname(const std::string& nickname) {
    // Written directly under its own key, so a refusal in MaySave does not hold the nickname back.
    Store().SetString(LocalStoreKey::PlayerNickname, nickname);
}

bool PlayerData::IsRegistered() {
    return !Nickname().empty();
}

DataSchema::VehicleData* PlayerData::GetPlayerVehicleById(const std::string& id) {
    const auto it = s().AllPlayerVehicles.find(id);
    return it == s().AllPlayerVehicles.end() ? nullptr : it->second.get();
}

bool PlayerData::IsVehicleOwned(const std::string& id) {
    // An empty id counts as owned, so true does not prove that a vehicle exists.
    if (id.empty()) return true;
    const auto& owned = s().OwnedPlayerVehicles;
    return std::find(owned.begin(), owned.end(), id) != owned.end();
}

DataSchema::VehicleData* PlayerData::CurrentVehicle() {
    // This read can change the state: an empty choice is replaced by the default id. The result is
    // still null if the vehicles have not been built or loaded.
    if (s().CurrentVehicleId.empty()) s().CurrentVehicleId = DEFAULT_VEHICLE_ID;
    return GetPlayerVehicleById(s().CurrentVehicleId);
}

DataSchema::DroneData* PlayerData::GetPlayerDroneById(const std::string& id) {
    // Drones without a configuration have no id to compare and are passed over.
    for (const auto& drone : s().AllPlayerDrones)
        if (drone->Config && drone->Config->id == id) return drone.get();
    return nullptr;
}

std::vector<DataSchema::DroneData*> PlayerData::GetPlayerDronesBySide(const std::string& side) {
    // The vector is new but its drones belong to the state; a side that matches no drone gives an
    // empty vector.
    std::vector<DataSchema::DroneData*> out;
    for (const auto& drone : s().AllPlayerDrones)
        if (drone->Config && drone->Config->slot == side) out.push_back(drone.get());
    return out;
}

DataSchema::DroneData* PlayerData::CurrentLeftDrone() {
    // Null when the id matches no drone; a new profile starts with this id empty.
    return GetPlayerDroneById(s().CurrentLeftDroneId);
}

DataSchema::DroneData* PlayerData::CurrentRightDrone() {
    return GetPlayerDroneById(s().CurrentRightDroneId);
}

DataSchema::PlayerPickupData* PlayerData::GetPlayerPickupByIndex(int32_t index) {
    // The index is the one in the pickup's configuration, not the position in this list: the first
    // entry may well carry index 3.
    for (const auto& item : s().playerPickupData)
        if (item->config && item->config->Index == index) return item.get();
    return nullptr;
}

DataSchema::PlayerPickupData* PlayerData::GetPlayerpickupData(PickupType pickupType) {
    for (const auto& item : s().playerPickupData)
        if (item->config && item->config->Type == pickupType) return item.get();
    return nullptr;
}

int32_t PlayerData::GetOwnedItemCount(const std::string& id) {
    // Looks up with find because operator[] would add a zero entry for each id merely asked about.
    const auto it = s().ownedItems.find(id);
    return it == s().ownedItems.end() ? 0 : it->second;
}

DataSchema::AchievementData* PlayerData::GetAchievementById(const std::string& id) {
    for (const auto& record : s().AllPlayerAchievements)
        if (record->Id == id) return record.get();
    return nullptr;
}

int32_t PlayerData::GetAchievementRankById(const std::string& id) {
    const auto* record = GetAchievementById(id);
    // Rank 0 also stands for an unknown id; use GetAchievementById where the difference matters.
    return record ? record->Rank : 0;
}

int64_t PlayerData::GetAchievementProgress(const std::string& id) {
    const auto* record = GetAchievementById(id);
    return record ? record->Progress : 0;
}

int32_t PlayerData::TotalSpinCount() {
    const State& st = s();
    // Summed on each call, so there is no stored total to keep in step with UpdateSpinCount.
    return st.CommonSpinCount + st.RareSpinCount + st.EpicSpinCount + st.LegendarySpinCount;
}

int32_t PlayerData::GetSpinCount(ChestType chestType) {
    const State& st = s();
    switch (chestType) {
        case ChestType::free: return st.CommonSpinCount;
        case ChestType::heroic: return st.RareSpinCount;
        case ChestType::epic: return st.EpicSpinCount;
        case ChestType::legendary: return st.LegendarySpinCount;
        default:
            // A type without a counter is logged and reads as 0, matching UpdateSpinCount, which
            // ignores it.
            Utils::Log(std::string("No count for type ") + std::string(platform::EnumToName(chestType, ChestTypeNames())));
            return 0;
    }
}

std::string PlayerData::LeagueString() {
    LeagueManager* leagues = LeagueManager::Instance();
    // A new profile holds -1 for both indexes, and they are passed on unchanged. Without a league
    // manager the name is empty.
    return leagues ? leagues->GetLeagueName(s().LeagueIndex, s().DivisionIndex) : "";
}

std::optional<JSONNode> PlayerData::GetSavedValue(const std::string& key) {
    // The key is checked first so that a missing value stays distinct from a stored zero or false.
    if (!s().savedData.HasKey(key)) return std::nullopt;
    return s().savedData.Get(key);
}

int32_t PlayerData::GetSavedIntValue(const std::string& key) {
    const auto v = GetSavedValue(key);
    return v ? v->AsInt() : 0;
}

int64_t PlayerData::GetSavedLongValue(const std::string& key) {
    const auto v = GetSavedValue(key);
    // A missing key and a stored 0 look alike here; OnPlayerLevelledUp relies on this when it
    // takes 0 as no time recorded.
    return v ? v->AsLong() : 0;
}

bool PlayerData::GetSavedBoolValue(const std::string& key) {
    const auto v = GetSavedValue(key);
    return v ? v->AsBool() : false;
}

std::optional<std::string> PlayerData::GetSavedStringValue(const std::string& key) {
    const auto v = GetSavedValue(key);
    // Unlike the number getters, this one keeps a missing key apart from a stored empty text.
    if (!v) return std::nullopt;
    return v->AsString();
}

int32_t PlayerData::CurrentPlayerLevel() {
    return s().CurrentPlayerLevel;
}

Missions::MissionData& PlayerData::CurrentMission() {
    // Relies on the State constructor having created the mission; the pointer must never be left
    // null, as there is no check here.
    return *s().CurrentMission;
}

DataSchema::DailyChallengeData& PlayerData::DailyChallengeData() {
    return *s().DailyChallengeData;
}
