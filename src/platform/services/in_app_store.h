// The in-app purchase store: a catalogue of consumables by store id, purchases, receipts.
// Every report reaches the listener on the main thread in a frame's queue step.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/services/service_log.h"

namespace platform {

enum class InitializationFailureReason { PurchasingUnavailable, NoProductsAvailable, AppNotKnown };
enum class PurchaseFailureReason {
    PurchasingUnavailable,
    ExistingPurchasePending,
    ProductUnavailable,
    SignatureInvalid,
    UserCancelled,
    PaymentDeclined,
    DuplicateTransaction,
    Unknown
};
enum class PurchaseProcessingResult { Complete, Pending };
const char* ToString(InitializationFailureReason reason);
const char* ToString(PurchaseFailureReason reason);
const char* ToString(PurchaseProcessingResult result);

struct StoreProduct {
    std::string definitionId;  // the id the catalogue registered
    std::string storeSpecificId;
    std::string transactionID;  // empty until purchased
    std::string receipt;        // JSON; empty until purchased. Never logged.
    std::string localizedPriceString;
    bool availableToPurchase = false;
    bool hasReceipt() const { return !receipt.empty(); }
};

// The receipt's outer form: JSON whose text member "Payload" is JSON whose text member "json"
// holds the purchase data.
std::string MakeReceipt(const std::string& store, const std::string& productId,
                        const std::string& transactionId, const std::string& packageName);

// The Apple stores' own extension: asks the store to deliver the earlier purchases again.
class AppleStoreExtensions {
  public:
    virtual ~AppleStoreExtensions() = default;
    // done(result) comes on the main thread once the store has answered.
    virtual void RestoreTransactions(std::function<void(bool result)> done) = 0;
};

// Implemented by the game's purchase adapter, in this slot order.
class StoreListener {
  public:
    virtual ~StoreListener() = default;
    virtual void OnInitializeFailed(InitializationFailureReason reason) = 0;
    virtual PurchaseProcessingResult ProcessPurchase(const StoreProduct& product) = 0;
    virtual void OnPurchaseFailed(const StoreProduct& product, PurchaseFailureReason reason) = 0;
    virtual void OnInitialized() = 0;
};

class InAppStore {
  public:
    virtual ~InAppStore() = default;

    // The listener is held weakly: reports to a listener that is gone are dropped.
    virtual void Initialize(std::weak_ptr<StoreListener> listener,
                            std::vector<std::string> consumableIds) = 0;
    virtual bool IsInitialized() const = 0;
    virtual std::optional<StoreProduct> GetProduct(const std::string& id) const = 0;  // none before init
    virtual void InitiatePurchase(const std::string& id) = 0;
    virtual void ConfirmPendingPurchase(const std::string& id) = 0;  // finishes a Pending answer
    // The Apple extension of a store that has one; the desktop's has none.
    virtual AppleStoreExtensions* GetAppleExtensions() { return nullptr; }
};

// Desktop: every purchase of a registered product goes through and carries a receipt.
// Calls are recorded, without receipts, in "services/store.jsonl".
class DesktopInAppStore : public InAppStore {
  public:
    // Localized price texts by store id; products without one show an empty price.
    explicit DesktopInAppStore(std::unordered_map<std::string, std::string> prices = {});

    void Initialize(std::weak_ptr<StoreListener> listener, std::vector<std::string> consumableIds) override;
    bool IsInitialized() const override { return initialized_; }
    std::optional<StoreProduct> GetProduct(const std::string& id) const override;
    void InitiatePurchase(const std::string& id) override;
    void ConfirmPendingPurchase(const std::string& id) override;

    std::vector<std::string> pending() const;  // purchases answered Pending, not yet confirmed

  private:
    std::optional<StoreProduct> Find(const std::string& id) const;
    void Fail(const std::string& id, PurchaseFailureReason reason);

    ServiceLog log_{"store.jsonl"};
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
    std::unordered_map<std::string, std::string> prices_;
    std::weak_ptr<StoreListener> listener_;
    std::vector<StoreProduct> products_;
    std::vector<std::string> pending_;
    bool initialized_ = false;
    bool initializing_ = false;
};

}  // namespace platform
