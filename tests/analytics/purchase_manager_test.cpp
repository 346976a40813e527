// The in-app purchase adapter against the scripted store and the fake backend: a purchase is
// verified, granted and only then confirmed with the store; failures keep or finish it by their
// kind, and every callback belongs to one purchase.
#include "analytics/purchase_manager.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "analytics/analytics_events.h"
#include "backend/access_token.h"
#include "backend/kestrel_api.h"
#include "backend/login_manager.h"
#include "config/data_manager.h"
#include "config/store_records.h"
#include "engine/game_object.h"
#include "engine/templates.h"
#include "framework/utils.h"
#include "platform/services/services.h"
#include "platform/web_request.h"
#include "profile/player_resource_handler.h"
#include "support/fake_backend.h"
#include "support/fake_server.h"
#include "support/fake_store.h"
#include "support/profile_fixture.h"

namespace zvtest {
namespace {

using InAppPurchase::PurchaseManager;
using platform::PurchaseProcessingResult;

constexpr const char* kDevice = "device0001";
// Every gem total below follows from this product: 100 gems times the 1.5 multiplier adds 150 to
// the wallet, so two grants add 300.
constexpr const char* kPack = "com.zelvana.test.gems_150";  // 100 gems x 1.5
constexpr const char* kOther = "com.zelvana.play.gems_60";  // shipped: 60 gems x 1

// Runs the adapter between a recording store and a local backend, on a loaded profile with a valid
// token. SetUp creates no PurchaseManager, so a test can write stored purchases, change the token
// or script the store before the adapter first starts.
class PurchaseManagerTest : public ProfileFixture {
  protected:
    void SetUp() override {
        ProfileFixture::SetUp();
        KestrelAPI::ResetForTests();
        LoginManager::ResetForTests();
        LoadShippedProfile();
        // The test product joins the shipped ones before any manager exists, because the manager
        // hands the store its product list when it initializes. Being pushed last, it is also what
        // back() returns in the tests.
        auto product = std::make_shared<Models::IAPProductPrototype>();
        product->Id = "test_gems_150";
        product->Name = "Test Gems";
        product->Store = "gems";
        product->Index = 7;
        product->Cost = 1.99;
        product->CostType = ResourceType::money;
        product->GoogleId = kPack;
        product->Rewards.push_back({100, ResourceType::gem, 1.5f, ""});
        DataManager::Instance()->IAPProducts.push_back(product);

        platform::WebRequest::SetTransport(nullptr);
        ASSERT_TRUE(backend.Start());
        // The address is read only after Start has succeeded. It is a static that outlives the
        // test, so TearDown puts the shipped one back.
        KestrelAPI::EndPoints::BASE_URL = backend.BaseUrl();
        Utils::SetDeviceUniqueIdentifier(kDevice);
        platform::Services::SetStore(store);
        AddUploadQueue();
        ASSERT_NO_FATAL_FAILURE(AddIdleGameManager());
        engine::GameObject::Create("__LoginManager__")->AddComponent<LoginManager>();
        engine::GameObject::Create("__KestrelAPI__")->AddComponent<KestrelAPI>();
        // The account, the token and the device identifier set above all use the same device id,
        // so the requests are made as this one player from the first frame on.
        backend.AddAccount(kDevice, "Rider");
        PlayerData::SetNickname("Rider");
        KestrelAPI::SetAuthorizationToken(AccessToken(backend.IssueToken(kDevice)));
        StepFrames(1);
    }
    void TearDown() override {
        // The engine and its components go first, while the backend and the login state they use
        // still exist. Only then is the backend stopped and the static state reset for the next
        // test.
        engine_.reset();
        backend.Stop();
        KestrelAPI::EndPoints::BASE_URL = zv::settings::kBackendBaseUrl;
        KestrelAPI::ResetForTests();
        LoginManager::ResetForTests();
        ProfileFixture::TearDown();
    }

