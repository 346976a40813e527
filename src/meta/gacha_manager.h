// The chest manager, for now the chests granted at a player level: which chest a level grants and
// the draw of its reward, queued as a chest claim. Opening chests by kind through the spin tables
// and reward windows comes with the chests.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "config/chest_records.h"

namespace Managers {

class GachaManager {
  public:
    // The chest configured for exactly that level (isSpecific true; none when no chest has its
    // id), else none with isSpecific false.
    static std::shared_ptr<DataSchema::ChestData> GetLevelUpChest(int32_t level, bool& isSpecific);
    // One reward of the chest by weight, without windows or pruning, of the item's own count;
    // queues its claim without advancing a spin count. No chest or no items: an empty reward.
    static Models::ChestRewardItem RewardSpecificChest(const std::shared_ptr<DataSchema::ChestData>& chest);
    // The vehicle, drone or pickup a reward concerns; "" for gold and gems.
    static std::string GetRewardEntityId(const Models::ChestRewardItem& item);

    // Weighted picks by running sums, one uniform draw per element; none (or -1) for an empty list.
    static const Models::ChestRewardItem* GetRandomChestReward(
        const std::vector<Models::ChestRewardItem>& items);
    static int32_t PickWeightedIndex(const std::vector<float>& odds);
};

}  // namespace Managers
