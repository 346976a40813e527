// The in-app purchase adapter, kept for the whole process: registers the real-money products
// with the store, starts purchases and grants each delivered one after the backend verified it.
// A delivery stays pending with the store until its grant ran and the profile is saved, so a
// failed verification or a crash in between never loses a purchase; the store transaction ids
// already granted live in the profile, so a redelivered purchase is confirmed without a second
// grant.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "engine/behaviour.h"
#include "engine/routine.h"
#include "platform/services/in_app_store.h"
#include "profile/reward_transactions.h"

namespace InAppPurchase {

// The grant of a verified real-money product: its rewards as paid resources (the price was paid
// at the store), and the store transaction id recorded in the same profile save.
class PurchaseGrantTransaction : public Transactions::PurchaseItemTransaction {
  public:
    PurchaseGrantTransaction(std::shared_ptr<Models::IAPProductPrototype> product, std::string transactionId,
                             FinishedCallback executed);
    void Execute() override;  // an id granted already grants nothing
    const char* TypeName() const override { return "InAppPurchase.PurchaseGrantTransaction"; }

    std::string storeTransactionId;
};

class PurchaseManager : public engine::Behaviour, public platform::StoreListener {
  public:
    using Callback = std::function<void(bool)>;

    static constexpr const char* kPendingKey = "iap-pending";  // game local store
    static constexpr const char* kGrantedKey = "iap-granted";  // profile saved value
    static constexpr size_t kGrantedKept = 100;

    // sample products of the shortcuts below, which no part calls
    static constexpr const char* kProductIDConsumable = "consumable";
    static constexpr const char* kProductIDNonConsumable = "nonconsumable";
    static constexpr const char* kProductIDSubscription = "subscription";
    static constexpr const char* kProductNameAppleSubscription = "com.zelvana.subscription.new";
    static constexpr const char* kProductNameGooglePlaySubscription = "com.zelvana.subscription.original";
    // the platforms whose store can restore earlier purchases
    static constexpr const char* kApplePhonePlatform = "iOS";
    static constexpr const char* kAppleDesktopPlatform = "macOS";

    static PurchaseManager* Instance() { return instance_; }

    void Start() override;  // the first adapter to start initialises the store and retries
    void OnDestroy() override;

    void InitializePurchasing();
    bool IsInitialized() const;
    // One purchase at a time; the callback is bound to its product and called at most once.
    void BuyProductID(const std::string& productId, Callback callback);
    std::optional<platform::StoreProduct> GetProductByid(const std::string& productId) const;
    // Shortcuts no part calls: a purchase of a sample product, with no callback.
    void BuyConsumable() { BuyProductID(kProductIDConsumable, nullptr); }
    void BuyNonConsumable() { BuyProductID(kProductIDNonConsumable, nullptr); }
    void BuySubscription() { BuyProductID(kProductIDSubscription, nullptr); }
    // Asks an Apple store to deliver the earlier purchases again; elsewhere it only says it cannot.
    void RestorePurchases();

    // store reports
    void OnInitializeFailed(platform::InitializationFailureReason reason) override;
    platform::PurchaseProcessingResult ProcessPurchase(const platform::StoreProduct& product) override;
    void OnPurchaseFailed(const platform::StoreProduct& product,
                          platform::PurchaseFailureReason reason) override;
    void OnInitialized() override;

    // False when the delivery was rejected at once (unreadable receipt, unknown product).
    bool VerifyPurchase(const platform::StoreProduct& product);

    // Failures worth another try: no reply, the client's own refusals, a lapsed or refused token,
    // a timeout, a reply that was not JSON, throttling and server errors.
    static bool IsRetryable(int32_t code);
    static bool WasGranted(const std::string& transactionId);
    static void RememberGranted(const std::string& transactionId);
    static void ForgetGranted(const std::string& transactionId);

    std::shared_ptr<platform::InAppStore> m_StoreController;  // held once initialised

  private:
    struct PendingRecord {
        std::string transactionId, productId, data;
    };
    struct Waiting {
        std::string productId;
        Callback callback;
    };
    class Forwarder;

    static std::vector<PendingRecord> LoadPending();
    static void StorePending(const std::vector<PendingRecord>& records);
    static void KeepPending(const PendingRecord& record);
    static void DropPending(const std::string& transactionId);

    engine::Routine RetryPending();
    void Verify(const PendingRecord& record);
    void OnVerified(const PendingRecord& record);
    void OnGrantFinished(const PendingRecord& record, bool granted);
    void Finish(const PendingRecord& record);  // confirms with the store and forgets the record
    void Answer(const std::string& productId, bool success);
    std::shared_ptr<platform::InAppStore> AnyStore() const;

    static inline PurchaseManager* instance_ = nullptr;
    std::shared_ptr<Forwarder> listener_;
    std::optional<Waiting> waiting_;
    std::set<std::string> verifying_;  // transaction ids with a verification or grant under way
    std::string processing_;           // the delivery ProcessPurchase is answering now
    bool completeNow_ = false;         // it finished before the answer: Complete, not Pending
    bool initFailed_ = false;
};

}  // namespace InAppPurchase
