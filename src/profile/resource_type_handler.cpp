/*
 * Keeps one currency as a free part, a paid part and a running total of grants. A grant adds to
 * one part and to the total, is cut back to the cap, and is then saved and announced, so the
 * stored profile and the listeners see the capped amounts. A spend checks both parts together and
 * takes from the paid one first, while the cap cuts the free one first. Negative amounts are
 * turned away before a field changes.
 */
#include "profile/resource_type_handler.h"

#include <algorithm>
#include <string>

#include "engine/log.h"
#include "framework/action_manager.h"
#include "profile/player_data.h"

namespace Transactions {
namespace {
// Int arithmetic wraps as the saved ints always have; no undefined overflow.
int32_t Wrapped(const int64_t value) {
    // Keeps the low 32 bits: 2147483647 + 1 arrives as 2147483648 and leaves as -2147483648.
    return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(value)));
}
}  // namespace

ResourceTypeHandler::ResourceTypeHandler(const ResourceType type, const int32_t alertThreshold)
    : Type(type), AlertThreshold(alertThreshold) {}

bool ResourceTypeHandler::RefusesNegative(const int32_t amount, const char* change) const {
    if (amount >= 0) return false;
    // a negative price or reward from broken data would turn a purchase into a payment
    engine::Debug::LogError(
        "[ResourceTypeHandler] Refused to " + std::string(change) + " " + std::to_string(amount) + " " +
        std::string(platform::EnumToName(Type, ResourceTypeNames())) + ": a wallet change is never negative");
    return true;
}

void ResourceTypeHandler::GrantFree(const int32_t amount) {
    if (RefusesNegative(amount, "grant")) return;
    FreeAmount = Wrapped(int64_t{FreeAmount} + amount);
    TotalAccumulated = Wrapped(int64_t{TotalAccumulated} + amount);
    ValidateCap();
    PlayerData::Save();
    ZVActionManager::Resource::OnUpdate.Invoke();
}

void ResourceTypeHandler::GrantPaid(const int32_t amount) {
    if (RefusesNegative(amount, "grant")) return;
    PaidAmount = Wrapped(int64_t{PaidAmount} + amount);
    TotalAccumulated = Wrapped(int64_t{TotalAccumulated} + amount);
    ValidateCap();
    PlayerData::Save();
    ZVActionManager::Resource::OnUpdate.Invoke();
}

bool ResourceTypeHandler::CanSpend(const int32_t amount, const bool shouldAlert) const {
    if (amount < 0) return false;  // no negative price is ever paid (Spend says why)
    // Free 30 and paid 20 against a price of 70 give -20, so the alert carries 20.
    const int64_t rest = int64_t{FreeAmount} + PaidAmount - amount;
    if (rest < 0 && shouldAlert) ZVActionManager::Resource::PlayerResourceRequired.Invoke(Type, Wrapped(-rest));
    return rest >= 0;
}

void ResourceTypeHandler::Spend(const int32_t totalSpendAmount, int32_t& spendAmountFromPremiumWallet,
                                int32_t& spendFromFreeWallet) {
    if (RefusesNegative(totalSpendAmount, "spend"))
        throw ResourceError("[ResourceTypeHandler] Cannot spend a negative amount of " +
                            std::string(platform::EnumToName(Type, ResourceTypeNames())));
    if (!CanSpend(totalSpendAmount, false))
        throw ResourceError("[ResourceTypeHandler] Cannot reduce " +
                            std::string(platform::EnumToName(Type, ResourceTypeNames())) + " below 0");
    // With 20 paid, 30 free and a price of 35, 20 comes from paid and 15 from free.
    const int32_t fromPaid = std::min(PaidAmount, totalSpendAmount);
    const int32_t fromFree = totalSpendAmount - fromPaid;
    spendAmountFromPremiumWallet = fromPaid;
    spendFromFreeWallet = fromFree;
    PaidAmount -= fromPaid;
    FreeAmount -= fromFree;
    PlayerData::Save();
    ZVActionManager::Resource::OnUpdate.Invoke();
}

void ResourceTypeHandler::ValidateCap() {
    if (MaxCap <= 0 || Amount() <= MaxCap) return;
    // With a cap of 100, 30 free and 120 paid, the excess is 50: free loses 30, paid 20 and the
    // total 50, so what is cut does not count as granted. Saving is left to the caller.
    const int32_t excess = Amount() - MaxCap;
    const int32_t fromFree = std::min(FreeAmount, excess);
    FreeAmount -= fromFree;
    PaidAmount -= excess - fromFree;
    TotalAccumulated -= excess;
}

}  // namespace Transactions
