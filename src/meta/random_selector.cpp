#include "meta/random_selector.h"

#include "engine/random.h"

namespace Models {

namespace {
// S' = S + w, r in [0, S'], r >= S picks: the later element replaces by its share of the sum.
// Over weights that add up to nothing every step replaces, so the last element is picked (the
// configuration checker refuses such tables when the game loads).
template <class T, class Weight>
int32_t PickIndex(const std::vector<T>& items, Weight weight) {
    float sum = 0;
    int32_t pick = -1;
    for (size_t i = 0; i < items.size(); ++i) {
        const float next = sum + weight(items[i]);
        if (engine::Random::Range(0.0f, next) >= sum) pick = static_cast<int32_t>(i);
        sum = next;
    }
    return pick;
}
}  // namespace

const ChestRewardItem* RandomSelector::GetRandomChestReward(const std::vector<ChestRewardItem>& items) {
    const int32_t i = PickIndex(items, [](const ChestRewardItem& it) { return it.prob; });
    return i >= 0 ? &items[static_cast<size_t>(i)] : nullptr;
}

const DataStructures::BucketConfig* RandomSelector::GetRandomBucket(
    const std::vector<DataStructures::BucketConfig>& buckets) {
    const int32_t i = PickIndex(buckets, [](const DataStructures::BucketConfig& b) { return b.probability; });
    return i >= 0 ? &buckets[static_cast<size_t>(i)] : nullptr;
}

int32_t RandomSelector::PickWeightedIndex(const std::vector<float>& odds) {
    return PickIndex(odds, [](float w) { return w; });
}

}  // namespace Models
