// Weighted picks by running sums, one uniform draw per element: each element is picked with
// probability weight / total; an empty list gives none (or -1), weights that are all 0 the last
// element.
#pragma once

#include <cstdint>
#include <vector>

#include "config/chest_records.h"

namespace Models {

class RandomSelector {
  public:
    static const ChestRewardItem* GetRandomChestReward(const std::vector<ChestRewardItem>& items);
    static const DataStructures::BucketConfig* GetRandomBucket(
        const std::vector<DataStructures::BucketConfig>& buckets);
    static int32_t PickWeightedIndex(const std::vector<float>& odds);
};

}  // namespace Models
