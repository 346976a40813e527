// The player profile: one static holder of everything the player keeps between launches.
//
// Initialised by the configuration load (and again after a newer server copy was taken over); saved
// whole as one JSON text under "kestrel-player-data". Loads go field by field: a damaged field takes
// its fallback (one log line) and the rest loads; only a text that is no JSON object is refused.
// They go through a staging profile, taken over once the load is through.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "config/config_enums.h"
#include "platform/json_dict.h"
#include "platform/json_node.h"
#include "profile/player_resource_handler.h"

enum class PickupType;
struct Vector2Int;
namespace Models {
class ChestRewardItem;
}
namespace Missions {
class MissionData;
class MissionGoal;
class Mission;
class UnclaimedRewardData;
}  // namespace Missions
namespace DataSchema {
class VehicleData;
class DroneData;
class PlayerPickupData;
class AchievementData;
class DailyChallengeData;
}  // namespace DataSchema
enum class ReviveMethod : int32_t;

class PlayerData {
public:
    static constexpr const char* DEFAULT_VEHICLE_ID = "V1";
    static constexpr const char* DEFAULT_AVATAR_SPRITE_NAME = "1";
    // A stored text that failed to load is kept under this key + "-" + the time, the newest few.
    static constexpr const char* kBackupKey = "kestrel-player-data-unreadable";
    static constexpr size_t kKeptBackups = 3;
    static std::vector<std::string> BackupKeys();  // oldest first
    static constexpr const char* kSeenVehiclesKey = "ViewCar";

    // A grant recorded with the state that earns it and paid later, exactly once: by its own
    // step (the level-up popup) or, when a crash came between, at the next start.
    struct PendingGrant {
        std::string id;  // "level-<n>" for a level's reward
        ResourceType type = ResourceType::none;
        int32_t amount = 0;
        int32_t reason = 0;  // a ResourceChangeReason code
    };
    static std::string LevelRewardGrantId(int32_t level) { return "level-" + std::to_string(level); }
    static const std::vector<PendingGrant>& PendingGrants() { return s().PendingGrants; }
    // Records a grant in memory; the caller's save stores it with what earned it. An id already
    // pending is not recorded twice.
    static void AddPendingGrant(PendingGrant grant);
    // Pays one pending grant and removes it, saved in the grant's own write; false when none is
    // pending under the id (already paid).
    static bool PayPendingGrant(const std::string& id);
    // Pays every pending grant, in the order recorded, in one write; what a start does.
    static int32_t PayPendingGrants();

    // Everything one profile holds; the live profile is one of these, a load builds a second.
    struct State {
        State();
        ~State();
        State(const State&) = delete;
        State& operator=(const State&) = delete;

        std::map<std::string, std::unique_ptr<DataSchema::VehicleData>> AllPlayerVehicles;
        std::vector<std::string> OwnedPlayerVehicles;
        std::vector<std::unique_ptr<DataSchema::DroneData>> AllPlayerDrones;
        std::vector<std::unique_ptr<DataSchema::AchievementData>> AllPlayerAchievements;
        std::unique_ptr<Missions::MissionData> CurrentMission;
        std::unique_ptr<DataSchema::DailyChallengeData> DailyChallengeData;
        std::vector<std::unique_ptr<DataSchema::PlayerPickupData>> playerPickupData;
        std::map<std::string, int32_t> ownedItems;
        platform::JSONNode savedData = platform::JSONNode::Object();
        int32_t CurrentPlayerLevel = 1;
        int64_t CurrentPlayerXP = 0;
        int32_t CommonSpinCount = 0, RareSpinCount = 0, EpicSpinCount = 0, LegendarySpinCount = 0;
        std::string Avatar = DEFAULT_AVATAR_SPRITE_NAME;
        int32_t LeagueIndex = -1, DivisionIndex = -1;
        int32_t BountyCollectedCount = 0;
        std::string CurrentVehicleId = DEFAULT_VEHICLE_ID;
        // The saved selection while the game drives another in its place: a vehicle the player owns
        // that the loaded configuration lacks. Written back as saved until the player picks one.
        std::string keptVehicleSelection;
        std::string CurrentLeftDroneId, CurrentRightDroneId;
        // Saved entries no configuration matches (a damaged or older data set): written back as
        // they were read, so a boot with broken data loses nothing.
        std::vector<platform::JSONNode> unmatchedVehicles, unmatchedDrones;
        platform::JSONNode unmatchedAchievements = platform::JSONNode::Object();
        platform::JSONNode unmatchedPickups = platform::JSONNode::Object();
        std::vector<PendingGrant> PendingGrants;  // in the order recorded
    };

