/*
 * Turns a reward or a payment into an object that can first be asked whether it applies and then
 * be carried out. Wallet changes act on the shared wallet and then queue a sync task with their
 * reason; card, chest and experience changes just raise an event and leave the effect to its
 * listeners; achievement progress goes straight to the profile. Execute does not repeat the test,
 * so callers are expected to ask CanExecute first.
 */
#include "profile/resource_changes.h"

#include <utility>

#include "backend/kestrel_sync_manager.h"
#include "framework/action_manager.h"
#include "profile/player_data.h"

namespace Transactions::Changes {
namespace {
// Keys are held by the wallet as well but are left out here, so the two grant kinds refuse them.
bool IsSoftCurrency(const ResourceType type) { return type == ResourceType::gold || type == ResourceType::gem; }

// Compares positions in the enum, both ends included. It relies on the declaration order of
// CaseRewardType: a value inserted between the two ends would be accepted too.
bool InRange(const CaseRewardType type, const CaseRewardType first, const CaseRewardType last) {
    const auto v = static_cast<int>(type);
    return v >= static_cast<int>(first) && v <= static_cast<int>(last);
}
}  // namespace

// ---- wallet changes: the wallet saves and raises its update itself

GrantFreeResourceChange::GrantFreeResourceChange(const ResourceType type, const int32_t amount,
                                                 const ResourceChangeReason reason)
    : Type(type), Amount(amount), Reason(reason) {}

// Looks at the type alone; the amount is not tested.
bool GrantFreeResourceChange::CanExecute() { return IsSoftCurrency(Type); }

void GrantFreeResourceChange::Execute() {
    // The wallet goes first: if it throws for a type it does not hold, no sync task is queued for
    // a grant that never happened.
    PlayerData::ResourceHandler().GrantFree(Type, Amount);
    KestrelSyncManager::AddItemSyncTask(Reason, Amount);
}

GrantPaidResourceChange::GrantPaidResourceChange(const ResourceType type, const int32_t amount,
                                                 const ResourceChangeReason reason)
    : Type(type), Amount(amount), Reason(reason) {}

bool GrantPaidResourceChange::CanExecute() { return IsSoftCurrency(Type); }

// Does not test the type, which is how paid keys can be granted by calling this directly.
void GrantPaidResourceChange::Execute() {
    PlayerData::ResourceHandler().GrantPaid(Type, Amount);
    KestrelSyncManager::AddItemSyncTask(Reason, Amount);
}

SpendResourceChange::SpendResourceChange(const ResourceType type, const int32_t amount,
                                         const ResourceChangeReason reason)
    : Type(type), Amount(amount), Reason(reason) {}

// A type of none passes, since the wallet counts it as payable, and a type the wallet does not
// hold is refused.
bool SpendResourceChange::CanExecute() { return PlayerData::ResourceHandler().CanSpend(Type, Amount, false); }

void SpendResourceChange::Execute() {
    // A price of type none is paid outside the wallet: nothing leaves it, so nothing is reported.
    if (Type == ResourceType::none) return;
    PlayerData::ResourceHandler().Spend(Type, Amount);
    KestrelSyncManager::AddItemSyncTask(Reason, Amount);
}

// ---- card changes: the item states listening on the hub apply them

CardRewardChange::CardRewardChange(const CaseRewardType rewardType_, const int32_t amt_, std::string rId_)
    : rewardType(rewardType_), amt(amt_), rId(std::move(rId_)) {}

// Tests the reward kind only; neither the id nor the card count is looked at.
bool GrantCarCardsChange::CanExecute() {
    return InRange(rewardType, CaseRewardType::MainWeaponPart, CaseRewardType::ArmorPart);
}

void GrantCarCardsChange::Execute() {
    if (auto& e = ZVActionManager::PlayerDataEvents::ClaimCarReward) e.Invoke(rewardType, rId, amt);
}

bool GrantDroneCardsChange::CanExecute() {
    return InRange(rewardType, CaseRewardType::DroneLPart, CaseRewardType::DroneRPart);
}

void GrantDroneCardsChange::Execute() {
    if (auto& e = ZVActionManager::PlayerDataEvents::ClaimDronePartReward) e.Invoke(rewardType, rId, amt);
}

bool GrantPickupCardsChange::CanExecute() {
    return InRange(rewardType, CaseRewardType::BoostPart, CaseRewardType::RepairPart);
}

void GrantPickupCardsChange::Execute() {
    // The pickups compare rId with their own id, so an id that none of them has adds no cards and
    // reports nothing. The arguments go in the order kind, id, count, as the listeners declare
    // them.
    if (auto& e = ZVActionManager::PlayerDataEvents::ClaimPickupReward) e.Invoke(rewardType, rId, amt);
}

bool GrantFullDroneChange::CanExecute() { return rewardType == CaseRewardType::FullDrone; }

void GrantFullDroneChange::Execute() {
    if (auto& e = ZVActionManager::PlayerDataEvents::ClaimFullDroneReward) e.Invoke(rewardType, rId, amt);
}

// ---- profile changes

ChestSpinCountChange::ChestSpinCountChange(const ChestType chestType_) : chestType(chestType_) {}

// The type none names no chest, so there is no count to raise.
bool ChestSpinCountChange::CanExecute() { return chestType != ChestType::none; }

void ChestSpinCountChange::Execute() {
    if (auto& e = ZVActionManager::PlayerDataEvents::UpdateChestSpinCount) e.Invoke(chestType);
}

AchivementProgressChange::AchivementProgressChange(std::string id, const int64_t progress)
    : Id(std::move(id)), Progress(progress) {}

// This kind has no CanExecute of its own and keeps the one it inherits. It saves explicitly after
// the update, unlike the kinds that raise an event.
void AchivementProgressChange::Execute() {
    PlayerData::UpdateAchievementProgress(Id, Progress);
    PlayerData::Save();
}

}  // namespace Transactions::Changes

namespace Transactions {

GrantXpChange::GrantXpChange(const int64_t xp) : grantXP(xp) {}

// Zero and negative amounts are refused, so experience cannot be taken away through this change.
bool GrantXpChange::CanExecute() { return grantXP > 0; }

void GrantXpChange::Execute() {
    if (auto& e = ZVActionManager::PlayerDataEvents::GrantPlayerXp) e.Invoke(grantXP);
}

}  // namespace Transactions
