// One currency of the wallet: free, paid and lifetime amounts, spent paid-first.
#pragma once

#include <cstdint>
#include <stdexcept>

#include "config/config_enums.h"

namespace Transactions {

// A spend larger than the balance; nothing was changed.
class ResourceError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class ResourceTypeHandler {
public:
    ResourceTypeHandler(ResourceType type, int32_t alertThreshold);

    // amounts
    int32_t Amount() const { return PaidAmount + FreeAmount; }

    // changes; each saves the profile and raises Resource::OnUpdate. A negative amount, whatever
    // the data says, changes nothing and is logged (a grant) or refused with ResourceError (a spend).
    void GrantFree(int32_t amount);
    void GrantPaid(int32_t amount);
    // Takes the paid part first; ResourceError "[ResourceTypeHandler] Cannot reduce {type} below 0"
    // when the balance is short.
    void Spend(int32_t totalSpendAmount, int32_t& spendAmountFromPremiumWallet, int32_t& spendFromFreeWallet);

    // Raises Resource::PlayerResourceRequired with the shortfall when short and asked to alert;
    // false for a negative amount, which no one pays.
    bool CanSpend(int32_t amount, bool shouldAlert) const;
    void ValidateCap();

    ResourceType Type;
    int32_t PaidAmount = 0;
    int32_t FreeAmount = 0;
    int32_t TotalAccumulated = 0;  // every grant, free and paid; spends leave it
    int32_t MaxCap = 0;            // 0: no cap (nothing sets one)
    int32_t AlertThreshold = 0;    // kept, not read

  private:
    bool RefusesNegative(int32_t amount, const char* change) const;  // logs the refusal
};

}  // namespace Transactions
