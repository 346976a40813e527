// Chest records: the possible and drawn rewards of a chest, the chest kinds ("CHEST_DATA") and
// chest-shop offers ("STORE_CHEST_DATA"), and the drawing tables ("GACHA_SPIN_REWARD_CONFIG",
// "CHEST_REWARD_ITEM_DATA", "CHEST_GRANT_CONFIG").
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "config/config_enums.h"
#include "platform/json_node.h"
#include "profile/resource_change_reason.h"

namespace Models {

// A possible reward of a chest (from its "items"), or one drawn for the player (with a unique_id).
class ChestRewardItem {
public:
    CaseRewardType Type = CaseRewardType::Gold;
    std::string RewardId;  // vehicle, drone or pickup concerned; empty lets the chest manager choose
    float prob = 0;        // selection weight
    int32_t Count = 0;
    float equippedModifier = 0;  // weight factor for rewards that concern the equipped vehicle
    std::string unique_id;       // identity of a drawn reward; claiming removes by it

    ChestRewardItem() = default;
    // a newly drawn reward, with an id no other reward of this process has
    ChestRewardItem(CaseRewardType type, int32_t count, std::string rewardId);
    // a saved unclaimed reward, keeping its id
    ChestRewardItem(CaseRewardType type, std::string uid, int32_t count, std::string rewardId);

    // Unique ids are the UTC second of the draw, moved past every id already handed out or rebuilt,
    // so two rewards drawn within one second never share one.
    static std::string NewUniqueId();
    // A saved id is taken: later draws move past it (decimal ids only; others are ignored).
    static void ReserveUniqueId(const std::string& id);
    static void ResetUniqueIdsForTests();

    // conversions; ToList orders by prob, smallest first, ties in file order
    static ChestRewardItem FromJSON(const platform::JSONObject& js);
    static std::vector<ChestRewardItem> ToList(const std::vector<platform::JSONNode>& array);

private:
    static inline int64_t lastUniqueId_ = 0;
};

}  // namespace Models

namespace DataSchema {

// A chest kind, looked up by id when a chest is drawn or granted.
class ChestData {
public:
    std::string Id;
    ChestType Type = ChestType::free;
    std::string Name;
    std::string Icon;
    int32_t Order = 0;  // display order
    int32_t Cost = 0;
    ResourceType CostType = ResourceType::none;
    std::vector<Models::ChestRewardItem> rewardItems;  // by prob, smallest first

    // reason codes of grants and spends by chest type
    static ResourceChangeReason GetGemGrantReasonForChest(ChestType type);
    static ResourceChangeReason GetCoinGrantReasonForChest(ChestType type);
    static ResourceChangeReason GetGemSpentReasonForChest(ChestType type);

    static ChestData FromJSON(const platform::JSONObject& js);
    static std::vector<std::shared_ptr<ChestData>> List(const std::vector<platform::JSONNode>& array);
};

// A chest offer of the chest shop.
class StoreChestData {
public:
    ChestType Type = ChestType::free;
    std::string Name;
    std::string Icon;
    int32_t Order = 0;
    int32_t Cost = 0;
    ResourceType CostType = ResourceType::none;

    static StoreChestData FromJSON(const platform::JSONObject& js);
    static std::vector<std::shared_ptr<StoreChestData>> List(const std::vector<platform::JSONNode>& array);
};

}  // namespace DataSchema

// One item of a chest reward-item table: its entries count how many of the window's spins it fills.
class RewardItemConfig {
public:
    std::string id;
    CaseRewardType rewardType = CaseRewardType::Gold_Low;  // "tp" is required
    int32_t amount = 0;
    int32_t entries = 0;
    std::string rewardId;  // empty: the chest draw picks the item

    static RewardItemConfig FromJSON(const platform::JSONObject& js);
    static std::vector<RewardItemConfig> ToList(const std::vector<platform::JSONNode>& array);
};

namespace DataStructures {

// A weighted bucket of chest ids; one id is picked uniformly once the bucket is chosen.
class BucketConfig {
public:
    float probability = 0;
    std::string desciption;  // label only
    std::vector<std::string> items;

    static BucketConfig FromJSON(const platform::JSONObject& js);
    static std::vector<BucketConfig> ToList(const std::vector<platform::JSONNode>& array);
};

// The chests a chest type yields over a window of its openings, both ends included.
class GachaSpinCountConfig {
public:
    ChestType type = ChestType::free;
    int32_t startSpinCount = 0;
    int32_t endSpinCount = 0;
    std::vector<BucketConfig> bucketConfigs;

    static GachaSpinCountConfig FromJSON(const platform::JSONObject& js);
    static std::vector<std::shared_ptr<GachaSpinCountConfig>> ToList(
        const std::vector<platform::JSONNode>& array);
};

// The reward items due over a window of all chest openings, both ends included; the items'
// entries should add up to the window's size (a mismatch is only logged).
class ChestRewardItemsConfig {
public:
    int32_t startSpinCount = 0;
    int32_t endSpinCount = 0;
    std::vector<RewardItemConfig> rewardItems;

    static ChestRewardItemsConfig FromJSON(const platform::JSONObject& js);
    static std::vector<std::shared_ptr<ChestRewardItemsConfig>> ToList(
        const std::vector<platform::JSONNode>& array);
};

// The chest granted on reaching a player level.
class LevelSpecificReward {
public:
    int32_t level = 0;
    std::string chest_id;

    static LevelSpecificReward FromJSON(const platform::JSONObject& js);
    static std::vector<LevelSpecificReward> ToList(const std::vector<platform::JSONNode>& array);
};

// A chest for a run longer than distance with one of the listed vehicles.
class DistanceSpecificReward {
public:
    int32_t distance = 0;
    std::string chest_id;
    std::vector<std::string> vehc_id;

    static DistanceSpecificReward FromJSON(const platform::JSONObject& js);
    static std::vector<DistanceSpecificReward> ToList(const std::vector<platform::JSONNode>& array);
};

// Read and kept; nothing in the game uses it.
class LevelRangeSpecificReward {
public:
    std::vector<int32_t> lvlRange;
    std::string chest_id;

    static LevelRangeSpecificReward FromJSON(const platform::JSONObject& js);
    static std::vector<LevelRangeSpecificReward> ToList(const std::vector<platform::JSONNode>& array);
};

// Chests granted outside the shop, the whole text "CHEST_GRANT_CONFIG".
class ChestGrantConfig {
public:
    std::vector<LevelSpecificReward> lsr;
    std::vector<DistanceSpecificReward> dsr;
    std::vector<LevelRangeSpecificReward> lrsr;

    static ChestGrantConfig FromJSON(const platform::JSONObject& js);
};

}  // namespace DataStructures
