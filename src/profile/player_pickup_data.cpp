/*
 * Ties one pickup's saved level and cards to the configuration that says how many cards the level
 * needs and what the next one costs. LoadConfig sets the id and repairs a level outside the table
 * before it reads need and price; Upgrade leaves the step itself to the base class and refreshes
 * both from the new level. Cards arrive separately, through a claim event that the object follows
 * for its whole lifetime and filters by its id, so LoadConfig has to run before its claims can be
 * recognised.
 */
#include "profile/player_pickup_data.h"

#include <string>

#include "config/data_manager.h"
#include "config/pickup_configs.h"
#include "engine/log.h"
#include "framework/action_manager.h"
#include "meta/upgrade_data.h"

namespace DataSchema {

PlayerPickupData::PlayerPickupData() {
    ZVActionManager::PlayerDataEvents::ClaimPickupReward.Add(this, &PlayerPickupData::OnClaimPickupReward);
}

// The event holds this object's address, so leaving it here keeps a later claim from calling a
// destroyed pickup. The pair must match the one added in the constructor.
PlayerPickupData::~PlayerPickupData() {
    ZVActionManager::PlayerDataEvents::ClaimPickupReward.Remove(this, &PlayerPickupData::OnClaimPickupReward);
}

// A claim reaches the other pickups too, and the id picks the one that counts it. Cards are added
// without a cap at MaxCards, and nothing is saved here.
void PlayerPickupData::OnClaimPickupReward(CaseRewardType, const std::string& rewardId, int32_t count) {
    // any reward kind: the id alone names the pickup
    if (rewardId == id) Cards += count;
}

// Works without a configuration too: a pickup whose id was not found is still keyed by that id.
std::string PlayerPickupData::shortName() const {
    return config && !config->shortName.empty() ? config->shortName : id;
}

ResourceChangeReason PlayerPickupData::UpgradeReason(PickupType type) {
    switch (type) {
        case PickupType::Boost: return ResourceChangeReason::CoinsSinkBoostUpgrade;
        case PickupType::Magnet: return ResourceChangeReason::CoinsSinkMagnetUpgrade;
        case PickupType::DoubleShot: return ResourceChangeReason::CoinsSinkDoubleShotUpgrade;
        case PickupType::ScoreMod: return ResourceChangeReason::CoinsSinkScoreModifierUpgrade;
        case PickupType::Repair: return ResourceChangeReason::CoinsSinkRepairUpgrade;
        // The one kind reported as a gem sink; the others are coin sinks.
        case PickupType::DoubleCoin: return ResourceChangeReason::GemsSinkDoubleCoinUpgrade;
    }
    return ResourceChangeReason::CoinsSinkBoostUpgrade;
}

// Needs both the data manager and config to be present; the callers test them first.
int32_t PlayerPickupData::CardsAt(int32_t level) const {
    const std::shared_ptr<PickupConfig> level_ = DataManager::Instance()->GetPickupConfig(config->Index, level);
    return level_ ? level_->maxCards : 0;
}

void PlayerPickupData::LoadConfig(const std::string& pickupId) {
    // Set before anything can fail, so a pickup without configuration still has its key and still
    // matches its claims.
    id = pickupId;
    DataManager* manager = DataManager::Instance();
    if (!manager) {
        engine::Debug::LogError("PlayerPickupData: no configuration for pickup " + pickupId);
        return;
    }
    config = manager->GetPickupDataById(pickupId);
    if (!config) {
        engine::Debug::LogError("PlayerPickupData: no pickup with id " + pickupId + "; it stays unloaded");
        return;
    }
    MaxLevel = manager->GetMaxPickupLevel(config->Index);
    // Has to come before the card and price lookups, which would otherwise ask for a level the
    // table does not hold. The level is also held to MaxQuality: with MaxLevel 5 and MaxQuality 20
    // it becomes 5, with the two swapped it would still be 5.
    if (CurrentLevel() > MaxLevel) {
        engine::Debug::LogWarning("PlayerPickupData: saved level " + std::to_string(CurrentLevel()) + " of " +
                                  pickupId + " is above its " + std::to_string(MaxLevel) +
                                  " levels; loaded at the top");
        QualityBreakdown(MaxLevel < MaxQuality ? MaxLevel : MaxQuality);
    }
    // Not an early exit: the repaired level goes on into the level 0 case below, so a pickup with
    // a free first level ends up owned.
    if (CurrentLevel() < 0) {
        engine::Debug::LogWarning("PlayerPickupData: negative saved level of " + pickupId + "; loaded at level 0");
        Tier = 1;
        Stars = 0;
    }
    if (CurrentLevel() == 0) {
        // The price of going from level 0 to 1 decides ownership. A first price of 100 gold leaves
        // the pickup unowned with a need of 0; no price, or one of zero, gives it the first star
        // at once, provided the table has a level.
        const std::optional<DataStructures::Cost> first = manager->GetPickupUpgradeCost(config->Index, 0);
        if (first && (first->gem > 0 || first->gold > 0)) {
            MaxCards = 0;  // not owned
        } else if (MaxLevel > 0) {
            Stars = 1;
            MaxCards = CardsAt(1);
        }
    } else {
        MaxCards = CardsAt(CurrentLevel());
    }
    // Read last, because the free first star above may just have raised the level; the price must
    // be that of the step after it.
    Cost = manager->GetPickupUpgradeCost(config->Index, CurrentLevel());
}

bool PlayerPickupData::Upgrade() {
    DataManager* manager = DataManager::Instance();
    if (!manager || !config) {
        engine::Debug::LogError("PlayerPickupData: pickup " + id + " cannot upgrade without its configuration");
        return false;
    }
    return UpgradeStep(
        UpgradeReason(config->Type),
        [this, manager] {
            // Runs once the level has moved, so both lookups see the new level rather than the one
            // just paid for.
            MaxCards = CardsAt(CurrentLevel());
            Cost = manager->GetPickupUpgradeCost(config->Index, CurrentLevel());
        },
        [this](const Charge&) {
            if (auto& e = ZVActionManager::Vehicle::OnUpdate) e.Invoke();
            if (auto& e = ZVActionManager::Game::Upgrade) e.Invoke(Missions::UpgradeData("pickup", CurrentLevel()));
        },
        {});
}

}  // namespace DataSchema
