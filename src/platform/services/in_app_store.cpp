/*
 * Simulates a store on the desktop: Initialize builds the product list, and InitiatePurchase makes
 * up a transaction and receipt and offers them to the listener. Results reach the listener through
 * the main-thread queue, after the call that caused them has returned. If the listener answers
 * Pending, the product is held in pending_ and can't be bought again until ConfirmPendingPurchase
 * releases it. Queued steps test the alive_ token before using the store, and the listener is held
 * weakly, so either may go away first.
 */
#include "platform/services/in_app_store.h"

#include <algorithm>

#include "engine/main_thread_queue.h"
#include "platform/crypto.h"
#include "platform/json_dict.h"

namespace platform {
namespace {

using Json = JsonValue;

constexpr const char* kPackageName = "com.zelvana.play";

std::string NewTransactionId() {
    return "DESKTOP." + NewGuid();
}

}  // namespace

const char* ToString(InitializationFailureReason reason) {
    switch (reason) {
        case InitializationFailureReason::PurchasingUnavailable:
            return "PurchasingUnavailable";
        case InitializationFailureReason::NoProductsAvailable:
            return "NoProductsAvailable";
        case InitializationFailureReason::AppNotKnown:
            return "AppNotKnown";
    }
    return "PurchasingUnavailable";
}

const char* ToString(PurchaseFailureReason reason) {
    switch (reason) {
        case PurchaseFailureReason::PurchasingUnavailable:
            return "PurchasingUnavailable";
        case PurchaseFailureReason::ExistingPurchasePending:
            return "ExistingPurchasePending";
        case PurchaseFailureReason::ProductUnavailable:
            return "ProductUnavailable";
        case PurchaseFailureReason::SignatureInvalid:
            return "SignatureInvalid";
        case PurchaseFailureReason::UserCancelled:
            return "UserCancelled";
        case PurchaseFailureReason::PaymentDeclined:
            return "PaymentDeclined";
        case PurchaseFailureReason::DuplicateTransaction:
            return "DuplicateTransaction";
        case PurchaseFailureReason::Unknown:
            return "Unknown";
    }
    return "Unknown";
}

const char* ToString(PurchaseProcessingResult result) {
    return result == PurchaseProcessingResult::Complete ? "Complete" : "Pending";
}

// The layers are nested as text, not as objects: the order data is serialized into the payload's
// "json" string, and the payload into the receipt's "Payload" string. A reader has to parse three
// times to reach productId. The transaction id serves as order id and purchase token as well.
std::string MakeReceipt(const std::string& store, const std::string& productId,
                        const std::string& transactionId, const std::string& packageName) {
    const Json data{{"orderId", transactionId},
                    {"packageName", packageName},
                    {"productId", productId},
                    {"purchaseState", 0},
                    {"purchaseToken", transactionId}};
    const Json payload{{"json", SerializeJSON(data)}, {"signature", ""}};
    const Json receipt{
        {"Store", store}, {"TransactionID", transactionId}, {"Payload", SerializeJSON(payload)}};
    return SerializeJSON(receipt);
}

// DesktopInAppStore

DesktopInAppStore::DesktopInAppStore(std::unordered_map<std::string, std::string> prices)
    : prices_(std::move(prices)) {}

void DesktopInAppStore::Initialize(std::weak_ptr<StoreListener> listener,
                                   std::vector<std::string> consumableIds) {
    log_.Append("Initialize", {{"products", consumableIds}});
    // A repeated call during or after a successful start is logged but otherwise ignored, its
    // listener and ids included. After a failure both flags are false, so the store can be
    // initialized again.
    if (initialized_ || initializing_) return;
    initializing_ = true;
    listener_ = std::move(listener);
    products_.clear();
    for (const auto& id : consumableIds) {
        // Skips an id already listed, so {"a", "a"} gives one product.
        if (Find(id)) continue;
        StoreProduct p;
        p.definitionId = id;
        p.storeSpecificId = id;
        auto price = prices_.find(id);
        if (price != prices_.end()) p.localizedPriceString = price->second;
        p.availableToPurchase = true;
        products_.push_back(std::move(p));
    }
    std::weak_ptr<int> alive = alive_;
    engine::MainThreadQueue::Post([this, alive] {
        if (!alive.lock()) return;
        // Cleared before the listener is told, so OnInitializeFailed may itself call Initialize
        // again.
        initializing_ = false;
        auto listener = listener_.lock();
        if (products_.empty()) {
            log_.Append("OnInitializeFailed",
                        {{"reason", ToString(InitializationFailureReason::NoProductsAvailable)}});
            if (listener) listener->OnInitializeFailed(InitializationFailureReason::NoProductsAvailable);
            return;
        }
        // Set before OnInitialized, because GetProduct and InitiatePurchase refuse to work without
        // it and the listener may call them from there.
        initialized_ = true;
        log_.Append("OnInitialized");
        if (listener) listener->OnInitialized();
    });
}

// Works whatever the initialization state, which Initialize needs to spot duplicates and Fail
// needs to describe a product early. The result is a copy, so changing it leaves products_ as it
// was.
std::optional<StoreProduct> DesktopInAppStore::Find(const std::string& id) const {
    for (const auto& p : products_)
        if (p.definitionId == id || p.storeSpecificId == id) return p;
    return std::nullopt;
}

std::optional<StoreProduct> DesktopInAppStore::GetProduct(const std::string& id) const {
    if (!initialized_) return std::nullopt;
    return Find(id);
}

void DesktopInAppStore::Fail(const std::string& id, PurchaseFailureReason reason) {
    // An unknown id still needs a product to report, so one is made from the id alone and marked
    // as not purchasable.
    StoreProduct product = Find(id).value_or(StoreProduct{id, id, "", "", "", false});
    log_.Append("OnPurchaseFailed", {{"product", id}, {"reason", ToString(reason)}});
    std::weak_ptr<int> alive = alive_;
    engine::MainThreadQueue::Post([this, alive, product, reason] {
        if (!alive.lock()) return;
        if (auto listener = listener_.lock()) listener->OnPurchaseFailed(product, reason);
    });
}

void DesktopInAppStore::InitiatePurchase(const std::string& id) {
    log_.Append("InitiatePurchase", {{"product", id}});
    // The checks run from general to specific, and the first that fails decides the reason. Each
    // refusal goes through Fail, so the caller hears of it from the listener and not from this
    // call.
    if (!initialized_) return Fail(id, PurchaseFailureReason::PurchasingUnavailable);
    auto found = GetProduct(id);
    if (!found || !found->availableToPurchase) return Fail(id, PurchaseFailureReason::ProductUnavailable);
    // pending_ holds definition ids, so the found product's id is compared, not the argument,
    // which may be a store-specific id.
    if (std::find(pending_.begin(), pending_.end(), found->definitionId) != pending_.end())
        return Fail(id, PurchaseFailureReason::ExistingPurchasePending);

    StoreProduct product = *found;
    product.transactionID = NewTransactionId();
    product.receipt =
        MakeReceipt("DesktopStore", product.storeSpecificId, product.transactionID, kPackageName);
    // The list gets the transaction and receipt before the purchase is queued, so GetProduct
    // already returns them while the listener runs ProcessPurchase.
    for (auto& p : products_)
        if (p.definitionId == product.definitionId) p = product;
    std::weak_ptr<int> alive = alive_;
    engine::MainThreadQueue::Post([this, alive, product] {
        if (!alive.lock()) return;
        auto listener = listener_.lock();
        if (!listener) return;
        const PurchaseProcessingResult result = listener->ProcessPurchase(product);
        // The listener may have destroyed the store during ProcessPurchase, so the token is tested
        // again before log_ and pending_ are used.
        if (!alive.lock()) return;
        log_.Append("ProcessPurchase", {{"product", product.definitionId},
                                        {"transaction", product.transactionID},
                                        {"result", ToString(result)}});
        if (result == PurchaseProcessingResult::Pending) pending_.push_back(product.definitionId);
    });
}

void DesktopInAppStore::ConfirmPendingPurchase(const std::string& id) {
    auto it = std::find(pending_.begin(), pending_.end(), id);
    // The log entry has to come before the erase, which would invalidate the iterator it tests.
    // Confirming a product that is not pending is harmless and logs wasPending as false.
    log_.Append("ConfirmPendingPurchase", {{"product", id}, {"wasPending", it != pending_.end()}});
    if (it != pending_.end()) pending_.erase(it);
}

// Hands out a copy, so a caller can confirm purchases while looping over it.
std::vector<std::string> DesktopInAppStore::pending() const {
    return pending_;
}

}  // namespace platform
