// The saved state of one pickup (power-up): its level, its cards and its kind's level table.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "config/config_enums.h"
#include "config/pickup_data.h"
#include "profile/base_data.h"

namespace DataSchema {

class PlayerPickupData : public BaseData {
public:
    PlayerPickupData();            // joins the pickup claim event
    ~PlayerPickupData() override;  // leaves it

    std::string id;                      // the pickup's configuration id
    std::shared_ptr<PickupData> config;  // none for an id the configuration does not hold

    // the key of the pickup's saved object: its short name, or its id when it has none
    std::string shortName() const;

    // After FromJSON, so the saved level is seen; a free first level is owned from the start.
    void LoadConfig(const std::string& id);
    // The shared step with the reason of the pickup's kind, then the new level's card need and
    // price; the update and upgrade events follow the payment.
    bool Upgrade() override;
    using BaseData::Upgrade;

    static ResourceChangeReason UpgradeReason(PickupType type);

private:
    void OnClaimPickupReward(CaseRewardType type, const std::string& rewardId, int32_t count);
    int32_t CardsAt(int32_t level) const;  // maxCards of the kind's config at a level, 0 when none
};

}  // namespace DataSchema
