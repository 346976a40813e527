// The in-app store: the desktop store completes purchases with a receipt; the scripted fake
// fails, delivers and records as told.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/json_dict.h"
#include "platform/services/in_app_store.h"
#include "services_support.h"
#include "support/fake_store.h"
#include "support/platform_fixture.h"

using platform::InitializationFailureReason;
using platform::PurchaseFailureReason;
using platform::PurchaseProcessingResult;
using platform::StoreProduct;

namespace zvtest {
namespace {

// Writes down each report; answers ProcessPurchase with `answer`.
class Listener : public platform::StoreListener {
  public:
    // Read at the moment of each delivery, so a test can change it between two purchases.
    PurchaseProcessingResult answer = PurchaseProcessingResult::Complete;
    // Holds the callbacks in the order they came, each as one string such as "process:gems" or
    // "failed:gems:ExistingPurchasePending", so a test can compare a whole sequence at once.
    std::vector<std::string> reports;
    // Copies of the products, so receipts and transaction ids can still be read after the callback
    // has returned.
    std::vector<StoreProduct> delivered;

    void OnInitializeFailed(InitializationFailureReason reason) override {
        reports.push_back(std::string("init-failed:") + platform::ToString(reason));
    }
    PurchaseProcessingResult ProcessPurchase(const StoreProduct& product) override {
        reports.push_back("process:" + product.definitionId);
        delivered.push_back(product);
        return answer;
    }
    // Names the product by its store id, while ProcessPurchase uses the definition id. The
    // products in these tests have the same text in both.
    void OnPurchaseFailed(const StoreProduct& product, PurchaseFailureReason reason) override {
        reports.push_back("failed:" + product.storeSpecificId + ":" + platform::ToString(reason));
    }
    void OnInitialized() override { reports.push_back("initialized"); }
};

// Gives each test a fresh listener. The test holds it through a shared pointer, which lets one of
// them drop it while the store is still at work.
class Store : public PlatformFixture {
  protected:
    std::shared_ptr<Listener> listener_ = std::make_shared<Listener>();
};

TEST_F(Store, TheDesktopStoreInitialisesAndCompletesAPurchaseWithAReceipt) {
    // Only gems1 has a price here; gems2 is left out to show what a product without one looks
    // like.
    const std::unordered_map<std::string, std::string> prices{{"com.zelvana.gems1", "$0.99"}};
    platform::DesktopInAppStore store(prices);
    store.Initialize(listener_, {"com.zelvana.gems1", "com.zelvana.gems2"});
    // Initialize returns before the store is ready. The report arrives with the next frame, and
    // until then no product can be looked up.
    EXPECT_FALSE(store.IsInitialized());
    EXPECT_FALSE(store.GetProduct("com.zelvana.gems1"));
    StepFrames(1);
    ASSERT_EQ(listener_->reports, (std::vector<std::string>{"initialized"}));
    const auto gems1 = store.GetProduct("com.zelvana.gems1");
    ASSERT_TRUE(gems1);
    EXPECT_EQ(gems1->definitionId, "com.zelvana.gems1");
    EXPECT_EQ(gems1->storeSpecificId, "com.zelvana.gems1");
    EXPECT_EQ(gems1->localizedPriceString, "$0.99");
    EXPECT_TRUE(gems1->availableToPurchase);
    EXPECT_FALSE(gems1->hasReceipt());
    // A product without a price is still in the catalogue, with an empty price string.
    EXPECT_EQ(store.GetProduct("com.zelvana.gems2")->localizedPriceString, "");

    store.InitiatePurchase("com.zelvana.gems1");
    // A purchase is also answered a frame later, never inside InitiatePurchase.
    EXPECT_EQ(listener_->delivered.size(), 0u);
    StepFrames(1);
    ASSERT_EQ(listener_->delivered.size(), 1u);
    // A reference into the listener's vector: it holds as long as no further purchase is delivered
    // in this test.
    const StoreProduct& bought = listener_->delivered[0];
    EXPECT_FALSE(bought.transactionID.empty());
    // The receipt's "Payload" is JSON text whose "json" is the purchase data, itself JSON text.
    const auto receipt = platform::TryParseDictionary(bought.receipt);
    ASSERT_TRUE(receipt);
    // Each level has to be taken out as a string and parsed again: receipt, then "Payload", then
    // "json". Reading a nested key directly from the outer object would not work.
    const auto payload = platform::TryParseDictionary((*receipt)["Payload"].get<std::string>());
    ASSERT_TRUE(payload);
    const auto data = platform::TryParseDictionary((*payload)["json"].get<std::string>());
    ASSERT_TRUE(data);
    EXPECT_EQ((*data)["productId"], "com.zelvana.gems1");
    EXPECT_EQ((*data)["orderId"], bought.transactionID);
    // The listener answered Complete, which closes the purchase without a call to
    // ConfirmPendingPurchase.
    EXPECT_TRUE(store.pending().empty());

    // The record names the calls but never holds the receipt.
    const std::string text = ServiceText("store.jsonl");
    EXPECT_EQ(text.find("Payload"), std::string::npos);
    EXPECT_EQ(
        CallNames(ServiceLines("store.jsonl")),
        (std::vector<std::string>{"Initialize", "OnInitialized", "InitiatePurchase", "ProcessPurchase"}));
}

TEST_F(Store, ThePendingAnswerKeepsThePurchaseOpenUntilConfirmed) {
    platform::DesktopInAppStore store;
    store.Initialize(listener_, {"gems"});
    StepFrames(1);
    // The answer must be in place before the frame that delivers the purchase, since that is when
    // the listener is asked.
    listener_->answer = PurchaseProcessingResult::Pending;
    store.InitiatePurchase("gems");
    StepFrames(1);
    EXPECT_EQ(store.pending(), (std::vector<std::string>{"gems"}));
    store.InitiatePurchase("gems");  // a second one while the first is open
    StepFrames(1);
    // The second purchase is refused with a report instead of being delivered again. The first
    // stays open until it is confirmed below.
    EXPECT_EQ(listener_->reports.back(), "failed:gems:ExistingPurchasePending");
    store.ConfirmPendingPurchase("gems");
    EXPECT_TRUE(store.pending().empty());
}

TEST_F(Store, TheDesktopStoreFailsWhatItCannotSell) {
    struct Case {
        const char* name;
        // With 0 frames the purchase is asked for before initialisation has finished; with 1 the
        // store is ready and only the product is wrong.
        int framesAfterInitialize;
        const char* product;
        const char* report;
    };
    const std::vector<Case> cases = {
        {"still initialising", 0, "gems", "failed:gems:PurchasingUnavailable"},
        {"unknown product", 1, "coins", "failed:coins:ProductUnavailable"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A listener for each case, so the reports of one do not show up in the next.
        auto listener = std::make_shared<Listener>();
        platform::DesktopInAppStore store;
        store.Initialize(listener, {"gems"});
        StepFrames(c.framesAfterInitialize);
        store.InitiatePurchase(c.product);
        StepFrames(1);
        // "initialized" comes first in both cases. With 0 frames both reports fall into the same
        // step, and the order of the calls is kept: Initialize was called before InitiatePurchase.
        EXPECT_EQ(listener->reports, (std::vector<std::string>{"initialized", c.report}));
        EXPECT_TRUE(listener->delivered.empty());
    }
}

TEST_F(Store, AnEmptyCatalogueFailsToInitialise) {
    platform::DesktopInAppStore store;
    store.Initialize(listener_, {});
    StepFrames(1);
    // Nothing to sell counts as a failure, reported a frame later like a success would be.
    EXPECT_EQ(listener_->reports, (std::vector<std::string>{"init-failed:NoProductsAvailable"}));
    EXPECT_FALSE(store.IsInitialized());
}

TEST_F(Store, ReportsToAListenerThatIsGoneAreDropped) {
    platform::DesktopInAppStore store;
    store.Initialize(listener_, {"gems"});
    // Drops the test's only reference while the "initialized" report is still waiting. The store
    // has to get through that report, and later the purchase, with nobody to tell.
    listener_.reset();
    StepFrames(1);
    EXPECT_TRUE(store.IsInitialized());
    store.InitiatePurchase("gems");
    StepFrames(1);
    // With no listener there is no answer to a delivery, and the purchase must not be left open
    // because of that.
    EXPECT_TRUE(store.pending().empty());
}

TEST_F(Store, TheFakeFailsInitialisationWhenScripted) {
    RecordingInAppStore store;
    // Scripted before Initialize, so the failure takes the place of the usual "initialized"
    // report.
    store.initFailure = InitializationFailureReason::AppNotKnown;
    store.Initialize(listener_, {"gems"});
    StepFrames(1);
    EXPECT_EQ(listener_->reports, (std::vector<std::string>{"init-failed:AppNotKnown"}));
    EXPECT_FALSE(store.IsInitialized());
}

TEST_F(Store, TheFakeScriptsPurchasesAndKeepsTheAnswers) {
    RecordingInAppStore store;
    // An entry put into the catalogue by hand is used as it stands, here with its last field,
    // availableToPurchase, false. "gems" has no entry and still gets a default price of $0.99.
    store.catalogue["locked"] = StoreProduct{"locked", "locked", "", "", "$4.99", false};
    store.failures["gems2"] = PurchaseFailureReason::UserCancelled;
    store.Initialize(listener_, {"gems", "gems2", "locked"});
    StepFrames(1);
    EXPECT_EQ(store.GetProduct("gems")->localizedPriceString, "$0.99");
    EXPECT_FALSE(store.GetProduct("locked")->availableToPurchase);

    store.InitiatePurchase("gems");
    store.InitiatePurchase("gems2");
    store.InitiatePurchase("locked");
    // Removes "initialized" from the list. The three purchases have not reported yet, as no frame
    // has passed since they were asked for, so nothing of theirs is lost.
    listener_->reports.clear();
    StepFrames(1);
    // Changed only after the first step, so the first "gems" was answered with Complete and the
    // one delivered next gets Pending.
    listener_->answer = PurchaseProcessingResult::Pending;
    store.Deliver("gems");  // left over from an earlier run
    StepFrames(1);
    EXPECT_EQ(listener_->reports,
              (std::vector<std::string>{"process:gems", "failed:gems2:UserCancelled",
                                        "failed:locked:ProductUnavailable", "process:gems"}));
    // Only deliveries ask the listener for an answer. Of the four outcomes two are failures, which
    // leaves two answers.
    ASSERT_EQ(store.answers.size(), 2u);
    EXPECT_EQ(store.answers[1].second, PurchaseProcessingResult::Pending);
    EXPECT_EQ(store.pending, (std::vector<std::string>{"gems"}));
    // The same product delivered twice counts as two transactions, so the ids must differ.
    EXPECT_NE(listener_->delivered[0].transactionID, listener_->delivered[1].transactionID);
    EXPECT_EQ(store.Names(), (std::vector<std::string>{"Initialize", "InitiatePurchase", "InitiatePurchase",
                                                       "InitiatePurchase", "Deliver"}));
}

}  // namespace
}  // namespace zvtest