    // After this returns the manager has had the store's answer to its initialization. Tests that
    // need the time before that answer create the component themselves and step no frames.
    PurchaseManager* StartManager() {
        auto* m = engine::GameObject::Create("PurchaseManager")->AddComponent<PurchaseManager>();
        StepFrames(2);  // start, then the store's report
        return m;
    }
    // Steps frames until the condition holds and returns false if the limit of 10 runs out first,
    // so callers wrap it in ASSERT_TRUE to stop there.
    bool Until(const std::function<bool()>& done) { return StepUntil(*engine_, done, 10); }
    // The condition is never true, so this runs for its full 0.3. It gives a second answer, grant
    // or confirmation time to show up before a test checks exact counts.
    void Settle() {
        StepUntil(
            *engine_, [] { return false; }, 0.3);
    }
    // Buys through the adapter; each answer lands in answers.
    void Buy(const std::string& id, std::vector<bool>& answers) {
        // The callback keeps a reference to answers, so the vector has to outlive the purchase. A
        // list rather than a single flag lets a test see a callback that was called twice.
        PurchaseManager::Instance()->BuyProductID(id, [&answers](bool ok) { answers.push_back(ok); });
    }
    static int Paid() { return Wallet().CurrentPaidGems(); }
    int Confirms() const { return static_cast<int>(store->Count("ConfirmPendingPurchase")); }

