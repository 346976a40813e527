// Test fixture: a scripted in-app store. Reports reach the listener in the next frame's queue
// step; what each purchase does and how the listener answered are kept for the test.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/services/in_app_store.h"
#include "support/fake_services.h"

namespace zvtest {

class RecordingInAppStore : public platform::InAppStore,
                            public platform::AppleStoreExtensions,
                            public CallRecorder {
  public:
    // script
    std::optional<platform::InitializationFailureReason> initFailure;           // set: init fails
    std::unordered_map<std::string, platform::StoreProduct> catalogue;          // overrides by store id
    std::unordered_map<std::string, platform::PurchaseFailureReason> failures;  // purchases that fail
    std::string defaultPrice = "$0.99";
    bool apple = false;            // set: the store has the Apple extension
    bool restoreResult = true;     // its answer to a restore, in the next frame

    // what happened
    std::vector<std::pair<std::string, platform::PurchaseProcessingResult>> answers;  // ProcessPurchase
    std::vector<std::string> pending;  // answered Pending, one entry per transaction

    void Initialize(std::weak_ptr<platform::StoreListener> listener,
                    std::vector<std::string> consumableIds) override;
    bool IsInitialized() const override { return initialized_; }
    std::optional<platform::StoreProduct> GetProduct(const std::string& id) const override;
    void InitiatePurchase(const std::string& id) override;
    void ConfirmPendingPurchase(const std::string& id) override;
    platform::AppleStoreExtensions* GetAppleExtensions() override { return apple ? this : nullptr; }
    void RestoreTransactions(std::function<void(bool)> done) override;

    // A purchase arrives unasked, as one left unfinished by an earlier run would.
    void Deliver(const std::string& id);
    // Every purchase answered Pending arrives again with its own transaction id and receipt, as a
    // store does after a restart.
    void RedeliverPending();

  private:
    void Process(platform::StoreProduct product);
    void Post(platform::StoreProduct product);
    void Fail(const std::string& id, platform::PurchaseFailureReason reason);

    std::weak_ptr<platform::StoreListener> listener_;
    std::vector<platform::StoreProduct> products_;
    std::vector<platform::StoreProduct> pendingPurchases_;  // in step with pending
    bool initialized_ = false;
    int transactions_ = 0;
};

}  // namespace zvtest
