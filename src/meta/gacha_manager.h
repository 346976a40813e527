// The chest manager: what a chest gives. Opening a chest of a kind picks the concrete chest from
// the kind's spin table, then draws one reward from that chest through the current reward window
// (kinds already granted as often as the window allows are pruned), and queues the owned-item
// update and the chest claim. Level chests are drawn from their own list, without windows.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "config/chest_records.h"
#include "engine/behaviour.h"
#include "engine/routine.h"

namespace Managers {

class GachaManager : public engine::Behaviour {
  public:
    // Thin data can leave no valid candidate: the re-draw stops here and falls back.
    static constexpr int32_t kMaxRedraws = 100;

    static GachaManager* Instance() { return instance_; }

    void Awake() override;  // publishes the instance
    void Start() override;  // caches the drawing tables
    void OnDestroy() override;

    // One chest of that kind drawn and its claim queued; an empty reward (no unique_id) when the
    // configuration has no chest of that kind.
    Models::ChestRewardItem RewardChest(ChestType type);
    Models::ChestRewardItem RewardChest(const std::string& id);
    Models::ChestRewardItem RewardChest(const std::shared_ptr<DataSchema::ChestData>& chest);

    // The chest of that kind for that spin count (< 0: the next opening); falls back, logged, to
    // the nearest table and to the kind's first chest; null only when the kind has no chest.
    std::shared_ptr<DataSchema::ChestData> GetRewardChest(ChestType type, int32_t spin);
    std::vector<Models::ChestRewardItem> GetPrunedList(const std::vector<Models::ChestRewardItem>& items,
                                                       const std::vector<RewardItemConfig>& rewardItems,
                                                       ChestType _chestType, bool isSimulation) const;
    static bool isValidReward(const Models::ChestRewardItem& item,
                              const std::vector<RewardItemConfig>& rewardItems);
    // The vehicle, drone or pickup a reward concerns; "" for gold and gems.
    static std::string GetRewardEntityId(const Models::ChestRewardItem& item);

    // The chest configured for exactly that level (isSpecific true; none when no chest has its
    // id), else none with isSpecific false.
    std::shared_ptr<DataSchema::ChestData> GetLevelUpChest(int32_t level, bool& isSpecific);
    // One reward of the chest by weight, without windows or pruning, of the item's own count;
    // queues its claim without advancing a spin count. No chest or no items: an empty reward.
    Models::ChestRewardItem RewardSpecificChest(const std::shared_ptr<DataSchema::ChestData>& chest);
    // The last distance entry below that distance listing the vehicle, or null.
    std::shared_ptr<DataSchema::ChestData> GetDistanceChest(int64_t distance, const std::string& vehc_id);

    // Development simulation: totalSpins draws of that kind from spin number startSpin, one draw per
    // frame, against the profile's test counts; the tallies go to a text file in the cache folder.
    // Changes no profile value but the test counts, which it clears at the end.
    engine::RoutineHandle TestChestOpening(ChestType type, int32_t startSpin, int32_t totalSpins);
    // Appends text and a line break to doc + ".txt" in the cache folder.
    static void savePreset(const std::string& doc, const std::string& text);

    // cached drawing tables
    std::vector<std::shared_ptr<DataStructures::GachaSpinCountConfig>> gachaSpinConfig;
    std::shared_ptr<DataStructures::ChestGrantConfig> chestGrantConfig;
    std::vector<std::shared_ptr<DataStructures::ChestRewardItemsConfig>> chestRewardItemsConfigs;

    // scene parameters of the simulation; no operation reads them
    int32_t startSpin = 0;
    int32_t totalSpins = 0;
    ChestType chestType = ChestType::free;

  private:
    void CacheTables();
    const DataStructures::ChestRewardItemsConfig* WindowFor(int32_t spin) const;
    engine::Routine RunChestOpening(ChestType type, int32_t startSpin, int32_t totalSpins);

    static inline GachaManager* instance_ = nullptr;
    bool cached_ = false;
};

}  // namespace Managers