    FakeBackend backend;
    // The same object is registered with platform::Services, so a test scripts and inspects the
    // store the adapter uses. A test that replaces it has to call SetStore again and create a new
    // manager.
    std::shared_ptr<RecordingInAppStore> store = std::make_shared<RecordingInAppStore>();
};

TEST_F(PurchaseManagerTest, OnlyRealMoneyProductsAreRegistered) {
    Utils::IsLogEnabled = true;
    StartManager();
    ASSERT_EQ(store->Count("Initialize"), 1u);
    // The vectors are compared element by element, so the products must reach the store in
    // configuration order as well as being the right ones. Products with another cost type must
    // not appear at all.
    std::vector<std::string> expected;
    for (const auto& p : DataManager::Instance()->GetIAPProductsByCostType(ResourceType::money))
        expected.push_back(p->GoogleId);
    ASSERT_FALSE(expected.empty());
    EXPECT_EQ(store->Last("Initialize")->args["products"].get<std::vector<std::string>>(), expected);
    EXPECT_EQ(expected.back(), kPack);
    EXPECT_TRUE(PurchaseManager::Instance()->IsInitialized());
    EXPECT_TRUE(log_->Contains("OnInitialized: PASS"));
}

TEST_F(PurchaseManagerTest, BuyVerifyGrantsThenConfirms) {
    StartManager();
    const int before = Paid();
    std::vector<bool> answers;
    bool grantedAtConfirm = false;
    Buy(kPack, answers);
    ASSERT_TRUE(Until([&] {
        if (Confirms() > 0 && !grantedAtConfirm) grantedAtConfirm = Paid() == before + 150;
        return !answers.empty();
    }));
    Settle();
    EXPECT_EQ(answers, std::vector<bool>{true});
    EXPECT_EQ(Paid(), before + 150);
    EXPECT_EQ(Confirms(), 1);
    EXPECT_TRUE(grantedAtConfirm);  // the store heard of it only after the grant
    ASSERT_EQ(store->answers.size(), 1u);
    // Pending tells the store to keep the transaction open while the backend verifies it. The
    // later ConfirmPendingPurchase closes it, which is why the store's pending list is empty at
    // the end.
    EXPECT_EQ(store->answers[0].second, PurchaseProcessingResult::Pending);
    EXPECT_TRUE(store->pending.empty());
    ASSERT_EQ(backend.Purchases().size(), 1u);
    // The backend is told the configuration's own product Id, not the store id that was bought
    // with.
    EXPECT_NE(backend.Purchases()[0].find(R"("i":"test_gems_150")"), std::string::npos);
    const auto records = QueuedItemRecords();
    // The queued record carries the amount after the multiplier, 150, and not the base 100.
    EXPECT_NE(std::find(records.begin(), records.end(), "11005 150"), records.end());
    ASSERT_TRUE(Saved());
    const std::string saved = SavedProfile().dump();
    // The transaction id is saved under the granted key in the profile, so a later run can tell
    // that this purchase was already paid out. PendingPurchasesAreRetriedAtStart shows what that
    // record prevents.
    EXPECT_NE(saved.find(PurchaseManager::kGrantedKey), std::string::npos);
    EXPECT_NE(saved.find("FAKE.1"), std::string::npos);
    EXPECT_FALSE(Store().GetString(PurchaseManager::kPendingKey).value_or("").find("FAKE.1") !=
                 std::string::npos);
}

// Failures that may pass (a dropped connection, a 503, a 401) keep the purchase both with the
// store and in the adapter's own list. A 400 or a product missing from the configuration is final,
// so it is finished without gems.
TEST_F(PurchaseManagerTest, VerificationFailureTable) {
    struct Case {
        const char* name;
        // Without a value the backend gets no fault; the unknown product has to fail by itself.
        std::optional<CannedReply> fault;
        const char* product;
        bool keptPending;
        const char* logged;
    };
    // A reset connection has no HTTP status, so the first row can only look for the text that
    // comes before the code.
    const Case cases[] = {
        {"transport", CannedReply::Reset(), kPack, true, "VerifyPurchase: Failed Code - "},
        {"503", CannedReply::Status(503), kPack, true, "VerifyPurchase: Failed Code - 503"},
        {"401", CannedReply::Status(401), kPack, true, "VerifyPurchase: Failed Code - 401"},
        {"400", CannedReply::Json(R"({"error":"bad receipt"})", 400), kPack, false,
         "VerifyPurchase: Failed Code - 400"},
        {"unknown product", std::nullopt, "com.zelvana.play.unknown", false,
         "VerifyPurchase: Invalid Product - com.zelvana.play.unknown"},
    };
    Utils::IsLogEnabled = true;
    StartManager();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        backend.ClearFaults();
        if (c.fault) backend.Fault("POST", "/purchase/verify", *c.fault);
        store->pending.clear();
        store->answers.clear();
        // The store's call count is not cleared between rows, so a confirmation is recognised by
        // comparing with the count at the start of the row.
        const int confirmsBefore = Confirms();
        const int before = Paid();
        log_->Clear();
        std::vector<bool> answers;
        if (std::string(c.product) == kPack) {
            Buy(kPack, answers);
        } else {
            // BuyProductID refuses a product the store does not offer, so the only way to bring an
            // unknown one to the adapter is to have the store deliver it unasked.
            store->Deliver(c.product);  // not in the configuration
        }
        // The unknown product was never asked for, so no callback will answer for it; for that row
        // the log line is what ends the wait.
        ASSERT_TRUE(Until([&] { return !answers.empty() || log_->Contains(c.logged); }));
        Settle();
        if (std::string(c.product) == kPack) {
            EXPECT_EQ(answers, std::vector<bool>{false});
        }
        EXPECT_EQ(Paid(), before);
        EXPECT_TRUE(log_->Contains(c.logged));
        EXPECT_EQ(!store->pending.empty(), c.keptPending);
        ASSERT_EQ(store->answers.size(), 1u);
        // Looks for this row's transaction id, taken from the store's own record of the answer, in
        // the adapter's stored list. A missing key reads as empty text and counts as not stored.
        const bool stored =
            Store().GetString(PurchaseManager::kPendingKey).value_or("").find(store->answers[0].first) !=
            std::string::npos;
        EXPECT_EQ(stored, c.keptPending);
        // a definitive rejection is finished with the store, without a grant
        if (!c.keptPending) {
            // A purchase can be finished in two ways: answered Complete when it is delivered, or
            // answered Pending and confirmed later. Either is accepted here.
            EXPECT_TRUE(Confirms() > confirmsBefore ||
                        store->answers[0].second == PurchaseProcessingResult::Complete);
        }
        if (c.keptPending) store->ConfirmPendingPurchase(kPack);  // the next case starts clean
        // A kept row leaves its transaction in the stored list, which would otherwise carry over
        // into the next row.
        Store().DeleteKey(PurchaseManager::kPendingKey);
    }
}

// The 503 answers the buyer with false but leaves the transaction open. When the store delivers it
// again the gems are granted without any callback, as the buyer has already had an answer.
TEST_F(PurchaseManagerTest, ARedeliveryAfterAFailedVerificationGrantsOnce) {
    StartManager();
    backend.Fault("POST", "/purchase/verify", CannedReply::Status(503));
    const int before = Paid();
    std::vector<bool> answers;
    Buy(kPack, answers);
    ASSERT_TRUE(Until([&] { return !answers.empty(); }));
    ASSERT_EQ(store->pending.size(), 1u);
    backend.ClearFaults();
    store->RedeliverPending();
    // Waits for both the grant and the closed transaction. Redelivering while it was still pending
    // would bring the same purchase back instead of testing that nothing is left.
    ASSERT_TRUE(Until([&] { return Paid() == before + 150 && store->pending.empty(); }));
    store->RedeliverPending();  // nothing left to deliver
    store->Deliver(kPack);      // a new purchase is a new transaction
    ASSERT_TRUE(Until([&] { return Paid() == before + 300; }));
    Settle();
    EXPECT_EQ(Paid(), before + 300);
    EXPECT_EQ(answers, std::vector<bool>{false});  // the callback answered once, for the failure
}

TEST_F(PurchaseManagerTest, AGrantedRedeliveryIsCompletedWithoutASecondGrant) {
    StartManager();
    const int before = Paid();
    std::vector<bool> answers;
    Buy(kPack, answers);
    ASSERT_TRUE(Until([&] { return !answers.empty(); }));
    // a store that lost the confirmation delivers the same transaction again
    PurchaseManager::RememberGranted("FAKE.2");
    // The fake numbers its transactions in order: the purchase above took FAKE.1, so this delivery
    // gets the very id that was just marked as granted.
    store->Deliver(kPack);  // FAKE.2
    ASSERT_TRUE(Until([&] { return store->answers.size() == 2; }));
    Settle();
    EXPECT_EQ(store->answers[1].second, PurchaseProcessingResult::Complete);
    EXPECT_EQ(Paid(), before + 150);
    // Still the one verification from the first purchase: a transaction known as granted is
    // completed without asking the backend again.
    EXPECT_EQ(backend.Purchases().size(), 1u);
}

TEST_F(PurchaseManagerTest, PendingPurchasesAreRetriedAtStart) {
    // an earlier run kept two: one granted before the crash, one never verified
    const std::string data = R"({"productId":"com.zelvana.test.gems_150","orderId":"X"})";
    // Written before the manager starts, in the form the adapter itself reads back: for each
    // purchase its transaction id, store product id and receipt data.
    Store().SetString(
        PurchaseManager::kPendingKey,
        platform::SerializeJSON(platform::JsonValue::array(
            {{{"t", "OLD.1"}, {"p", kPack}, {"d", data}}, {{"t", "OLD.2"}, {"p", kPack}, {"d", data}}})));
    PurchaseManager::RememberGranted("OLD.1");
    const int before = Paid();
    StartManager();
    ASSERT_TRUE(Until([&] { return Paid() == before + 150; }));
    Settle();
    EXPECT_EQ(Paid(), before + 150);
    // Only OLD.2 is sent for verification, while both purchases are confirmed with the store.
    // OLD.1 was paid out already and lacks just its confirmation, so the wallet grows by 150 and
    // not by 300.
    EXPECT_EQ(backend.Purchases().size(), 1u);
    EXPECT_EQ(Confirms(), 2);
    // Handled entries are taken out and the empty list is written back; the key itself stays.
    EXPECT_EQ(Store().GetString(PurchaseManager::kPendingKey).value_or(""), "[]");
    EXPECT_TRUE(PurchaseManager::WasGranted("OLD.2"));
}

TEST_F(PurchaseManagerTest, TheRetryWaitsForTheLogin) {
    Store().SetString(
        PurchaseManager::kPendingKey,
        platform::SerializeJSON(platform::JsonValue::array({{{"t", "OLD.3"}, {"p", kPack}, {"d", "x"}}})));
    // Replaces the valid token from SetUp before the manager exists, so its first attempt at the
    // stored purchase finds no login.
    KestrelAPI::SetAuthorizationToken(AccessToken(std::string()));
    StartManager();
    // Without this time the empty list below would prove nothing, since a request sent too early
    // might simply not have arrived yet.
    Settle();
    EXPECT_TRUE(backend.Purchases().empty());
    KestrelAPI::SetAuthorizationToken(AccessToken(backend.IssueToken(kDevice)));
    ASSERT_TRUE(Until([&] { return backend.Purchases().size() == 1; }));
}

TEST_F(PurchaseManagerTest, AnUnaskedDeliveryIsGrantedByItsProduct) {
    StartManager();
    const int before = Paid();
    // No Buy comes first, so there is no callback to say what was bought. The store id alone has
    // to lead to the configured product, gems_pack_1 with its 60 gems.
    store->Deliver(kOther);
    ASSERT_TRUE(Until([&] { return Paid() == before + 60; }));
    // The confirmation comes after the grant and may take further frames, so it gets a wait of its
    // own.
    ASSERT_TRUE(Until([&] { return Confirms() == 1; }));
    ASSERT_EQ(backend.Purchases().size(), 1u);
    EXPECT_NE(backend.Purchases()[0].find(R"("i":"gems_pack_1")"), std::string::npos);
}

TEST_F(PurchaseManagerTest, AStaleCallbackIsNeverUsed) {
    StartManager();
    std::vector<bool> a, b;
    Buy(kPack, a);
    ASSERT_TRUE(Until([&] { return !a.empty(); }));
    // B waits at the store; a delivery and a failure of another product are not B's
    store->failures[kOther] = platform::PurchaseFailureReason::UserCancelled;
    Buy(kOther, b);
    ASSERT_TRUE(Until([&] { return !b.empty(); }));
    EXPECT_EQ(b, std::vector<bool>{false});
    store->failures.clear();
    std::vector<bool> c;
    Buy(kOther, c);
    // A delivery of kPack arrives while the purchase of kOther is still open. Both are handled,
    // yet only the kOther result may reach this callback, and the one for a must stay silent.
    store->Deliver(kPack);
    ASSERT_TRUE(Until([&] { return !c.empty(); }));
    Settle();
    EXPECT_EQ(a, std::vector<bool>{true});  // called once, never again
    EXPECT_EQ(b, std::vector<bool>{false});
    EXPECT_EQ(c, std::vector<bool>{true});
}

TEST_F(PurchaseManagerTest, RequestsThatCannotStartAnswerFalse) {
    struct Case {
        const char* name;
        // False means that no frame is stepped after the manager is created, so the store has not
        // reported yet when the purchase is asked for.
        bool start;
        bool initFails;
        const char* product;
        bool waiting;
        const char* logged;
    };
    const Case cases[] = {
        {"not initialised", false, false, kPack, false, "BuyProductID FAIL. Not initialized."},
        {"init failed", true, true, kPack, false, "BuyProductID FAIL. Not initialized."},
        {"not in store", true, false, "com.zelvana.play.nothing", false,
         "BuyProductID: FAIL. Not purchasing product, either is not found or is not available for purchase"},
        {"a purchase waiting", true, false, kOther, true, "is still waiting"},
    };
    Utils::IsLogEnabled = true;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each row needs a manager with a fresh start. The frame after Destroy lets the old one go
        // before the store is replaced and the new one is created.
        if (PurchaseManager* old = PurchaseManager::Instance()) engine::Destroy(old->gameObject());
        StepFrames(1);
        store = std::make_shared<RecordingInAppStore>();
        platform::Services::SetStore(store);
        if (c.initFails) store->initFailure = platform::InitializationFailureReason::PurchasingUnavailable;
        auto* m = engine::GameObject::Create("PurchaseManager")->AddComponent<PurchaseManager>();
        if (c.start) StepFrames(2);
        std::vector<bool> first;
        if (c.waiting) {
            // The first purchase is scripted to fail by itself, which leaves it open just long
            // enough for the second request to be refused.
            store->failures[kPack] = platform::PurchaseFailureReason::UserCancelled;
            m->BuyProductID(kPack,
                            [&first](bool ok) { first.push_back(ok); });  // its failure comes next frame
        }
        log_->Clear();
        std::vector<bool> answers;
        m->BuyProductID(c.product, [&answers](bool ok) { answers.push_back(ok); });
        EXPECT_EQ(answers, std::vector<bool>{false});  // at once
        EXPECT_TRUE(log_->Contains(c.logged));
        if (c.waiting) {
            StepFrames(2);
            // The refused request must not take over or use up the first one's callback: each list
            // ends with exactly one false, its own.
            EXPECT_EQ(first, std::vector<bool>{false});
            EXPECT_EQ(answers, std::vector<bool>{false});
        }
    }
}

