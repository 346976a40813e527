/*
 * Takes a store purchase from the request to the granted items and keeps a stored record of it
 * until it is closed. ProcessPurchase reads the receipt and records the purchase, Verify asks the
 * backend, OnVerified queues the grant, and OnGrantFinished closes the purchase through Finish.
 * Two lists carry the state over a restart: pending records in local storage, and granted ids in
 * the player's profile, which keep one transaction from being granted twice. RetryPending sends
 * leftover records through Verify again. Backend and queue callbacks reach the manager through a
 * handle and drop their result once it is gone.
 */
#include "analytics/purchase_manager.h"

#include <algorithm>
#include <exception>
#include <utility>

#include "analytics/analytics_events.h"
#include "backend/kestrel_api.h"
#include "backend/login_manager.h"
#include "config/data_manager.h"
#include "config/store_records.h"
#include "engine/handle.h"
#include "framework/game_manager.h"
#include "framework/local_storage.h"
#include "framework/utils.h"
#include "platform/device.h"
#include "platform/json_dict.h"
#include "platform/json_node.h"
#include "platform/services/services.h"
#include "profile/player_data.h"
#include "profile/resource_change_reason.h"
#include "profile/transaction_manager.h"

namespace InAppPurchase {

namespace {

// Holds the pending records. The granted ids live in the player's profile instead, so that they
// are saved together with the items they stand for.
LocalStorage& GameStore() {
    return LocalStorage::GetLocalStorage(AnalyticsEvents::APP_NAME);
}

// Oldest first. A value that is missing or is not an array reads as an empty list.
std::vector<std::string> GrantedIds() {
    std::vector<std::string> ids;
    const std::optional<platform::JSONNode> saved = PlayerData::GetSavedValue(PurchaseManager::kGrantedKey);
    if (!saved || !saved->IsArray()) return ids;
    for (const platform::JSONNode& id : saved->AsArray()) ids.push_back(id.AsString());
    return ids;
}

void SetGrantedIds(const std::vector<std::string>& ids) {
    platform::JSONNode list = platform::JSONNode::Array();
    for (const std::string& id : ids) list.Add(id);
    PlayerData::UpdateSavedValue(PurchaseManager::kGrantedKey, list);
}

// Receipt JSON -> text "Payload" -> JSON -> text "json". None when any step does not read.
std::optional<std::string> PurchaseData(const std::string& receipt) {
    // The receipt {"Payload": "{\"json\": \"abc\"}"} is parsed twice, since Payload is itself JSON
    // held as text, and yields abc. That last text is returned unparsed, because the backend is
    // sent it as it stands. Broken JSON at either level throws and ends in the catch.
    try {
        const platform::JsonValue outer = platform::ParseJson(receipt);
        if (!outer.is_object() || !outer.contains("Payload") || !outer["Payload"].is_string())
            return std::nullopt;
        const platform::JsonValue payload = platform::ParseJson(outer["Payload"].get<std::string>());
        if (!payload.is_object() || !payload.contains("json") || !payload["json"].is_string())
            return std::nullopt;
        return payload["json"].get<std::string>();
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

}  // namespace

// ---- PurchaseGrantTransaction

PurchaseGrantTransaction::PurchaseGrantTransaction(std::shared_ptr<Models::IAPProductPrototype> product,
                                                   std::string transactionId, FinishedCallback executed)
    : PurchaseItemTransaction(std::move(product), std::move(executed)),
      storeTransactionId(std::move(transactionId)) {
    ResourceGainReason = ResourceChangeReason::GemsSourceInAppPurchase;
}

void PurchaseGrantTransaction::Execute() {
    if (HasExecuted) return;
    if (PurchaseManager::WasGranted(storeTransactionId)) {
        HasExecuted = true;  // a second verification of one purchase
        return;
    }
    // the id goes in first, so every save the grant makes carries it
    PurchaseManager::RememberGranted(storeTransactionId);
    // When the grant throws, the id is taken out again; left in, it would make every retry look
    // like a purchase already granted. The exception still goes on to the caller.
    try {
        PurchaseItemTransaction::Execute();
    } catch (...) {
        PurchaseManager::ForgetGranted(storeTransactionId);
        throw;
    }
    // Reached only when the grant did not throw, so the items and the id are written together.
    PlayerData::Save();
}

// ---- PurchaseManager

// The store holds its listener weakly: this owned forwarder dies with the adapter, so late reports drop.
class PurchaseManager::Forwarder : public platform::StoreListener {
  public:
    explicit Forwarder(PurchaseManager* owner) : owner_(owner) {}
    void OnInitializeFailed(platform::InitializationFailureReason r) override {
        if (PurchaseManager* m = owner_.get()) m->OnInitializeFailed(r);
    }
    platform::PurchaseProcessingResult ProcessPurchase(const platform::StoreProduct& p) override {
        if (PurchaseManager* m = owner_.get()) return m->ProcessPurchase(p);
        // With no manager left to grant it, the purchase stays open at the store instead of being
        // reported as finished.
        return platform::PurchaseProcessingResult::Pending;
    }
    void OnPurchaseFailed(const platform::StoreProduct& p, platform::PurchaseFailureReason r) override {
        if (PurchaseManager* m = owner_.get()) m->OnPurchaseFailed(p, r);
    }
    void OnInitialized() override {
        if (PurchaseManager* m = owner_.get()) m->OnInitialized();
    }

  private:
    engine::Handle<PurchaseManager> owner_;
};

void PurchaseManager::Start() {
    // A second manager stops here: it neither connects to the store nor retries the records, which
    // the first is already doing.
    if (instance_) return;
    instance_ = this;
    if (!m_StoreController) InitializePurchasing();
    StartRoutine(RetryPending());
}

void PurchaseManager::OnDestroy() {
    listener_.reset();
    waiting_.reset();
    // A manager that stopped early in Start never owned the pointer and must not clear it.
    if (instance_ == this) instance_ = nullptr;
}

void PurchaseManager::InitializePurchasing() {
    if (IsInitialized()) return;
    std::shared_ptr<platform::InAppStore> store = platform::Services::Store();
    if (!store) {
        Utils::LogError("[PurchaseManager] no store on this platform");
        // Lets RetryPending stop waiting for a store that will not come; verification needs only
        // the backend and a login.
        initFailed_ = true;
        return;
    }
    // Only products that cost real money are registered, under their GoogleId. Without a loaded
    // configuration the list is empty.
    std::vector<std::string> ids;
    if (const DataManager* data = DataManager::Instance())
        for (const auto& product : data->GetIAPProductsByCostType(ResourceType::money))
            if (product) ids.push_back(product->GoogleId);
    // Kept in a member before the store gets it: the store's hold is weak, so a local forwarder
    // would be gone when this method returns.
    listener_ = std::make_shared<Forwarder>(this);
    store->Initialize(listener_, ids);
}

bool PurchaseManager::IsInitialized() const {
    return m_StoreController && m_StoreController->IsInitialized();
}

// Finish can run before the store has reported itself ready, or after its start failed, and then
// falls back on the platform's store. The result may be null.
std::shared_ptr<platform::InAppStore> PurchaseManager::AnyStore() const {
    return m_StoreController ? m_StoreController : platform::Services::Store();
}

void PurchaseManager::OnInitialized() {
    Utils::Log("OnInitialized: PASS");
    m_StoreController = platform::Services::Store();
}

void PurchaseManager::OnInitializeFailed(platform::InitializationFailureReason reason) {
    Utils::LogError(std::string("OnInitializeFailed InitializationFailureReason:") +
                    platform::ToString(reason));
    initFailed_ = true;
}

void PurchaseManager::BuyProductID(const std::string& productId, Callback callback) {
    // One purchase waits at a time. Every refusal answers false before returning; an accepted
    // request is answered later, through Answer.
    if (!IsInitialized()) {
        Utils::LogError("BuyProductID FAIL. Not initialized.");
        if (callback) callback(false);
        return;
    }
    if (waiting_) {
        Utils::LogError("BuyProductID FAIL. The purchase of '" + waiting_->productId + "' is still waiting.");
        if (callback) callback(false);
        return;
    }
    const std::optional<platform::StoreProduct> product = m_StoreController->GetProduct(productId);
    if (product && product->availableToPurchase) {
        // Set before the store is called, so a report that arrives during the call already finds
        // whom to answer.
        waiting_ = Waiting{productId, std::move(callback)};
        Utils::Log("Purchasing product asychronously: '" + product->definitionId + "'");
        m_StoreController->InitiatePurchase(product->definitionId);
        return;
    }
    Utils::LogError(
        "BuyProductID: FAIL. Not purchasing product, either is not found or is not available for purchase");
    if (callback) callback(false);
}

void PurchaseManager::RestorePurchases() {
    if (!IsInitialized()) {
        Utils::Log("RestorePurchases FAIL. Not initialized.");
        return;
    }
    const std::string current = platform::Device::Platform();
    platform::AppleStoreExtensions* apple = m_StoreController->GetAppleExtensions();
    // Needs both one of the two Apple platforms and the store's Apple extensions; either one
    // missing ends the request with a log line.
    if ((current != kApplePhonePlatform && current != kAppleDesktopPlatform) || !apple) {
        Utils::Log("RestorePurchases FAIL. Not supported on this platform. Current = " + current);
        return;
    }
    Utils::Log("RestorePurchases started ...");
    // the restored purchases come back through ProcessPurchase, like any delivery
    apple->RestoreTransactions([](bool result) {
        Utils::Log(std::string("RestorePurchases continuing: ") + (result ? "True" : "False") +
                   ". If no further messages, no purchases available to restore.");
    });
}

std::optional<platform::StoreProduct> PurchaseManager::GetProductByid(const std::string& productId) const {
    if (!IsInitialized()) return std::nullopt;
    std::optional<platform::StoreProduct> product = m_StoreController->GetProduct(productId);
    // A product the store knows but does not offer for sale is treated like an unknown one.
    if (!product || !product->availableToPurchase) return std::nullopt;
    return product;
}

void PurchaseManager::Answer(const std::string& productId, bool success) {
    // Deliveries nobody is waiting for, such as restored or retried purchases, pass through here
    // without effect, and a callback waiting for another product stays in place.
    if (!waiting_ || waiting_->productId != productId) return;  // nobody asked for this product
    Callback callback = std::move(waiting_->callback);
    waiting_.reset();  // cleared before the call, which may start the next purchase
    if (callback) callback(success);
}

// Complete lets the store close the purchase, and Pending keeps it open until Finish confirms it.
// The answer depends on whether the outcome is already known when this method returns.
platform::PurchaseProcessingResult PurchaseManager::ProcessPurchase(const platform::StoreProduct& product) {
    Utils::Log("ProcessPurchase: PASS. Product: '" +
               (product.definitionId.empty() ? std::string("NO PRODUCT") : product.transactionID) + "'");
    // Granted before but still open at the store: it is closed without asking the backend again.
    if (WasGranted(product.transactionID)) {
        DropPending(product.transactionID);
        return platform::PurchaseProcessingResult::Complete;
    }
    // Verification or its grant is still under way, so a repeated delivery starts no second
    // request.
    if (verifying_.contains(product.transactionID)) return platform::PurchaseProcessingResult::Pending;
    // Marks the purchase as being inside this call. If the backend rejects it with 404 before
    // VerifyPurchase returns, Finish sees the mark and sets completeNow_, and the answer is
    // Complete. If the rejection comes later, the answer here is Pending and Finish confirms the
    // purchase at the store.
    processing_ = product.transactionID;
    completeNow_ = false;
    const bool started = VerifyPurchase(product);
    const bool complete = !started || completeNow_;
    processing_.clear();
    completeNow_ = false;
    return complete ? platform::PurchaseProcessingResult::Complete
                    : platform::PurchaseProcessingResult::Pending;
}

bool PurchaseManager::VerifyPurchase(const platform::StoreProduct& product) {
    const std::optional<std::string> data = PurchaseData(product.receipt);
    if (!data) {
        Utils::LogError("VerifyPurchase: unreadable receipt of " + product.definitionId);
        Answer(product.definitionId, false);
        return false;
    }
    const DataManager* config = DataManager::Instance();
    if (!config || !config->GetIAPProductByPlatformSpecificProductId(product.definitionId)) {
        Utils::LogError("VerifyPurchase: Invalid Product - " + product.definitionId);
        Answer(product.definitionId, false);
        return false;
    }
    // The record is stored before the backend is asked, so a purchase interrupted between the
    // request and the grant is found again by RetryPending. True means only that the record was
    // kept and Verify ran, not that the purchase was accepted.
    const PendingRecord record{product.transactionID, product.definitionId, *data};
    KeepPending(record);
    Verify(record);
    return true;
}

// Serves both new deliveries and records from an earlier run, so it looks the product up itself
// and does not rely on the check in VerifyPurchase.
void PurchaseManager::Verify(const PendingRecord& record) {
    const DataManager* config = DataManager::Instance();
    const auto iap = config ? config->GetIAPProductByPlatformSpecificProductId(record.productId) : nullptr;
    if (!iap) {
        Utils::LogError("VerifyPurchase: Invalid Product - " + record.productId);
        Finish(record);
        Answer(record.productId, false);
        return;
    }
    Utils::Log("[PurchaseManager] VerifyPurchase: iapProduct id: " + iap->Id);
    KestrelAPI* api = KestrelAPI::Instance();
    if (!api) {
        Utils::LogError("VerifyPurchase: no backend client; the purchase stays pending");
        // The record is not dropped, so a later start tries again; only the waiting caller hears
        // false.
        Answer(record.productId, false);
        return;
    }
    // Inserted before the request: a callback that runs during the call must find the id to erase,
    // or it would stay marked and block later attempts.
    verifying_.insert(record.transactionId);
    const engine::Handle<PurchaseManager> self(this);
    api->PurchaseVerify(
        PlayerData::CurrentPlayerLevel(), iap->Id, record.data,
        [self, record] {
            Utils::Log("VerifyPurchase: Success");
            if (PurchaseManager* m = self.get()) m->OnVerified(record);
        },
        [self, record](int32_t code, const std::string& reason) {
            Utils::LogError("VerifyPurchase: Failed Code - " + std::to_string(code) + " Reason - " + reason);
            PurchaseManager* m = self.get();
            if (!m) return;
            // Erased in both cases, so that a later delivery can verify again. Code 503 leaves the
            // record for that, while 404 closes the purchase.
            m->verifying_.erase(record.transactionId);
            if (!IsRetryable(code)) m->Finish(record);  // a definitive rejection: nothing to grant
            m->Answer(record.productId, false);
        });
}

void PurchaseManager::OnVerified(const PendingRecord& record) {
    Managers::TransactionManager* queue = GameManager::TransactionManager();
    const DataManager* config = DataManager::Instance();
    const auto iap = config ? config->GetIAPProductByPlatformSpecificProductId(record.productId) : nullptr;
    if (!queue || !iap) {
        Utils::LogError("[PurchaseManager] no transaction queue: the purchase of " + record.productId +
                        " stays pending");
        verifying_.erase(record.transactionId);
        Answer(record.productId, false);
        return;
    }
    const engine::Handle<PurchaseManager> self(this);
    // The id stays in verifying_ while the grant waits in the queue; OnGrantFinished removes it.
    queue->QueueTransaction(
        std::make_shared<PurchaseGrantTransaction>(iap, record.transactionId, [self, record](bool ok) {
            if (PurchaseManager* m = self.get()) m->OnGrantFinished(record, ok);
        }));
}

void PurchaseManager::OnGrantFinished(const PendingRecord& record, bool granted) {
    verifying_.erase(record.transactionId);
    if (!granted) {
        Utils::LogError("[PurchaseManager] the grant of " + record.productId +
                        " failed; the purchase stays pending");
        Answer(record.productId, false);
        return;
    }
    // unsaved, the grant is lost on a crash: the store keeps the purchase until a save holds it
    if (PlayerData::MaySave())
        Finish(record);
    else
        Utils::LogError("[PurchaseManager] the profile cannot be saved; the purchase of " + record.productId +
                        " stays pending");
    // True even when the purchase stays pending, because the player has the items in this session.
    Answer(record.productId, true);
}

void PurchaseManager::Finish(const PendingRecord& record) {
    // The record goes first, whichever way the purchase is then closed at the store.
    DropPending(record.transactionId);
    if (processing_ == record.transactionId) {
        completeNow_ = true;  // still inside ProcessPurchase: its answer finishes it
        return;
    }
    if (std::shared_ptr<platform::InAppStore> store = AnyStore())
        store->ConfirmPendingPurchase(record.productId);
}

void PurchaseManager::OnPurchaseFailed(const platform::StoreProduct& product,
                                       platform::PurchaseFailureReason reason) {
    Utils::LogError("OnPurchaseFailed: FAIL. Product: '" + product.storeSpecificId +
                    "', PurchaseFailureReason: " + platform::ToString(reason));
    // The store's own id may differ from the definition id, and the caller may have asked by
    // either. The store's id is tried first, then the definition id.
    if (waiting_ && waiting_->productId == product.storeSpecificId)
        return Answer(product.storeSpecificId, false);
    Answer(product.definitionId, false);
}

engine::Routine PurchaseManager::RetryPending() {
    // The manager may be destroyed while this routine waits, so it is reached through the handle
    // and looked up again after the wait. The condition also turns true when the manager is gone,
    // which ends the routine.
    const engine::Handle<PurchaseManager> self(this);
    std::function<bool()> ready = [self] {
        PurchaseManager* m = self.get();
        return !m || ((m->IsInitialized() || m->initFailed_) && LoginManager::IsLoggedIn());
    };
    co_await engine::Until(ready);
    PurchaseManager* m = self.get();
    if (!m) co_return;
    // LoadPending returns a copy, so Finish can remove records from storage while the loop runs.
    for (const PendingRecord& record : LoadPending()) {
        // The grant was saved but the purchase was not closed, for instance because the game
        // stopped in between; only the closing is left to do.
        if (WasGranted(record.transactionId)) {
            m->Finish(record);
        } else if (!m->verifying_.contains(record.transactionId)) {
            Utils::Log("[PurchaseManager] retrying the pending purchase of " + record.productId);
            m->Verify(record);
        }
    }
}

// ---- records

bool PurchaseManager::IsRetryable(int32_t code) {
    // True keeps the record for another attempt, false closes the purchase for good. So 0, 429 and
    // 503 are tried again, while 400 and 404 are final.
    return code < 100 || code == 401 || code == 403 || code == 408 || code == 415 || code == 429 ||
           code >= 500;
}

bool PurchaseManager::WasGranted(const std::string& transactionId) {
    // An empty id cannot tell one purchase from another, so it never counts as granted.
    if (transactionId.empty()) return false;
    const std::vector<std::string> ids = GrantedIds();
    return std::find(ids.begin(), ids.end(), transactionId) != ids.end();
}

void PurchaseManager::RememberGranted(const std::string& transactionId) {
    std::vector<std::string> ids = GrantedIds();
    ids.push_back(transactionId);
    // Drops the oldest ids: with a limit of 3, a, b, c and a new d become b, c, d. A dropped id is
    // no longer recognised as granted.
    if (ids.size() > kGrantedKept)
        ids.erase(ids.begin(), ids.end() - static_cast<std::ptrdiff_t>(kGrantedKept));
    SetGrantedIds(ids);
}

void PurchaseManager::ForgetGranted(const std::string& transactionId) {
    std::vector<std::string> ids = GrantedIds();
    std::erase(ids, transactionId);
    SetGrantedIds(ids);
}

std::vector<PurchaseManager::PendingRecord> PurchaseManager::LoadPending() {
    std::vector<PendingRecord> records;
    const std::optional<std::string> text = GameStore().GetString(kPendingKey);
    if (!text || text->empty()) return records;
    try {
        const platform::JsonValue list = platform::ParseJson(*text);
        if (!list.is_array()) throw std::runtime_error("not a list");
        for (const platform::JsonValue& r : list) {
            // Entries that are not objects are skipped, and a missing key reads as empty text. An
            // exception discards the whole list, including records already read.
            if (!r.is_object()) continue;
            records.push_back({r.value("t", ""), r.value("p", ""), r.value("d", "")});
        }
    } catch (const std::exception&) {
        Utils::LogError(std::string("[PurchaseManager] the stored \"") + kPendingKey +
                        "\" list does not read; ignored");
        records.clear();
    }
    return records;
}

void PurchaseManager::StorePending(const std::vector<PendingRecord>& records) {
    platform::JsonValue list = platform::JsonValue::array();
    // The three short keys must match those LoadPending reads, or records stored earlier are lost
    // to it.
    for (const PendingRecord& r : records)
        list.push_back({{"t", r.transactionId}, {"p", r.productId}, {"d", r.data}});
    GameStore().SetString(kPendingKey, platform::SerializeJSON(list));
}

void PurchaseManager::KeepPending(const PendingRecord& record) {
    std::vector<PendingRecord> records = LoadPending();
    // A repeated delivery keeps the first record and writes nothing.
    for (const PendingRecord& r : records)
        if (r.transactionId == record.transactionId) return;
    records.push_back(record);
    StorePending(records);
}

void PurchaseManager::DropPending(const std::string& transactionId) {
    std::vector<PendingRecord> records = LoadPending();
    const size_t before = records.size();
    std::erase_if(records, [&](const PendingRecord& r) { return r.transactionId == transactionId; });
    // Storage is rewritten only when a record was actually removed.
    if (records.size() != before) StorePending(records);
}

}  // namespace InAppPurchase
