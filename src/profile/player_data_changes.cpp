// Changes asked for by the screens: the chosen vehicle and drones, seen vehicles, achievement
// records and saved values.
#include "profile/player_data.h"

#include <algorithm>

#include "engine/log.h"
#include "framework/game_manager.h"
#include "profile/achievement_data.h"
#include "profile/player_data_detail.h"
#include "profile/reward_transactions.h"
#include "profile/transaction_manager.h"

using platform::JSONNode;
using player_data_detail::Store;

// Applies single edits to the live profile state that s() returns. Vehicle and drone picks and the
// seen list call Save at once, which MaySave can refuse, leaving the new pick in memory only.
// Achievement updates go to the record GetAchievementById finds. SaveData only queues a
// transaction, while UpdateSavedValue writes savedData directly.
void PlayerData::UpdateCurrentVehicle(const std::string& vehicleId) {
    s().CurrentVehicleId = vehicleId;
    s().keptVehicleSelection.clear();  // the player's own pick now
    Save();
}

void PlayerData::UpdateCurrentLeftDrone(const std::string& droneId) {
    s().CurrentLeftDroneId = droneId;
    Save();
}

void PlayerData::UpdateCurrentRightDrone(const std::string& droneId) {
    s().CurrentRightDroneId = droneId;
    Save();
}

std::vector<std::string> PlayerData::SeenVehicles() {
    const std::string text = Store().GetStringOrDefault(kSeenVehiclesKey);
    // With nothing stored yet, the default vehicle counts as already seen.
    if (text.empty()) return {DEFAULT_VEHICLE_ID};
    std::vector<std::string> out;
    size_t start = 0;
    while (true) {
        const size_t comma = text.find(',', start);
        // For "V1,V3" the first pass takes two characters up to the comma at 2 and restarts at 3;
        // the second finds no comma and takes the rest.
        out.push_back(text.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    return out;
}

bool PlayerData::HasSeenUnlockedVehicle(const std::string& vehicleId) {
    const auto seen = SeenVehicles();
    return std::find(seen.begin(), seen.end(), vehicleId) != seen.end();
}

void PlayerData::SeenUnlockedVehicle(const std::string& vehicleId) {
    auto seen = SeenVehicles();
    // A vehicle already seen costs neither a store write nor a save.
    if (std::find(seen.begin(), seen.end(), vehicleId) != seen.end()) return;
    seen.push_back(vehicleId);
    std::string joined;
    // Only entries after the first get a comma in front. An id must not contain a comma itself, or
    // SeenVehicles would read it back as two.
    for (size_t i = 0; i < seen.size(); ++i) joined += (i ? "," : "") + seen[i];
    Store().SetString(kSeenVehiclesKey, joined);
    Save();
}

void PlayerData::UpdateAchievementProgress(const std::string& id, int64_t progress) {
    // An unknown id is ignored.
    if (auto* record = GetAchievementById(id)) record->UpdateProgress(progress);
}

void PlayerData::UpdateAchievementRank(const std::string& id) {
    if (auto* record = GetAchievementById(id)) record->UpdateRank();
}

void PlayerData::SaveData(const std::string& key, const JSONNode& value, bool save) {
    Managers::TransactionManager* queue = GameManager::TransactionManager();
    // Without a queue the value is dropped; the caller learns of it only from the log.
    if (!queue) {
        engine::Debug::LogWarning("PlayerData: \"" + key + "\" not saved, there is no transaction queue");
        return;
    }
    queue->QueueTransaction(std::make_shared<Transactions::SetValueTransaction>(key, value, save));
}

void PlayerData::SaveData(const std::string& key, int32_t value, bool save) {
    // Wrapping the value selects the JSONNode overload, where the queue check lives.
    SaveData(key, JSONNode(platform::JsonValue(value)), save);
}

void PlayerData::SaveData(const std::string& key, int64_t value, bool save) {
    SaveData(key, JSONNode(platform::JsonValue(value)), save);
}

void PlayerData::SaveData(const std::string& key, bool value, bool save) {
    SaveData(key, JSONNode(platform::JsonValue(value)), save);
}

void PlayerData::SaveData(const std::string& key, const std::string& value, bool save) {
    SaveData(key, JSONNode(platform::JsonValue(value)), save);
}

void PlayerData::UpdateSavedValue(const std::string& key, const JSONNode& value) {
    // Changes memory only; the value reaches the store with a later Save.
    s().savedData.Set(key, value);
}