    // whole-profile life
    static void Init();  // loads the stored profile, or builds a new one; never saves
    static bool initialised() { return initialised_; }
    // Refused (logged) until the profile was initialised, and while the configuration it was
    // built on failed to load (it may lack what the stored profile holds).
    static void Save();
    static bool MaySave();
    static platform::JSONNode ToJSON();
    // ToJSON's writes, into a node (one from JSONNode::Rewrite keeps its tree between saves).
    static void WriteJSON(platform::JSONNode& js);
    // Loads a profile object over the running one; false (with a log line) leaves it untouched,
    // which only a value that is no object earns.
    static bool FromJSON(const platform::JSONNode& json);
    static bool FromJSON(const platform::JsonDict& document);
    // A profile from the server: checked first (the keys a saved profile always holds, values in
    // range, at least one owned vehicle) and taken only whole, with no field at a fallback; one
    // that fails is logged and the running one stays.
    static bool FromDownloadedJSON(const platform::JSONNode& json);
    static std::optional<std::string> CheckDownloadedProfile(const platform::JSONNode& json);  // the fault
    static void ValidateSavedData();
    static std::optional<platform::JsonDict> ToDictionary();
    static void SubscribeEvents();
    static void UnsubscribeEvents();

    // wallet, created once and never replaced
    static DataSchema::PlayerResourceHandler& ResourceHandler();

    // nickname and registration
    static std::string Nickname();  // "PlayerNickname" of the game store, "" when absent
    static void SetNickname(const std::string& nickname);
    static bool IsRegistered();

    // lookups
    static DataSchema::VehicleData* GetPlayerVehicleById(const std::string& id);
    static bool IsVehicleOwned(const std::string& id);
    static DataSchema::VehicleData* CurrentVehicle();
    static DataSchema::DroneData* GetPlayerDroneById(const std::string& id);
    static std::vector<DataSchema::DroneData*> GetPlayerDronesBySide(const std::string& side);
    static DataSchema::DroneData* CurrentLeftDrone();
    static DataSchema::DroneData* CurrentRightDrone();
    static DataSchema::PlayerPickupData* GetPlayerPickupByIndex(int32_t index);
    static DataSchema::PlayerPickupData* GetPlayerpickupData(PickupType pickupType);
    static int32_t GetOwnedItemCount(const std::string& id);
    static DataSchema::AchievementData* GetAchievementById(const std::string& id);
    static int32_t GetAchievementRankById(const std::string& id);
    static int64_t GetAchievementProgress(const std::string& id);
    static int32_t TotalSpinCount();
    static int32_t GetSpinCount(ChestType chestType);
    static int32_t League() { return s().LeagueIndex; }
    static int32_t LeagueTier() { return s().DivisionIndex + 1; }
    static std::string LeagueString();
    static int32_t GetBountyRewardCount() { return s().BountyCollectedCount; }

    static std::optional<platform::JSONNode> GetSavedValue(const std::string& key);
    static int32_t GetSavedIntValue(const std::string& key);
    static int64_t GetSavedLongValue(const std::string& key);
    static bool GetSavedBoolValue(const std::string& key);
    static std::optional<std::string> GetSavedStringValue(const std::string& key);

    static int32_t CurrentPlayerLevel();
    static int64_t CurrentPlayerXP() { return s().CurrentPlayerXP; }
    static Missions::MissionData& CurrentMission();
    static DataSchema::DailyChallengeData& DailyChallengeData();
    static const std::map<std::string, std::unique_ptr<DataSchema::VehicleData>>& AllPlayerVehicles() {
        return s().AllPlayerVehicles;
    }
    static const std::vector<std::string>& OwnedPlayerVehicles() { return s().OwnedPlayerVehicles; }
    static const std::vector<std::unique_ptr<DataSchema::DroneData>>& AllPlayerDrones() {
        return s().AllPlayerDrones;
    }
    static const std::vector<std::unique_ptr<DataSchema::AchievementData>>& AllPlayerAchievements() {
        return s().AllPlayerAchievements;
    }
    static const std::vector<std::unique_ptr<DataSchema::PlayerPickupData>>& playerPickupData() {
        return s().playerPickupData;
    }
    static const std::vector<std::unique_ptr<Missions::UnclaimedRewardData>>& unclaimedRewards() {
        return unclaimedRewards_;
    }
    static std::map<std::string, int32_t>& gachaTestItems() { return gachaTestItems_; }

