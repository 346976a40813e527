// Store products of the coin, gem and key shops ("STORE_DATA") with their rewards, and the
// price-only products through which soft-currency purchases go.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "config/config_enums.h"
#include "platform/json_node.h"

namespace Models {

// One reward of a product: RewardMult × Reward, rounded half to even, is what the player gets.
class IAPProductRewardPrototype {
public:
    int32_t Reward = 0;
    ResourceType RewardType = ResourceType::none;
    float RewardMult = 0;
    std::string RewardArgs;  // not used by the game
};

class IAPProductPrototype {
public:
    // identity and display
    std::string Id;
    std::string Name;
    std::string Icon;
    std::string Store;  // "gold", "gems" or "keys": the shop that lists it
    int32_t Index = 0;  // sort position within its shop; -1 when the text gives none

    // price
    double Cost = 0;                             // decimal; readers drop the fraction ("12.9" costs 12)
    ResourceType CostType = ResourceType::none;  // gold or gem are paid from the wallet; others outside it
    std::string GoogleId;
    std::string AppleId;  // not used by the game

    std::vector<IAPProductRewardPrototype> Rewards;

    const std::string& ProductId() const { return GoogleId; }
    std::string ToString() const;

    // A product that carries only a price, for purchases of upgrades, revives, skips and the like.
    static std::shared_ptr<IAPProductPrototype> MakeProduct(int32_t cost, ResourceType costType);

    // conversions; "costType" is required
    static IAPProductPrototype FromJSON(const platform::JSONObject& js);
    static std::vector<std::shared_ptr<IAPProductPrototype>> List(
        const std::vector<platform::JSONNode>& array);
};

}  // namespace Models
