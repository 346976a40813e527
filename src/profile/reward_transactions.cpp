/*
 * Turns rewards, purchases and profile updates into transactions that run once. Many fill the
 * Changes list while being built, and the Execute overrides wrap the base call with a HasExecuted
 * guard, extra checks, events for listeners and a save. The order around the base call matters,
 * because a save stores only what was changed before it. Transactions that can be restored write
 * their fields in ToJSON and rebuild their changes from the same keys in Init; several others
 * throw from that Init.
 */
#include "profile/reward_transactions.h"

#include <stdexcept>
#include <utility>

#include "config/data_manager.h"
#include "config/mission_configs.h"
#include "config/store_records.h"
#include "engine/log.h"
#include "framework/action_manager.h"
#include "meta/unclaimed_reward_data.h"
#include "platform/errors.h"
#include "platform/numbers.h"
#include "profile/achievement_data.h"
#include "profile/player_data.h"
#include "profile/resource_changes.h"

namespace Transactions {
namespace {
// Serves the JSON Init of transactions that are built through their constructors alone, so
// restoring one fails loudly instead of giving an object without its changes.
[[noreturn]] void NotImplemented() { throw std::logic_error("Not implemented"); }

// Refuses a claim whose rank is no longer pending: a second tap queued before the first ran, or
// a record that went away.
class PendingRankChange : public Changes::AbstractChange {
public:
    explicit PendingRankChange(std::string id) : id_(std::move(id)) {}
    // A rank is pending when Progress is -1 and a further rank exists. With 5 configured ranks the
    // highest Rank accepted is 3, since 3 <= 5 - 2. Without a config the limit becomes -2, so a
    // record at rank 0 or above is refused.
    bool CanExecute() override {
        const DataSchema::AchievementData* record = PlayerData::GetAchievementById(id_);
        if (!record || record->Progress != -1) return false;
        std::shared_ptr<AchievementConfig> config = record->config;
        if (!config && DataManager::Instance()) config = DataManager::Instance()->GetAchievementConfigById(id_);
        const int32_t ranks = config ? static_cast<int32_t>(config->rank.size()) : 0;
        return record->Rank <= ranks - 2;
    }
    // This change only vetoes. The rank itself is moved by
    // UpdateAchievementRankTransaction::Execute.
    void Execute() override {}

private:
    std::string id_;
};

// A cast to the enum accepts any integer, so the code counts as known only if it has a name. The
// throw comes before the restored transaction has added its change.
ResourceChangeReason ReasonFromCode(const int32_t code) {
    const auto reason = static_cast<ResourceChangeReason>(code);
    if (ResourceChangeReasonName(reason).empty())
        throw platform::JsonError("'" + std::to_string(code) + "' is no reason code");
    return reason;
}
}  // namespace

// ---- AddXpTransaction

AddXpTransaction::AddXpTransaction(const int64_t amount) { Init(amount); }

// Call this once per object: a second call would append a second grant while Amount kept just the
// last value.
void AddXpTransaction::Init(const int64_t amount) {
    Amount = amount;
    Changes.push_back(std::make_unique<GrantXpChange>(amount));
}

void AddXpTransaction::Init(const platform::JSONNode& js) { Init(js.GetLong("amount")); }

void AddXpTransaction::ToJSON(platform::JSONNode& js) const {
    AbstractTransaction::ToJSON(js);
    js.Set("amount", Amount);
}

void AddXpTransaction::Execute() {
    if (HasExecuted) return;
    AbstractTransaction::Execute();
    PlayerData::Save();  // the level-up handler does not save
}

// ---- GrantResourceTransaction

GrantResourceTransaction::GrantResourceTransaction(const ResourceType type, const int32_t amount,
                                                   const ResourceChangeReason reason) {
    Init(type, amount, reason, nullptr);
}

GrantResourceTransaction::GrantResourceTransaction(const ResourceType type, const int32_t amount,
                                                   const ResourceChangeReason reason, FinishedCallback finished) {
    Init(type, amount, reason, std::move(finished));
}

// Shared by the constructors and the JSON route, so a restored grant carries the same change as a
// fresh one. A callback cannot be stored, which is why the JSON route passes nullptr.
void GrantResourceTransaction::Init(const ResourceType type, const int32_t amount, const ResourceChangeReason reason,
                                    FinishedCallback finished) {
    Type = type;
    Amount = amount;
    Reason = reason;
    finishedCallback = std::move(finished);
    Changes.push_back(std::make_unique<Changes::GrantFreeResourceChange>(type, amount, reason));
}

void GrantResourceTransaction::Init(const platform::JSONNode& js) {
    Init(js.GetEnum("type", ResourceTypeNames()), js.GetInt("amount"), ReasonFromCode(js.GetInt("reason")),
         nullptr);
}

void GrantResourceTransaction::ToJSON(platform::JSONNode& js) const {
    AbstractTransaction::ToJSON(js);
    js.SetEnum("type", Type, ResourceTypeNames());
    js.Set("amount", Amount);
    // Type is stored by name but the reason by number, so renumbering ResourceChangeReason would
    // change the meaning of grants already saved.
    js.Set("reason", static_cast<int32_t>(Reason));
}

// ---- PayPendingGrantTransaction

void PayPendingGrantTransaction::Init(const platform::JSONNode& js) { Id = js.GetString("id"); }

void PayPendingGrantTransaction::ToJSON(platform::JSONNode& js) const {
    AbstractTransaction::ToJSON(js);
    js.Set("id", Id);
}

// Adds nothing to Changes: the profile does the paying. Paid is set before the base call, so
// whatever that call triggers can read it, and the transaction still completes when the grant was
// no longer pending.
void PayPendingGrantTransaction::Execute() {
    if (HasExecuted) return;
    Paid = PlayerData::PayPendingGrant(Id);
    AbstractTransaction::Execute();
}

// ---- RaceEndTransaction

RaceEndTransaction::RaceEndTransaction(const int32_t gold) { Init(gold); }

// Currency and reason are fixed here, so the gold amount is all that has to be saved to rebuild
// the change.
void RaceEndTransaction::Init(const int32_t gold) {
    Gold = gold;
    Changes.push_back(std::make_unique<Changes::GrantFreeResourceChange>(ResourceType::gold, gold,
                                                                         ResourceChangeReason::CoinsSourceRaceEnd));
}

void RaceEndTransaction::Init(const platform::JSONNode& js) { Init(js.GetInt("gold")); }

void RaceEndTransaction::ToJSON(platform::JSONNode& js) const {
    AbstractTransaction::ToJSON(js);
    js.Set("gold", Gold);
}

// ---- PurchaseItemTransaction

PurchaseItemTransaction::PurchaseItemTransaction(std::shared_ptr<Models::IAPProductPrototype> item,
                                                 FinishedCallback executed)
    : ItemProto(std::move(item)) {
    finishedCallback = std::move(executed);
}

// Leaves ItemProto untouched, so a default-constructed purchase still has no product afterwards
// and Execute throws.
void PurchaseItemTransaction::Init(const platform::JSONNode&) {}

void PurchaseItemTransaction::AddCostChange() {
    if (!ItemProto) return;
    const ResourceType type = ItemProto->CostType;
    // other cost types (money, keys, none) are paid outside the wallet
    if (type != ResourceType::gold && type != ResourceType::gem) return;
    // The fraction is dropped, not rounded: a Cost of 99.9 spends 99.
    Changes.push_back(std::make_unique<Changes::SpendResourceChange>(type, platform::TruncateToInt32(ItemProto->Cost),
                                                                     ResourceSpendReason));
}

void PurchaseItemTransaction::AddRewardChange() {
    if (!ItemProto) return;
    for (const Models::IAPProductRewardPrototype& reward : ItemProto->Rewards) {
        const ResourceType type = reward.RewardType;
        // Keys can be granted here although AddCostChange never charges them. Rewards of other
        // types are skipped without a log entry.
        if (type != ResourceType::gold && type != ResourceType::gem && type != ResourceType::keys) continue;
        // float product, widened only for the rounding: 1.5 and 2.5 both give 2
        const float amount = reward.RewardMult * static_cast<float>(reward.Reward);
        // A Reward of 5 with a RewardMult of 0.5 makes 2.5 and grants 2.
        Changes.push_back(std::make_unique<Changes::GrantPaidResourceChange>(
            type, platform::RoundToInt32(static_cast<double>(amount)), ResourceGainReason));
    }
}

// The changes are built at this point, so the caller can still set the product and both reasons
// after construction. The cost is appended ahead of the rewards; keep that order, so that a
// refused spend comes before any grant in the list.
void PurchaseItemTransaction::Execute() {
    if (HasExecuted) return;
    if (!ItemProto) {
        // Marked as done before the throw, so a second call returns at the guard instead of
        // throwing again.
        HasExecuted = true;
        throw std::invalid_argument("[PurchaseItemTransaction] no product to buy");
    }
    AddCostChange();
    AddRewardChange();
    try {
        AbstractTransaction::Execute();
    } catch (...) {
        HasExecuted = true;  // a refused spend is final: running it again must not append the price twice
        throw;
    }
}

// ---- ClaimChestTransaction

ClaimChestTransaction::ClaimChestTransaction(std::shared_ptr<DataSchema::ChestData> chest,
                                             Models::ChestRewardItem reward, const bool updateCount)
    : claimedChest(std::move(chest)), rewardItem(std::move(reward)) {
    if (!claimedChest) {
        engine::Debug::LogError("[ClaimChestTransaction] no chest to claim; the claim is refused");
        // An empty list would give the queue nothing to refuse, so a change for ChestType::none is
        // added to fail its check.
        Changes.push_back(std::make_unique<Changes::ChestSpinCountChange>(ChestType::none));
        return;
    }
    // Without updateCount the list stays empty, and the claim consists of the event and the save
    // in Execute.
    if (updateCount) Changes.push_back(std::make_unique<Changes::ChestSpinCountChange>(claimedChest->Type));
}

void ClaimChestTransaction::Init(const platform::JSONNode&) { NotImplemented(); }

void ClaimChestTransaction::Execute() {
    if (HasExecuted) return;
    if (!claimedChest) {  // the queue refuses it; run by hand it still claims nothing
        HasExecuted = true;
        throw std::invalid_argument("[ClaimChestTransaction] no chest to claim");
    }
    AbstractTransaction::Execute();
    // Raised before the save so that what the listener records is stored with it. The test skips
    // the call when no listener is set.
    if (auto& e = ZVActionManager::PlayerDataEvents::UpdateChestRewardClaim) e.Invoke(claimedChest->Id, rewardItem);
    PlayerData::Save();
}

// ---- ClaimRewardTransaction

ClaimRewardTransaction::ClaimRewardTransaction(const CaseRewardType type, const int32_t count, const std::string& id,
                                               std::string uid_, FinishedCallback OnRewardClaimed,
                                               const ChestType chest)
    : uid(std::move(uid_)) {
    finishedCallback = std::move(OnRewardClaimed);
    const auto kind = static_cast<int>(type);
    // The branches compare enum values, so the order of CaseRewardType is part of the contract: a
    // member inserted in the middle would shift rewards into another branch. Kind 5 with a count
    // of 20, for instance, grants 20 free gems; id is not used there, and chest only selects the
    // reason.
    if (kind >= 0 && kind <= 3) {
        Changes.push_back(std::make_unique<Changes::GrantFreeResourceChange>(
            ResourceType::gold, count, DataSchema::ChestData::GetCoinGrantReasonForChest(chest)));
    } else if (kind >= 4 && kind <= 6) {
        Changes.push_back(std::make_unique<Changes::GrantFreeResourceChange>(
            ResourceType::gem, count, DataSchema::ChestData::GetGemGrantReasonForChest(chest)));
    } else if (kind >= 7 && kind <= 8) {
        Changes.push_back(std::make_unique<Changes::GrantDroneCardsChange>(type, count, id));
    } else if (kind == 9) {
        Changes.push_back(std::make_unique<Changes::GrantFullDroneChange>(CaseRewardType::FullDrone, count, id));
    } else if (kind >= 10 && kind <= 13) {
        Changes.push_back(std::make_unique<Changes::GrantCarCardsChange>(type, count, id));
    } else if (kind >= 14 && kind <= 18) {
        Changes.push_back(std::make_unique<Changes::GrantPickupCardsChange>(type, count, id));
    } else {
        // an unknown kind grants nothing; the claim still goes through and removes the record
        engine::Debug::LogWarning("[ClaimRewardTransaction] reward kind " + std::to_string(kind) + " grants nothing");
    }
}

void ClaimRewardTransaction::Init(const platform::JSONNode&) { NotImplemented(); }

// Looks for the record by uid, passing over null entries. The base check of the changes is asked
// only once a record matches.
bool ClaimRewardTransaction::CanExecute() {
    for (const auto& record : PlayerData::unclaimedRewards())
        if (record && record->unique_id == uid) return AbstractTransaction::CanExecute();
    engine::Debug::LogError("[ClaimRewardTransaction] no unclaimed reward " + uid + ": nothing granted");
    return false;
}

void ClaimRewardTransaction::Execute() {
    // HasExecuted stops a repeat of this object, while CanExecute stops another object made for
    // the same uid, also when Execute is called without the queue.
    if (HasExecuted || !CanExecute()) return;
    AbstractTransaction::Execute();
    // Listeners receive the uid after the grant and before the save, so their changes to the
    // profile are stored too.
    if (auto& e = ZVActionManager::PlayerDataEvents::RewardClaimFinished) e.Invoke(uid);
    PlayerData::Save();
}

// ---- DroneEvoTransaction

DroneEvoTransaction::DroneEvoTransaction(std::string droneId, FinishedCallback onEvoComplete) : id(std::move(droneId)) {
    finishedCallback = std::move(onEvoComplete);
}

void DroneEvoTransaction::Init(const platform::JSONNode&) { NotImplemented(); }

// No change is added in this class: the listeners of DroneEvo do the work. They run before the
// base call, so the drone has already evolved when anything that call triggers looks at it.
void DroneEvoTransaction::Execute() {
    if (HasExecuted) return;
    if (!id.empty()) {
        if (auto& e = ZVActionManager::PlayerDataEvents::DroneEvo) e.Invoke(id);
    }
    AbstractTransaction::Execute();
    PlayerData::Save();
}

// ---- UpdateOwnedItemTransaction

UpdateOwnedItemTransaction::UpdateOwnedItemTransaction(std::string id) : claimedId(std::move(id)) {}

void UpdateOwnedItemTransaction::Init(const platform::JSONNode&) { NotImplemented(); }

void UpdateOwnedItemTransaction::Execute() {
    if (HasExecuted) return;
    if (auto& e = ZVActionManager::PlayerDataEvents::UpdatePlayerOwnedItems) e.Invoke(claimedId);
    // Saving ahead of the base call is enough here, since this class adds no change and the
    // listeners have already updated the item.
    PlayerData::Save();
    AbstractTransaction::Execute();
}

// ---- UpdateAchievementRankTransaction

UpdateAchievementRankTransaction::UpdateAchievementRankTransaction(std::string id_, const int32_t gem)
    : id(std::move(id_)) {
    // Takes the member id, because the parameter id_ has been moved from by now. The check stands
    // ahead of the grant in the list.
    Changes.push_back(std::make_unique<PendingRankChange>(id));
    Changes.push_back(std::make_unique<Changes::GrantFreeResourceChange>(ResourceType::gem, gem,
                                                                         ResourceChangeReason::GemsSourceAchievement));
}

void UpdateAchievementRankTransaction::Init(const platform::JSONNode&) { NotImplemented(); }

void UpdateAchievementRankTransaction::Execute() {
    if (HasExecuted) return;
    // Has to precede UpdateAchievementRank, which alters the very state that PendingRankChange
    // reads. The early return leaves HasExecuted unset, so the same object can be tried again
    // later.
    if (!CanExecute()) {  // run by hand past the queue: a stale claim still pays nothing
        engine::Debug::LogError("[UpdateAchievementRankTransaction] " + id + ": no rank to claim");
        return;
    }
    // The rank moves before the gems are granted. The other way round, the grant's save would hold
    // the gems with the old rank, and the same rank could be claimed again after a restart.
    PlayerData::UpdateAchievementRank(id);
    AbstractTransaction::Execute();  // the grant's save stores the new rank too
    if (auto& e = ZVActionManager::Game::AchievementClaimed) e.Invoke(id);
}

// ---- UpdateProgressTransaction

UpdateProgressTransaction::UpdateProgressTransaction(const std::string& id, const int64_t amount) { Init(amount, id); }

// The arguments come in the opposite order to the constructor's, which sets this overload apart
// from the JSON one. One call per object, as each appends a change.
void UpdateProgressTransaction::Init(const int64_t amount, const std::string& id) {
    Progress = amount;
    Id = id;
    Changes.push_back(std::make_unique<Changes::AchivementProgressChange>(id, amount));
}

void UpdateProgressTransaction::Init(const platform::JSONNode& js) { Init(js.GetInt("progress"), js.GetString("id")); }

void UpdateProgressTransaction::ToJSON(platform::JSONNode& js) const {
    AbstractTransaction::ToJSON(js);
    js.Set("progress", Progress);
    js.Set("id", Id);
}

// ---- SetValueTransaction

SetValueTransaction::SetValueTransaction(std::string key_, platform::JSONNode value_, const bool callSave)
    : value(std::move(value_)), key(std::move(key_)), save(callSave) {}

void SetValueTransaction::Init(const platform::JSONNode&) { NotImplemented(); }

// The listeners write the value into the profile. With save false it stays in memory until a later
// save, so a series of writes can share one.
void SetValueTransaction::Execute() {
    if (HasExecuted) return;
    AbstractTransaction::Execute();
    if (auto& e = ZVActionManager::PlayerDataEvents::UpdatePlayerSavedValue) e.Invoke(key, value);
    if (save) PlayerData::Save();
}

}  // namespace Transactions
