/*
 * Holds the three currencies in a map filled once by the constructor and passes balance, spend and
 * grant calls on to the entry for the type. A change to a type without an entry throws
 * ResourceError, while the CanSpend checks answer false, so callers can ask first without
 * catching. Saving and loading walk the same three entries by fixed keys, and loading overwrites
 * the amounts in place.
 */
#include "profile/player_resource_handler.h"

#include <string>
#include <utility>

#include "config/cost.h"
#include "config/store_records.h"
#include "framework/game_config.h"
#include "platform/numbers.h"

namespace DataSchema {
namespace {
// These letters are the saved format. If one changed, older saves would read as zero under it, or
// as a full wallet in the case of keys.
constexpr const char* kGold = "c";
constexpr const char* kGems = "g";
constexpr const char* kKeys = "k";
constexpr const char* kFree = "f";
constexpr const char* kPaid = "p";
constexpr const char* kTotal = "a";

void WriteAmounts(platform::JSONNode js, const Transactions::ResourceTypeHandler& h) {
    js.Set(kFree, h.FreeAmount);
    js.Set(kPaid, h.PaidAmount);
    js.Set(kTotal, h.TotalAccumulated);
    js.EndWrite();
}

// The zeros are both fallback and floor, so a stored -5 loads as 0. The total is read on its own
// and not rebuilt from the free and paid parts.
void ReadAmounts(const SavedFields& js, Transactions::ResourceTypeHandler& h) {
    h.FreeAmount = js.Int(kFree, 0, 0);
    h.PaidAmount = js.Int(kPaid, 0, 0);
    h.TotalAccumulated = js.Int(kTotal, 0, 0);
}
}  // namespace

PlayerResourceHandler::PlayerResourceHandler() {
    // A currency added here also needs its line in ToJSON and in FromJSON, or its balance is lost
    // between runs.
    for (const ResourceType type : {ResourceType::gold, ResourceType::gem, ResourceType::keys})
        handlers.emplace(type, Transactions::ResourceTypeHandler(type, 0));
}

const Transactions::ResourceTypeHandler& PlayerResourceHandler::handler(const ResourceType type) const {
    const auto it = handlers.find(type);
    if (it == handlers.end())
        throw Transactions::ResourceError("[PlayerResourceHandler] Handler doesn't contain key: " +
                                          std::string(platform::EnumToName(type, ResourceTypeNames())));
    return it->second;
}

Transactions::ResourceTypeHandler& PlayerResourceHandler::handler(const ResourceType type) {
    // Casting const away is sound because this overload runs on a non-const wallet; it keeps the
    // lookup and its error in one place.
    return const_cast<Transactions::ResourceTypeHandler&>(std::as_const(*this).handler(type));
}

int32_t PlayerResourceHandler::GetCurrentResourceAmount(const ResourceType resType) const {
    // The type none has no entry, so it must be answered before the lookup, which would throw.
    if (resType == ResourceType::none) return 0;
    return handler(resType).Amount();
}

bool PlayerResourceHandler::CanSpend(const ResourceType type, const int32_t amount, const bool alert) const {
    if (type == ResourceType::none) return true;
    // Uses find instead of handler(), so that an unheld type gives false and not an exception.
    const auto it = handlers.find(type);
    return it != handlers.end() && it->second.CanSpend(amount, alert);
}

bool PlayerResourceHandler::CanSpend(const DataStructures::Cost& cost) const {
    // One currency is checked, never both: 5 gems with 300 gold asks for 5 gems, and 0 gems with
    // 300 gold asks for 300 gold. A cost of zero asks for 0 gold.
    if (cost.gem > 0) return CanSpend(ResourceType::gem, cost.gem, true);
    return CanSpend(ResourceType::gold, cost.gold, true);
}

bool PlayerResourceHandler::CanSpend(const Models::IAPProductPrototype& storeItem, const bool alert) const {
    // The fraction of the price is dropped before the check, so 9.99 is checked as 9.
    return CanSpend(storeItem.CostType, platform::TruncateToInt32(storeItem.Cost), alert);
}

void PlayerResourceHandler::Spend(const ResourceType type, const int32_t delta, int32_t& spendAmountFromPremiumWallet,
                                  int32_t& spendAmountFromFreeWallet) {
    handler(type).Spend(delta, spendAmountFromPremiumWallet, spendAmountFromFreeWallet);
}

void PlayerResourceHandler::Spend(const ResourceType type, const int32_t delta) {
    int32_t fromPaid = 0;
    int32_t fromFree = 0;
    Spend(type, delta, fromPaid, fromFree);
}

void PlayerResourceHandler::GrantFree(const ResourceType type, const int32_t amount) {
    handler(type).GrantFree(amount);
}

void PlayerResourceHandler::GrantPaid(const ResourceType type, const int32_t delta) {
    handler(type).GrantPaid(delta);
}

// Writes the fields directly instead of granting, which is what avoids the save and the event. The
// total is replaced, not added to: setting 500 twice leaves 500. The paid part is untouched.
void PlayerResourceHandler::SetFreeAmount(const ResourceType type, const int32_t amount) {
    auto& h = handler(type);
    h.FreeAmount = amount;
    h.TotalAccumulated = amount;
}

void PlayerResourceHandler::ToJSON(platform::JSONNode& store) const {
    WriteAmounts(store.WriteObject(kGold), handler(ResourceType::gold));
    WriteAmounts(store.WriteObject(kGems), handler(ResourceType::gem));
    WriteAmounts(store.WriteObject(kKeys), handler(ResourceType::keys));
}

void PlayerResourceHandler::FromJSON(const SavedFields& js) {
    ReadAmounts(js.Object(kGold), handler(ResourceType::gold));
    ReadAmounts(js.Object(kGems), handler(ResourceType::gem));
    auto& keys = handler(ResourceType::keys);
    // Absence has to be told apart from an empty wallet: a saved key wallet holding 0 stays at 0
    // and is not refilled.
    if (const auto saved = js.FindObject(kKeys)) {
        ReadAmounts(*saved, keys);
    } else {
        // profiles from before keys existed (and a damaged key wallet) start with a full key wallet
        keys.FreeAmount = GameConfig::INITIAL_KEYS;
        keys.PaidAmount = 0;
        keys.TotalAccumulated = GameConfig::INITIAL_KEYS;
    }
}

}  // namespace DataSchema
