// The saved state every upgradable item shares: tier and stars (its level), the cards collected
// toward the next level, and from the configuration its highest level, card need and next price.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include "backend/sync_types.h"
#include "config/config_enums.h"
#include "config/cost.h"
#include "platform/json_node.h"
#include "profile/resource_change_reason.h"
#include "profile/saved_fields.h"

namespace DataSchema {

class BaseData {
public:
    static constexpr int32_t MaxStars = 5;
    static constexpr int32_t MaxQuality = 15;  // tier 3, five stars

    BaseData() = default;
    BaseData(int32_t t, int32_t c, int32_t s) : Tier(t), Stars(s), Cards(c) {}
    virtual ~BaseData() = default;
    // states subscribe to the hub with their own address and are never copied
    BaseData(const BaseData&) = delete;
    BaseData& operator=(const BaseData&) = delete;

    int32_t Tier = 1;   // 1 to 3
    int32_t Stars = 0;  // 0 to MaxStars within the tier
    int32_t Cards = 0;  // may go below 0: an upgrade takes the card need whether the cards are there or not
    int32_t MaxCards = 0;  // cards the next level asks for; 0 while not owned
    int32_t MaxLevel = 0;
    std::optional<DataStructures::Cost> Cost;  // price of the next level; none at the highest level

    // level
    virtual int32_t CurrentLevel() const { return (Tier - 1) * MaxStars + Stars; }
    virtual int32_t Quality() const;                 // the saved number; never below 0
    virtual void QualityBreakdown(int32_t quality);  // std::runtime_error "Invalid Quality Value" above 15
    float Progress() const;  // toward the next level; 0 while no cards are asked for, 1 at the top
    bool isMaxedOut() const { return CurrentLevel() >= MaxLevel; }
    bool CanUpgrade() const { return true; }
    bool HasCurrencyToUpgrade() const;  // the wallet's test of Cost, alerting on a shortfall

    // saved form {"c": cards, "q": quality}, written into the given object; a quality past the
    // highest loads as the highest, a negative one as 0 (both logged)
    virtual void ToJSON(platform::JSONNode& store) const;
    virtual void FromJSON(const SavedFields& store);

    // upgrades: every item class overrides the one without a reason
    virtual bool Upgrade();
    virtual bool Upgrade(ResourceChangeReason reason);
    bool IsUpgradePending() const { return pendingPurchase_; }  // a raised level waits for its payment

    // small setters
    void UpdateCards(int32_t amt) { Cards += amt; }
    void SetMaxLevel(int32_t max) { MaxLevel = max; }
    void SetMaxCards(int32_t cards) { MaxCards = cards; }
    void SetDefaultStar() { Stars = 1; }
    void SetDefaultTier() { Tier = 1; }

    // what the upload records read
    SyncPartState ToSync() const { return SyncPartState{Quality(), CurrentLevel()}; }

protected:
    // The currency and amount an upgrade is charged; type none for a free one.
    struct Charge {
        ResourceType type = ResourceType::none;
        int32_t amount = 0;
        bool free() const { return type == ResourceType::none; }
        bool inGold() const { return type == ResourceType::gold; }
    };

    // What the wallet is charged for a price: gems when it has gems (both currencies must be
    // affordable), else gold. A shortfall shows the insufficient-funds dialog and gives none.
    static std::optional<Charge> ChargeFor(const DataStructures::Cost& price);

    // The shared step. The level rises and the profile saves at once; `afterRaise` then loads what
    // belongs to the new level. `onPaid` runs once the price was taken (at once when the upgrade is
    // free); when the purchase fails the level, cards, card need and price go back, `restore` undoes
    // what `afterRaise` changed, and the profile saves again.
    bool UpgradeStep(ResourceChangeReason reason, const std::function<void()>& afterRaise,
                     std::function<void(const Charge&)> onPaid, std::function<void()> restore);

    // Queues the purchase of a charge with the given spend reason; `finished` hears the outcome
    // unless this state is gone by then. False (logged) when there is no transaction queue.
    bool QueuePurchase(const Charge& charge, ResourceChangeReason reason, std::function<void(bool)> finished);

    // Wraps a callback so that it does nothing once this state is gone.
    std::function<void(bool)> WhileAlive(std::function<void(bool)> callback) const;

    bool pendingPurchase_ = false;

private:
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace DataSchema
