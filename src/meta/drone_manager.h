// The drone manager: the drone tables and per-drone configuration caches (filled by Init, which the
// configuration load calls on the static instance).
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "config/config_cache.h"
#include "config/cost.h"
#include "config/drone_configs.h"
#include "engine/behaviour.h"
#include "platform/json_node.h"

class DroneManager : public engine::Behaviour {
public:
    static DroneManager* Instance() { return instance_; }

    // time spans, currencies and mount states
    static constexpr float MIN = 60;
    static constexpr float HOUR = 3600;
    static constexpr float DAY = 86400;
    static constexpr float UPDATE_TIME = 1;
    static constexpr const char* CURRENCY_GEM = "gem";
    static constexpr const char* CURRENCY_GOLD = "gold";
    static constexpr int32_t GARAGE_SPACE_LOCKED = -1;
    static constexpr int32_t GARAGE_SPACE_EMPTY = 0;
    static constexpr int32_t MOUNT_POINT_LOCKED = -1;
    static constexpr int32_t MOUNT_POINT_EMPTY = 0;

    // A pick gives up drawing after this many misses of the side and falls back (logged).
    static constexpr int32_t kMaxPickAttempts = 100;

    // side and mode names
    static constexpr const char* MOUNT_POINT_LEFT = "left";
    static constexpr const char* MOUNT_POINT_RIGHT = "right";
    static constexpr const char* DRONE_LEFT = "left";
    static constexpr const char* DRONE_RIGHT = "right";
    static constexpr const char* DUPE_RESOLVE_MERGE = "auto-merge";
    static constexpr const char* DUPE_RESOLVE_EVOLVE = "evolve";
    static constexpr const char* DUPE_RESOLVE_HYBRID = "hybrid";

    // lifecycle
    void OnEnable() override;  // publishes the instance before the configuration load needs it
    void OnDestroy() override;

    // start-up: reads "Drones/DRONE_DEFAULT_TABLE" and copies its tables; an error ends the load
    void Init();
    bool initialised() const { return initialised_; }
    static DroneDefaultDataTable LoadDefaultsTable();

    // readers, with the rules of every configuration text
    static std::optional<std::string> ReadTextFromResource(const std::string& resourceName);
    static std::u16string XOR(std::u16string_view key, std::u16string_view input);
    static platform::JSONObject GetJsonForFile(const std::string& file);  // "Drones/" + file

    // per-drone files, read on first use and kept under the drone id
    const platform::JSONObject& GetDroneBaseData(const std::string& id, const DroneConfig& config);
    const platform::JSONObject& GetDroneAbilityData(const std::string& id, const DroneConfig& config);
    std::shared_ptr<DroneTextureConfig> GetDroneBodyTextureData(const std::string& id, const DroneConfig& config);

    // economy lookups, clamped by the shape of the upgrade-price table
    const DroneStatConfig& GetStatsData(const std::string& factory) const;  // a kind without stats is an error
    DataStructures::Cost GetDroneUpgradeCost(int32_t level, int32_t rarity) const;
    int32_t GetDroneMaxCard(int32_t level, int32_t rarity) const;
    int32_t MaxLevels() const;  // entries of the first card-need row
    DataStructures::Cost GetDroneEvoCost(int32_t currentRarity) const;

    // The equipped drones' share of a run's difficulty: ((rarity - 1) x 15 + level) / 75 for each
    // of the left and right drone, summed, times scale. A drone not owned (rarity 0) adds nothing.
    float GetDroneDifficultyMod(float scale) const;

    // The drone a chest's whole-drone reward gives: a left drone below the right mount's unlock
    // level, else either side by an even draw.
    std::string PickDrone() const;
    // A drone of that side, drawn by the drone-type odds until one fits the side. After
    // kMaxPickAttempts misses: a weighted pick among the side's types with positive odds, else
    // the side's first configured drone in type order, else "D1" (each logged).
    std::string PickDroneType(const std::string& side) const;
    // The pick's weights, one per drone type: the configured odds whatever the side.
    std::vector<float> GetAbilityOdds(const std::string& side) const;