TEST_F(PurchaseManagerTest, TheSampleShortcutsBuyTheirSampleProductsWithoutACallback) {
    Utils::IsLogEnabled = true;
    PurchaseManager* m = StartManager();
    // Having the product in the store's catalogue is not enough. The adapter registers only
    // configured products, so BuyConsumable is refused like the other two.
    store->catalogue[PurchaseManager::kProductIDConsumable] =
        platform::StoreProduct{"consumable", "consumable", "", "", "$0.99", true};
    // only the configured products are registered: the samples are not in the store
    struct Case {
        const char* name;
        void (PurchaseManager::*buy)();
    };
    for (const Case& c : {Case{"consumable", &PurchaseManager::BuyConsumable},
                          Case{"non-consumable", &PurchaseManager::BuyNonConsumable},
                          Case{"subscription", &PurchaseManager::BuySubscription}}) {
        SCOPED_TRACE(c.name);
        log_->Clear();
        (m->*c.buy)();
        EXPECT_TRUE(log_->Contains("BuyProductID: FAIL. Not purchasing product"));
    }
    // The refusal happens inside the adapter; the store is never asked to start a purchase.
    EXPECT_EQ(store->Count("InitiatePurchase"), 0u);

    // a store that sells the sample: the purchase starts, and nobody is told of its outcome
    store = std::make_shared<RecordingInAppStore>();
    store->catalogue[PurchaseManager::kProductIDSubscription] =
        platform::StoreProduct{"subscription", "subscription", "", "", "$4.99", true};
    platform::Services::SetStore(store);
    engine::Destroy(m->gameObject());
    StepFrames(1);
    // The last configured product takes the sample's store id before the new manager starts,
    // because the list is registered at initialization. Now the id is both configured and sold,
    // and the purchase can begin.
    DataManager::Instance()->IAPProducts.back()->GoogleId = PurchaseManager::kProductIDSubscription;
    m = StartManager();
    log_->Clear();
    m->BuySubscription();
    EXPECT_TRUE(log_->Contains("Purchasing product asychronously: 'subscription'"));
    EXPECT_EQ(store->Count("InitiatePurchase"), 1u);
}

