/*
 * Plays an in-app store: calls are logged, the script fields decide the outcome, and reports to
 * the listener are posted to the main thread queue instead of being made inside the call.
 * Purchases go through Process, which stamps a transaction and receipt, then Post, which notes the
 * listener's answer. Those answered Pending stay in two parallel lists until
 * ConfirmPendingPurchase drops them. Each posted task checks the alive token first, since the
 * store may be gone by then.
 */
#include "support/fake_store.h"

#include <algorithm>

#include "engine/main_thread_queue.h"

namespace zvtest {

using platform::PurchaseFailureReason;
using platform::StoreProduct;

void RecordingInAppStore::Initialize(std::weak_ptr<platform::StoreListener> listener,
                                     std::vector<std::string> consumableIds) {
    Record("Initialize", {{"products", consumableIds}});
    listener_ = std::move(listener);
    std::weak_ptr<int> alive = alive_;
    engine::MainThreadQueue::Post([this, alive, consumableIds] {
        if (!alive.lock()) return;
        auto listener = listener_.lock();
        // The script is read when this task runs, so a test may still change initFailure or
        // catalogue after calling Initialize.
        if (initFailure) {
            if (listener) listener->OnInitializeFailed(*initFailure);
            return;
        }
        products_.clear();
        for (const auto& id : consumableIds) {
            auto it = catalogue.find(id);
            // An id the test did not script still gets a product, built from the id and
            // defaultPrice.
            products_.push_back(it != catalogue.end() ? it->second
                                                      : StoreProduct{id, id, "", "", defaultPrice, true});
        }
        // Set before the report, so a listener that looks up or buys a product inside
        // OnInitialized finds the store open.
        initialized_ = true;
        if (listener) listener->OnInitialized();
    });
}

std::optional<StoreProduct> RecordingInAppStore::GetProduct(const std::string& id) const {
    if (!initialized_) return std::nullopt;
    for (const auto& p : products_)
        if (p.definitionId == id || p.storeSpecificId == id) return p;
    return std::nullopt;
}

void RecordingInAppStore::InitiatePurchase(const std::string& id) {
    Record("InitiatePurchase", {{"product", id}});
    if (!initialized_) return Fail(id, PurchaseFailureReason::PurchasingUnavailable);
    auto product = GetProduct(id);
    if (!product || !product->availableToPurchase) return Fail(id, PurchaseFailureReason::ProductUnavailable);
    // Checked last: a failure scripted for an unknown product still reports ProductUnavailable.
    if (auto f = failures.find(id); f != failures.end()) return Fail(id, f->second);
    Process(*product);
}

void RecordingInAppStore::RestoreTransactions(std::function<void(bool)> done) {
    Record("RestoreTransactions");
    std::weak_ptr<int> alive = alive_;
    // Read now, unlike the Initialize script: later changes to restoreResult do not affect this
    // restore.
    const bool result = restoreResult;
    engine::MainThreadQueue::Post([alive, result, done = std::move(done)] {
        if (alive.lock() && done) done(result);
    });
}

void RecordingInAppStore::Deliver(const std::string& id) {
    Record("Deliver", {{"product", id}});
    Process(GetProduct(id).value_or(StoreProduct{id, id, "", "", "", false}));
}

void RecordingInAppStore::Process(StoreProduct product) {
    // Every purchase gets a new id, FAKE.1, then FAKE.2. Redelivery skips this step to keep the
    // old one.
    product.transactionID = "FAKE." + std::to_string(++transactions_);
    product.receipt = platform::MakeReceipt("FakeStore", product.storeSpecificId, product.transactionID,
                                            "com.zelvana.play");
    Post(std::move(product));
}

void RecordingInAppStore::RedeliverPending() {
    Record("RedeliverPending", {{"count", pendingPurchases_.size()}});
    for (const StoreProduct& product : pendingPurchases_) Post(product);
}

void RecordingInAppStore::Post(StoreProduct product) {
    std::weak_ptr<int> alive = alive_;
    engine::MainThreadQueue::Post([this, alive, product] {
        if (!alive.lock()) return;
        auto listener = listener_.lock();
        if (!listener) return;
        const auto result = listener->ProcessPurchase(product);
        // ProcessPurchase runs game code that may destroy the store, so check again before
        // touching members.
        if (!alive.lock()) return;
        answers.emplace_back(product.definitionId, result);
        if (result != platform::PurchaseProcessingResult::Pending) return;
        // A redelivered transaction answered Pending again must not be listed twice; two purchases
        // of one product differ in id and both stay.
        const bool known = std::any_of(pendingPurchases_.begin(), pendingPurchases_.end(), [&](const StoreProduct& p) {
            return p.transactionID == product.transactionID;
        });
        if (known) return;
        pendingPurchases_.push_back(product);
        pending.push_back(product.definitionId);
    });
}

void RecordingInAppStore::Fail(const std::string& id, PurchaseFailureReason reason) {
    const StoreProduct product = GetProduct(id).value_or(StoreProduct{id, id, "", "", "", false});
    std::weak_ptr<int> alive = alive_;
    engine::MainThreadQueue::Post([this, alive, product, reason] {
        if (!alive.lock()) return;
        if (auto listener = listener_.lock()) listener->OnPurchaseFailed(product, reason);
    });
}

void RecordingInAppStore::ConfirmPendingPurchase(const std::string& id) {
    Record("ConfirmPendingPurchase", {{"product", id}});
    auto it = std::find(pending.begin(), pending.end(), id);
    if (it == pending.end()) return;
    // The index is taken from pending, so this erase must come before pending changes. With {"a",
    // "b"}, confirming "b" removes index 1 from both.
    pendingPurchases_.erase(pendingPurchases_.begin() + (it - pending.begin()));
    pending.erase(it);
}

}  // namespace zvtest