    // The tables as Init copied them.
    const std::vector<DataStructures::Cost>& GetDroneMountCostTable() const { return _droneMountCost; }
    const std::vector<DataStructures::Cost>& GetDroneBuildCostTable() const { return _droneBuildCost; }
    const std::vector<std::vector<DataStructures::Cost>>& GetDroneUpgradeCostTable() const {
        return _droneUpgradeCost;
    }
    const std::vector<DataStructures::Cost>& GetDroneEvolveCostTable() const { return _droneEvolveCost; }
    const std::vector<float>& GetDroneTypeOddsTable() const { return _abilityOdds; }
    const std::vector<float>& GetDroneTypeOddsScaleTable() const { return _abilityOddsK; }
    const DroneBuildOrder& GetDroneBuildOrderTable() const { return _buildOrder; }

    // garage, levels and the duplicate-resolution mode
    int32_t GetDroneGarageSpaceMax() const { return _garageMaxSpace; }
    static int32_t GetDroneGarageSpaceMin() { return 1; }
    static bool IsDroneLevelLocked() { return false; }
    bool IsDroneDupeResolveAutoMerge() const { return _droneDupeResolve == DUPE_RESOLVE_MERGE; }
    bool IsDroneDupeResolveHybrid() const { return _droneDupeResolve == DUPE_RESOLVE_HYBRID; }
    bool IsDroneDupeResolveModeEveolve() const { return _droneDupeResolve == DUPE_RESOLVE_EVOLVE; }

    // A pick weight factor for a drone type from the equipped left drone, which no pick applies:
    // for that drone's own type 0 in the mode "evolve", 1 below rarity 2, else the odds factor of
    // its rarity (the last one past the table); 1 for every other type, before any drone's base
    // file was read, without odds or factors, or with the left mount empty.
    float GetCollectedDronesOddsKLeft(int32_t droneType) const;
    static float GetCollectedDronesOddsKRight() { return 1; }
    // The profile's drone of type i ("D{i+1}") has reached its last stage (rarity above 4).
    bool isDroneTypeMaxed(int32_t i) const;
    // The profile's drone of that id has a level; an id without a drone is logged and false.
    static bool isDroneEvo(const std::string& id);
    // Ten picks of a side, each logged by the pick; the ids picked, in order.
    std::vector<std::string> TestPickingLeft() const;
    std::vector<std::string> TestPickingRight() const;

    // state set by Init
    const int32_t DRONE_INFO_CODE_SHIFT = 128;  // no operation reads it
    DroneDefaultDataTable DEFAULT_DATA_TABLE;
    std::string _droneDupeResolve;
    int32_t _garageMaxSpace = 0;
    std::vector<DataStructures::Cost> _droneMountCost;
    std::vector<DataStructures::Cost> _droneBuildCost;
    std::vector<DataStructures::Cost> _droneEvolveCost;
    std::vector<std::vector<DataStructures::Cost>> _droneUpgradeCost;
    std::vector<float> _abilityOdds;
    std::vector<float> _abilityOddsK;
    DroneBuildOrder _buildOrder;
    DroneStats _droneStats;
    const std::map<int32_t, std::string> intToDroneMap = {{0, "D1"}, {1, "D2"}, {2, "D3"}, {3, "D4"},
                                                          {4, "D5"}, {5, "D6"}, {6, "D7"}, {7, "D8"}};

private:
    static inline DroneManager* instance_ = nullptr;
    bool initialised_ = false;

    ConfigCache<platform::JSONObject> _droneBaseTmpltTbl;
    ConfigCache<platform::JSONObject> _droneAbilityVisTbl;
    ConfigCache<DroneTextureConfig> _droneBodyVisTbl;
};
