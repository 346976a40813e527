// The wallet: gold, gems and keys, each a ResourceTypeHandler; stored as "c", "g" and "k".
#pragma once

#include <cstdint>
#include <map>

#include "config/config_enums.h"
#include "platform/json_node.h"
#include "profile/resource_type_handler.h"
#include "profile/saved_fields.h"

namespace Models {
class IAPProductPrototype;
}
namespace DataStructures {
class Cost;
}

namespace DataSchema {

class PlayerResourceHandler {
public:
    PlayerResourceHandler();  // gold, gem and keys, alert threshold 0

    // balances and parts
    int32_t CurrentGold() const { return handler(ResourceType::gold).Amount(); }
    int32_t CurrentGems() const { return handler(ResourceType::gem).Amount(); }
    int32_t CurrentKeys() const { return handler(ResourceType::keys).Amount(); }
    int32_t CurrentFreeGold() const { return handler(ResourceType::gold).FreeAmount; }
    int32_t CurrentPaidGold() const { return handler(ResourceType::gold).PaidAmount; }
    int32_t CurrentFreeGems() const { return handler(ResourceType::gem).FreeAmount; }
    int32_t CurrentPaidGems() const { return handler(ResourceType::gem).PaidAmount; }
    int32_t CurrentFreeKeys() const { return handler(ResourceType::keys).FreeAmount; }
    int32_t CurrentPaidKeys() const { return handler(ResourceType::keys).PaidAmount; }
    int32_t TotalAccumulatedGold() const { return handler(ResourceType::gold).TotalAccumulated; }
    int32_t TotalAccumulatedGems() const { return handler(ResourceType::gem).TotalAccumulated; }
    int32_t TotalAccumulatedKeys() const { return handler(ResourceType::keys).TotalAccumulated; }
    int32_t GetCurrentResourceAmount(ResourceType resType) const;  // none 0; ResourceError for no held type

    // checks: none can always be paid, a type without a handler never
    bool CanSpend(ResourceType type, int32_t amount, bool alert) const;
    bool CanSpend(const DataStructures::Cost& cost) const;  // gems when priced in gems, else gold; alerts
    bool CanSpend(const Models::IAPProductPrototype& storeItem, bool alert) const;

    // changes (gold, gem or keys only); each saves the profile and raises Resource::OnUpdate
    void Spend(ResourceType type, int32_t delta, int32_t& spendAmountFromPremiumWallet,
               int32_t& spendAmountFromFreeWallet);
    void Spend(ResourceType type, int32_t delta);
    void GrantFree(ResourceType type, int32_t amount);
    void GrantPaid(ResourceType type, int32_t delta);
    void SetFreeAmount(ResourceType type, int32_t amount);  // new profile only: no save, no event

    // stored form
    void ToJSON(platform::JSONNode& store) const;
    // Replaces all nine amounts; one that does not read, or reads below 0, is 0 (logged).
    void FromJSON(const SavedFields& js);

    std::map<ResourceType, Transactions::ResourceTypeHandler> handlers;

private:
    const Transactions::ResourceTypeHandler& handler(ResourceType type) const;
    Transactions::ResourceTypeHandler& handler(ResourceType type);
};

}  // namespace DataSchema