TEST_F(PurchaseManagerTest, RestoringAsksOnlyAnAppleStore) {
    Utils::IsLogEnabled = true;
    // Created directly because StartManager would step the frames that bring the store's report,
    // and the first call has to come before it.
    auto* m = engine::GameObject::Create("PurchaseManager")->AddComponent<PurchaseManager>();
    m->RestorePurchases();  // before the store's report
    EXPECT_TRUE(log_->Contains("RestorePurchases FAIL. Not initialized."));
    StepFrames(2);
    log_->Clear();
    m->RestorePurchases();
    EXPECT_TRUE(log_->Contains("RestorePurchases FAIL. Not supported on this platform. Current = Desktop"));
    store->apple = true;
    for (const char* apple : {"iOS", "macOS"}) {
        SCOPED_TRACE(apple);
        device_->platform = apple;
        // True on iOS and false on macOS, so the two passes cover both texts of the result line.
        store->restoreResult = std::string(apple) == "iOS";
        log_->Clear();
        m->RestorePurchases();
        EXPECT_TRUE(log_->Contains("RestorePurchases started ..."));
        StepFrames(1);
        EXPECT_TRUE(log_->Contains(std::string("RestorePurchases continuing: ") +
                                   (store->restoreResult ? "True" : "False") +
                                   ". If no further messages, no purchases available to restore."));
    }
    // Only the two Apple passes reached the store; the calls before initialization and on Desktop
    // were turned away earlier.
    EXPECT_EQ(store->Count("RestoreTransactions"), 2u);
}

