// The saved state of one drone: level and cards like every upgradable item, plus a rarity from 1 to
// 5; a drone at its highest level evolves to the next rarity and starts again at level 1.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "backend/sync_types.h"
#include "config/config_enums.h"
#include "config/cost.h"
#include "config/drone_configs.h"
#include "platform/json_node.h"
#include "profile/base_data.h"

namespace DataSchema {

class DroneData : public BaseData {
public:
    static constexpr int32_t MaxRarity = 5;
    static constexpr int32_t MaxDroneQuality = 75;  // rarity 5, level 15

    DroneData();            // joins the drone-part, whole-drone and evolution events
    ~DroneData() override;  // leaves them

    std::shared_ptr<DroneConfig> Config;  // none until LoadConfigs
    int32_t rarity = 0;                   // 0: not owned; 1 to 5 when owned

    // from the configuration
    std::string Id() const;  // "" without configuration
    std::optional<std::string> Description() const;
    std::optional<std::string> SpriteName() const;
    std::optional<std::string> Name() const;                  // the name of the current rarity
    std::optional<std::string> GetNameForEvo(int32_t evo) const;  // the name a rarity would have
    int32_t Rarity() const { return rarity; }
    bool CanEvo() const { return CurrentLevel() >= MaxLevel && rarity < MaxRarity; }

    // templates kept by the drone manager (asked with no id without configuration)
    const platform::JSONObject& BaseData() const;
    const platform::JSONObject& AbilityData() const;
    const DroneStatConfig& StatsData() const;  // the stat table of the drone's kind
    std::shared_ptr<DroneTextureConfig> TextureData() const;

    // level: quality runs over rarities, 15 per rarity
    int32_t Quality() const override;
    void QualityBreakdown(int32_t quality) override;  // std::runtime_error "Invalid Quality Value" above 75

    // saved form {"c", "q", "i": drone id}; a quality past 75 loads as 75, a negative one as 0
    void ToJSON(platform::JSONNode& store) const override;
    void FromJSON(const SavedFields& store) override;

    // After FromJSON: the highest level, the price and the card need of the saved level and rarity.
    void LoadConfigs(std::shared_ptr<DroneConfig> config);
    // Card need and price again for the current level and rarity.
    void UpdateMaxCards();
    void SetDefaultRarity() { rarity = 1; }

    // The shared step with the drone upgrade reason; after the payment the update and upgrade events
    // and the drone record (with the price paid); a failed purchase takes the level back.
    bool Upgrade() override;
    using DataSchema::BaseData::Upgrade;
    // The evolution at the highest level, for the drone manager's price of the current rarity: pays,
    // then queues the evolution itself, and once it ran queues the drone record and refreshes the
    // card need and price. Callers must not queue an evolution of their own. False (nothing queued)
    // below the highest level, at rarity 5, when the price cannot be paid (the dialog shows) or
    // while an upgrade of this drone waits for its payment.
    virtual bool Evo(const DataStructures::Cost& evoCost);

    SyncDrone ToSync() const;

private:
    void OnClaimDronePartReward(CaseRewardType type, const std::string& id, int32_t count);
    void OnClaimFullDroneReward(CaseRewardType type, const std::string& id, int32_t count);
    void OnDroneEvo(const std::string& id);
    void QueueEvolution(std::function<void(bool)> finished);
};

}  // namespace DataSchema