    // plain state
    static const std::string& Avatar() { return s().Avatar; }
    static void SetAvatar(const std::string& avatar) { s().Avatar = avatar; }
    static int32_t LeagueIndex() { return s().LeagueIndex; }
    static void SetLeagueIndex(int32_t v) { s().LeagueIndex = v; }
    static int32_t DivisionIndex() { return s().DivisionIndex; }
    static void SetDivisionIndex(int32_t v) { s().DivisionIndex = v; }
    static int32_t BountyCollectedCount() { return s().BountyCollectedCount; }
    static void SetBountyCollectedCount(int32_t v) { s().BountyCollectedCount = v; }
    static const std::string& CurrentVehicleId() { return s().CurrentVehicleId; }
    static void SetCurrentVehicleId(const std::string& id) {
        s().CurrentVehicleId = id;
        s().keptVehicleSelection.clear();
    }
    static const std::string& CurrentLeftDroneId() { return s().CurrentLeftDroneId; }
    static void SetCurrentLeftDroneId(const std::string& id) { s().CurrentLeftDroneId = id; }
    static const std::string& CurrentRightDroneId() { return s().CurrentRightDroneId; }
    static void SetCurrentRightDroneId(const std::string& id) { s().CurrentRightDroneId = id; }

    // changes that save at once
    static void UpdateCurrentVehicle(const std::string& vehicleId);
    static void UpdateCurrentLeftDrone(const std::string& droneId);
    static void UpdateCurrentRightDrone(const std::string& droneId);
    static bool HasSeenUnlockedVehicle(const std::string& vehicleId);
    static void SeenUnlockedVehicle(const std::string& vehicleId);

    // achievement records
    static void UpdateAchievementProgress(const std::string& id, int64_t progress);
    static void UpdateAchievementRank(const std::string& id);

    // saved values: written in queue order through a set-value transaction
    static void SaveData(const std::string& key, const platform::JSONNode& value, bool save);
    static void SaveData(const std::string& key, int32_t value, bool save);
    static void SaveData(const std::string& key, int64_t value, bool save);
    static void SaveData(const std::string& key, bool value, bool save);
    static void SaveData(const std::string& key, const std::string& value, bool save);
    static void UpdateSavedValue(const std::string& key, const platform::JSONNode& value);

    static void ResetForTests();

private:
    static State& s();
    static void BuildNewProfile(State& state);
    // The profile object into a staging state, field by field; answers how many fields were
    // damaged (each logged and at its fallback). Throws only for a value that is no object.
    static int LoadInto(State& state, DataSchema::PlayerResourceHandler& wallet,
                        const platform::JSONNode& json,
                        std::vector<std::unique_ptr<Missions::UnclaimedRewardData>>& rewards);
    // FromJSON's load; wholeOnly (a download) refuses a profile with a damaged field.
    static bool LoadOver(const platform::JSONNode& json, bool wholeOnly);
    static void TakeOver(std::unique_ptr<State> state);
    static void KeepUnreadable(const std::string& text);
    static std::vector<std::string> SeenVehicles();
    static void ConnectSyncProfile();
    static void WireEvents(bool add);

    // the fifteen hub handlers
    static void OnPurchaseCar(const std::string& vehicleId);
    static void OnGrantPlayerXP(int64_t xp);
    static void UpdateSpinCount(ChestType chestType);
    static void UpdatePlayerOwnedItems(const std::string& id);
    static void UpdateChestRewardClaims(const std::string& chestId, const Models::ChestRewardItem& item);
    static void RewardClaimFinished(const std::string& uniqueId);
    static void OnPlayerLevelledUp(int32_t newLevel);
    static void UpdateBountyCollectedCount(int32_t count);
    static void UpdatePlayerLeague(Vector2Int placement);
    static void OnMissionGoalCompleted(Missions::MissionGoal* goal);
    static void OnMissionCompleted(Missions::Mission* mission);
    static void OnGameOver();
    static void OnGameStarted();
    static void OnRevive(ReviveMethod method, int32_t cost);
    static void OnUpdatePlayerSavedValue(const std::string& key, const platform::JSONNode& value);
    static bool ValidateLevelUp();
    static void RecordLevelReward(int32_t level);

    static inline bool initialised_ = false;
    // Never destroyed at exit: its sub-states leave the hub on destruction, and the hub may be gone.
    static inline State* state_ = nullptr;
    static inline std::unique_ptr<DataSchema::PlayerResourceHandler> wallet_;
    static std::vector<std::unique_ptr<Missions::UnclaimedRewardData>> unclaimedRewards_;  // defined beside the code
    static inline std::map<std::string, int32_t> gachaTestItems_;
};
