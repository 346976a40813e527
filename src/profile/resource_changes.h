// The ten change kinds: grants and spends through the wallet, card, chest, achievement and
// experience changes raised through the hub.
#pragma once

#include <cstdint>
#include <string>

#include "config/config_enums.h"
#include "profile/abstract_change.h"
#include "profile/resource_change_reason.h"

namespace Transactions::Changes {

// Free gold or gems; every other type is refused.
class GrantFreeResourceChange : public AbstractChange {
public:
    GrantFreeResourceChange(ResourceType type, int32_t amount, ResourceChangeReason reason);
    void Execute() override;
    bool CanExecute() override;

    ResourceType Type;
    int32_t Amount;
    ResourceChangeReason Reason;
};

// Paid gold or gems; every other type is refused (a purchase grants paid keys past the check).
class GrantPaidResourceChange : public AbstractChange {
public:
    GrantPaidResourceChange(ResourceType type, int32_t amount, ResourceChangeReason reason);
    void Execute() override;
    bool CanExecute() override;

    ResourceType Type;
    int32_t Amount;
    ResourceChangeReason Reason;
};

// Takes the paid part first; refused (without the wallet's alert) when the balance is short.
class SpendResourceChange : public AbstractChange {
public:
    SpendResourceChange(ResourceType type, int32_t amount, ResourceChangeReason reason);
    void Execute() override;
    bool CanExecute() override;

    ResourceType Type;
    int32_t Amount;
    ResourceChangeReason Reason;
};

// Cards of one reward kind for one vehicle, drone or pickup; each kind accepts only its own rewards.
class CardRewardChange : public AbstractChange {
public:
    CardRewardChange(CaseRewardType rewardType, int32_t amt, std::string rId);

    CaseRewardType rewardType;
    int32_t amt;
    std::string rId;
};

class GrantCarCardsChange : public CardRewardChange {
public:
    using CardRewardChange::CardRewardChange;
    void Execute() override;
    bool CanExecute() override;  // the four vehicle parts
};

class GrantDroneCardsChange : public CardRewardChange {
public:
    using CardRewardChange::CardRewardChange;
    void Execute() override;
    bool CanExecute() override;  // left and right drone parts
};

class GrantPickupCardsChange : public CardRewardChange {
public:
    using CardRewardChange::CardRewardChange;
    void Execute() override;
    bool CanExecute() override;  // the five pickup parts
};

class GrantFullDroneChange : public CardRewardChange {
public:
    using CardRewardChange::CardRewardChange;
    void Execute() override;
    bool CanExecute() override;  // a whole drone
};

// One more opening of a chest type.
class ChestSpinCountChange : public AbstractChange {
public:
    explicit ChestSpinCountChange(ChestType chestType);
    void Execute() override;
    bool CanExecute() override;

    ChestType chestType;
};

// Stores an achievement's progress (-1: completed, reward pending) and saves.
class AchivementProgressChange : public AbstractChange {
public:
    AchivementProgressChange(std::string id, int64_t progress);
    void Execute() override;

    std::string Id;
    int64_t Progress;
};

}  // namespace Transactions::Changes

namespace Transactions {

// Experience for the profile, which levels up at most once per grant.
class GrantXpChange : public Changes::AbstractChange {
public:
    explicit GrantXpChange(int64_t grantXP);
    void Execute() override;
    bool CanExecute() override;

    int64_t grantXP;
};

}  // namespace Transactions
