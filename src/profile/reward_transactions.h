// The reward and purchase transactions: experience, grants, the run's gold, purchases in gold or
// gems, chest claims and rewards, drone evolution, owned items, achievement ranks and progress,
// and the profile's saved values. Each is queued on the transaction queue and run there once.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>

#include "config/chest_records.h"
#include "config/config_enums.h"
#include "platform/json_node.h"
#include "profile/abstract_transaction.h"
#include "profile/resource_change_reason.h"

namespace Models {
class IAPProductPrototype;
}

namespace Transactions {

// Experience after a run; the caller sets finishedCallback when it needs the outcome.
class AddXpTransaction : public AbstractTransaction {
public:
    AddXpTransaction() = default;
    explicit AddXpTransaction(int64_t amount);
    void Init(int64_t amount);
    void Init(const platform::JSONNode& js) override;  // {"amount"}
    void ToJSON(platform::JSONNode& js) const override;
    void Execute() override;
    const char* TypeName() const override { return "Transactions.AddXpTransaction"; }

    int64_t Amount = 0;
};

// A free grant of gold or gems (level-up and daily rewards).
class GrantResourceTransaction : public AbstractTransaction {
public:
    GrantResourceTransaction() = default;
    GrantResourceTransaction(ResourceType type, int32_t amount, ResourceChangeReason reason);
    GrantResourceTransaction(ResourceType type, int32_t amount, ResourceChangeReason reason,
                             FinishedCallback finished);
    void Init(ResourceType type, int32_t amount, ResourceChangeReason reason, FinishedCallback finished);
    void Init(const platform::JSONNode& js) override;  // {"type" member name, "amount", "reason" code}
    void ToJSON(platform::JSONNode& js) const override;
    const char* TypeName() const override { return "Transactions.GrantResourceTransaction"; }

    ResourceType Type = ResourceType::none;
    int32_t Amount = 0;
    ResourceChangeReason Reason{};
};

// Pays a grant the profile recorded as pending (a level's reward) and removes it, in one write;
// nothing when it is no longer pending (the start paid it).
class PayPendingGrantTransaction : public AbstractTransaction {
public:
    PayPendingGrantTransaction() = default;
    explicit PayPendingGrantTransaction(std::string id) : Id(std::move(id)) {}
    void Init(const platform::JSONNode& js) override;  // {"id"}
    void ToJSON(platform::JSONNode& js) const override;
    void Execute() override;
    const char* TypeName() const override { return "Transactions.PayPendingGrantTransaction"; }

    std::string Id;
    bool Paid = false;  // whether this run paid it
};

// The gold collected in a run.
class RaceEndTransaction : public AbstractTransaction {
public:
    RaceEndTransaction() = default;
    explicit RaceEndTransaction(int32_t gold);
    void Init(int32_t gold);
    void Init(const platform::JSONNode& js) override;  // {"gold"}
    void ToJSON(platform::JSONNode& js) const override;
    const char* TypeName() const override { return "Transactions.RaceEndTransaction"; }

    int32_t Gold = 0;
};

// A store product bought with gold or gems. Its changes are built when it runs, so the queue's
// check passes it unseen: callers check the price with the wallet before queueing. A price that
// can no longer be paid makes the wallet refuse the spend and the transaction report false.
class PurchaseItemTransaction : public AbstractTransaction {
public:
    PurchaseItemTransaction() = default;
    PurchaseItemTransaction(std::shared_ptr<Models::IAPProductPrototype> item, FinishedCallback executed);
    void Init(const platform::JSONNode& js) override;  // reads nothing
    void Execute() override;  // no product: logged, reported false
    const char* TypeName() const override { return "Transactions.PurchaseItemTransaction"; }

    void AddCostChange();    // the spend of a gold or gem price, fraction dropped
    void AddRewardChange();  // a paid grant per gold, gem or key reward, rounded half to even

    std::shared_ptr<Models::IAPProductPrototype> ItemProto;
    ResourceChangeReason ResourceGainReason{};   // set by the caller for products with rewards
    ResourceChangeReason ResourceSpendReason{};  // set by the caller
};

// A chest drawn (one more opening of its type) or granted; the profile lists its reward unclaimed.
class ClaimChestTransaction : public AbstractTransaction {
public:
    // No chest: logged, and the transaction is refused by the queue.
    ClaimChestTransaction(std::shared_ptr<DataSchema::ChestData> chest, Models::ChestRewardItem reward,
                          bool updateCount);
    void Init(const platform::JSONNode& js) override;  // not implemented
    void Execute() override;
    const char* TypeName() const override { return "Transactions.ClaimChestTransaction"; }

    std::shared_ptr<DataSchema::ChestData> claimedChest;
    Models::ChestRewardItem rewardItem;
};

// One chest reward claimed: the change that fits the reward kind, then the unclaimed record goes.
class ClaimRewardTransaction : public AbstractTransaction {
public:
    ClaimRewardTransaction(CaseRewardType type, int32_t count, const std::string& id, std::string uid,
                           FinishedCallback OnRewardClaimed, ChestType chest);
    void Init(const platform::JSONNode& js) override;  // not implemented
    // Only while the profile holds an unclaimed record of uid: a second claim of one reward is
    // refused (logged) instead of granting twice.
    bool CanExecute() override;
    void Execute() override;
    const char* TypeName() const override { return "Transactions.ClaimRewardTransaction"; }

    std::string uid;
};

// A drone's evolution, applied by the drone states; an empty id raises nothing but still saves.
class DroneEvoTransaction : public AbstractTransaction {
public:
    DroneEvoTransaction(std::string droneId, FinishedCallback onEvoComplete);
    void Init(const platform::JSONNode& js) override;  // not implemented
    void Execute() override;
    const char* TypeName() const override { return "Transactions.DroneEvoTransaction"; }

    std::string id;
};

// One more of a chest reward item received.
class UpdateOwnedItemTransaction : public AbstractTransaction {
public:
    explicit UpdateOwnedItemTransaction(std::string id);
    void Init(const platform::JSONNode& js) override;  // not implemented
    void Execute() override;
    const char* TypeName() const override { return "Transactions.UpdateOwnedItemTransaction"; }

    std::string claimedId;
};

// An achievement rank claimed: the next rank, and the rank's gems.
class UpdateAchievementRankTransaction : public AbstractTransaction {
public:
    UpdateAchievementRankTransaction(std::string id, int32_t gem);
    void Init(const platform::JSONNode& js) override;  // not implemented
    void Execute() override;
    const char* TypeName() const override { return "Transactions.UpdateAchievementRankTransaction"; }

    std::string id;
};

// An achievement's progress (-1: completed).
class UpdateProgressTransaction : public AbstractTransaction {
public:
    UpdateProgressTransaction() = default;
    UpdateProgressTransaction(const std::string& id, int64_t amount);
    void Init(int64_t amount, const std::string& id);
    void Init(const platform::JSONNode& js) override;  // {"progress" as a 32-bit int, "id"}
    void ToJSON(platform::JSONNode& js) const override;
    const char* TypeName() const override { return "Transactions.UpdateProgressTransaction"; }

    int64_t Progress = 0;
    std::string Id;
};

// One value of the profile's saved-values map, written in queue order.
class SetValueTransaction : public AbstractTransaction {
public:
    SetValueTransaction(std::string key, platform::JSONNode value, bool callSave);
    void Init(const platform::JSONNode& js) override;  // not implemented
    void Execute() override;
    const char* TypeName() const override { return "Transactions.SetValueTransaction"; }

    platform::JSONNode value;
    std::string key;
    bool save = false;
};

}  // namespace Transactions
