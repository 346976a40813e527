// The drones the game knows, their three files, the drone economy table (stats by kind, draw
// weights, prices and card needs by rarity and level) and a drone's body textures.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "config/cost.h"
#include "platform/json_node.h"

// Names of a drone's files, each read as "Drones/" + the name.
struct DroneConfigFiles {
    std::string baseConfigFile;     // key "base"
    std::string abilityConfigFile;  // key "ability"
    std::string textureConfigFile;  // key "texture"

    static DroneConfigFiles FromJSON(const platform::JSONObject& js);
};

// One drone of "PlayerDrones".
struct DroneConfig {
    std::string id;  // "D1" to "D8"
    std::vector<std::string> name;  // one per rarity; rarity R shows entry clamp(R - 1, 0, 4)
    std::string description;
    std::string slot;     // mount side: "left" or "right"
    std::string factory;  // kind: "gun", "laser", "boost" or "missile"
    DroneConfigFiles configFiles;
    std::string spriteName;  // read and kept, not used

    static DroneConfig FromJSON(const platform::JSONObject& js);
};

// Extra named per-level tables of a stat table; the drone table's loader never asks for them.
struct AdditionalLevelData {
    std::map<std::string, std::vector<float>> additionalData;

    AdditionalLevelData(const std::vector<std::string>& keys, const platform::JSONNode& js);
};

// The stat table of one drone kind; what the values mean depends on the kind.
struct DroneStatConfig {
    std::vector<float> level;   // values by drone level
    std::vector<float> rarity;  // values by rarity
    std::vector<std::string> name;  // read and kept, not used
    std::vector<std::string> desc;  // read and kept, not used
    std::optional<AdditionalLevelData> additionalLevel;

    static DroneStatConfig GetDroneStat(const platform::JSONObject& js,
                                        const std::optional<std::vector<std::string>>& additionalKeys = std::nullopt);
};

// "droneStats": one stat table per drone kind.
struct DroneStats {
    std::map<std::string, DroneStatConfig> droneStats;

    static DroneStats FromJSON(const platform::JSONObject& js);
};

// Per-side lists of drone types; kept, not used.
struct DroneBuildOrder {
    std::vector<int32_t> left;
    std::vector<int32_t> right;

    static DroneBuildOrder FromJSON(const platform::JSONObject& js);
};

// The whole text "Drones/DRONE_DEFAULT_TABLE".
struct DroneDefaultDataTable {
    DroneStats droneStats;
    std::vector<float> droneAbilityOdds;   // draw weight of drone type i ("D1" is type 0)
    std::vector<float> droneAbilityOddsK;  // factors by the rarity of the player's left drone
    // required: one row per rarity, one column per level
    std::vector<std::vector<DataStructures::Cost>> droneUpgradeCost;
    std::vector<std::vector<int32_t>> droneMaxCards;
    std::vector<DataStructures::Cost> droneEvolveCost;  // by rarity
    std::string droneDupeResolve;  // read; the drone manager always uses "hybrid"
    int32_t droneMaxGarageSpace = 0;
    std::vector<DataStructures::Cost> droneBuildCost;
    std::vector<DataStructures::Cost> droneMountUnlockCost;  // filled from "droneBuildCost" as well
    DroneBuildOrder droneBuildOrder;

    // read and kept, not used
    bool enable = false;
    int32_t droneMinLevel = 0;
    std::vector<int32_t> droneRarityOdds;
    std::vector<DataStructures::Cost> droneSell;

    static DroneDefaultDataTable FromJSON(const platform::JSONObject& js);
};

// A drone's body textures by rarity for each mount side.
struct DroneTextureConfig {
    std::vector<std::string> leftTextures;   // key "left", entry R - 1 for rarity R
    std::vector<std::string> rightTextures;  // key "right"

    // rarity clamped to 1..the number of textures; std::out_of_range when there are none
    std::string GetLeftTextureByRarity(int32_t rarity) const;
    std::string GetRightTextureByRarity(int32_t rarity) const;

    static DroneTextureConfig FromJSON(const platform::JSONObject& js);
};