TEST_F(PurchaseManagerTest, ACancelledPurchaseAnswersFalse) {
    StartManager();
    store->failures[kPack] = platform::PurchaseFailureReason::UserCancelled;
    Utils::IsLogEnabled = true;
    std::vector<bool> answers;
    Buy(kPack, answers);
    ASSERT_TRUE(Until([&] { return !answers.empty(); }));
    EXPECT_EQ(answers, std::vector<bool>{false});
    EXPECT_TRUE(log_->Contains("UserCancelled"));
    // A purchase that the store reports as failed has no receipt to check, so nothing goes to the
    // backend.
    EXPECT_TRUE(backend.Purchases().empty());
}

TEST_F(PurchaseManagerTest, ReceiptsNeverReachTheLog) {
    Utils::IsLogEnabled = true;
    StartManager();
    // The fault applies to one request only, so the purchase first fails and then succeeds on
    // redelivery. The log then holds the lines of both paths.
    backend.Fault("POST", "/purchase/verify", CannedReply::Status(503), 1);
    std::vector<bool> answers;
    Buy(kPack, answers);
    ASSERT_TRUE(Until([&] { return !answers.empty(); }));
    store->RedeliverPending();
    ASSERT_TRUE(Until([&] { return store->pending.empty(); }));
    ASSERT_EQ(backend.Purchases().size(), 1u);
    const std::string data = platform::ParseJson(backend.Purchases()[0])["r"].get<std::string>();
    // Empty text is found in any line, so the search below means something only with real receipt
    // data.
    ASSERT_FALSE(data.empty());
    for (const auto& line : log_->lines()) {
        EXPECT_EQ(line.text.find(data), std::string::npos) << line.text;
        // Also looks for the name of the receipt's wrapper field, as a receipt logged whole could
        // have its data escaped and so not match the plain text.
        EXPECT_EQ(line.text.find("Payload"), std::string::npos) << line.text;
    }
}

}  // namespace
}  // namespace zvtest
