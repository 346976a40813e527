// The shop's gem and key sections: packs in display order, what a gem pack shows, and a gem
// purchase from the tap through the store and the backend's verification to its alert.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "analytics/purchase_manager.h"
#include "backend/access_token.h"
#include "backend/kestrel_api.h"
#include "config/data_manager.h"
#include "config/store_records.h"
#include "engine/game_object.h"
#include "engine/log.h"
#include "engine/ui/button.h"
#include "engine/ui/label.h"
#include "engine/ui/sprite.h"
#include "framework/action_manager.h"
#include "framework/utils.h"
#include "platform/device.h"
#include "platform/numbers.h"
#include "platform/services/services.h"
#include "platform/web_request.h"
#include "profile/player_resource_handler.h"
#include "screens/shell/alert_popup_script.h"
#include "screens/shell/hud_manager.h"
#include "screens/shop/coin_pack_item.h"
#include "screens/shop/gem_pack_item.h"
#include "screens/shop/gems_shop_script.h"
#include "screens/shop/keys_shop_script.h"
#include "screens/shop/shop_script.h"
#include "support/fake_backend.h"
#include "support/fake_device.h"
#include "support/fake_store.h"
#include "support/menu_fixture.h"

namespace zvtest {
namespace {

using UI::GemPackItem;

// Checks what gem and key packs show, and follows a gem purchase paid in money from the click to
// its alert, with a recording store, a fake device and a canned web reply. The fakes are installed
// in SetUp so that they are in place when a test boots the menu. Tests steer them through their
// fields: the store's catalogue and initFailure before Boot, its failures and the device's
// reachable flag before each purchase. A purchase takes several frames to finish, so tests wait
// for its outcome with Until before they check wallet, alert and log.
class GemPacks : public MenuFixture {
  protected:
    void SetUp() override {
        MenuFixture::SetUp();
        platform::Services::SetStore(store);
        device = InstallFakeDevice();
    }
    // The sink goes first, since it may refer to a test's local list that no longer exists, and
    // the base teardown could still log. The device goes last, so that it is still there while the
    // base class tears down.
    void TearDown() override {
        engine::Debug::SetSink(nullptr);
        MenuFixture::TearDown();
        platform::Device::SetServices(nullptr);
    }
    void Boot() {
        ASSERT_NO_FATAL_FAILURE(BootAndLoadMenu());
        StepUntilIdle();
        ASSERT_NE(InAppPurchase::PurchaseManager::Instance(), nullptr);
    }
    static UI::GemsShopScript* gems() { return hud()->Shop->GemsShop->GetComponent<UI::GemsShopScript>(); }
    static UI::KeysShopScript* keys() { return hud()->Shop->KeysShop->GetComponent<UI::KeysShopScript>(); }
    static std::vector<GemPackItem*> GemSlots() {
        auto* s = gems();
        return {s->GemPack1, s->GemPack2, s->GemPack3, s->GemPack4, s->GemPack5, s->GemPack6};
    }
    static bool AlertShown() { return hud()->AlertPopup->gameObject()->activeSelf(); }
    // Joins title and message into one string, so a table row can state the whole alert.
    static std::string AlertText() {
        return hud()->AlertPopup->Title->text() + " / " + hud()->AlertPopup->Message->text();
    }
    // Builds a gem pack priced in money. storeId is the id the store is asked about, separate from
    // the product's own Id; mult is the factor behind the extra gems shown.
    static std::shared_ptr<Models::IAPProductPrototype> Pack(int32_t reward, float mult, double cost,
                                                             const std::string& storeId) {
        auto p = std::make_shared<Models::IAPProductPrototype>();
        p->Id = "test_pack";
        p->Name = "Test Pack";
        p->Icon = "store_gems_2";
        p->Store = "gems";
        p->Cost = cost;
        p->CostType = ResourceType::money;
        p->GoogleId = storeId;
        p->Rewards.push_back({reward, ResourceType::gem, mult, ""});
        return p;
    }
    // Callers assert the result, so a purchase that never finishes fails at the wait and not at
    // some later check.
    bool Until(const std::function<bool()>& done) { return StepUntil(*engine_, done, 10); }

    // Shared with Services, so a test can still change the store's answers and count its calls
    // after it is installed.
    std::shared_ptr<RecordingInAppStore> store = std::make_shared<RecordingInAppStore>();
    FakeDevice* device = nullptr;
};

TEST_F(GemPacks, GemPacksFollowTheirIndex) {
    ASSERT_NO_FATAL_FAILURE(BootAndLoadMenu());
    auto products = DataManager::Instance()->GetIAPProductsByStore(UI::GemsShopScript::kStore);
    ASSERT_EQ(products.size(), 6u);
    // The sixth product must move to slot 4 and the fourth to slot 6, while the fifth stays where
    // it is.
    const int32_t order[] = {3, 1, 2, 6, 5, 4};
    for (size_t i = 0; i < 6; ++i) products[i]->Index = order[i];
    hud()->OpenGemsShop();
    StepUntilIdle();
    const auto slots = GemSlots();
    for (int k = 1; k <= 6; ++k) {
        SCOPED_TRACE(k);
        ASSERT_NE(slots[k - 1]->Product, nullptr);
        EXPECT_EQ(slots[k - 1]->Product->Index, k);
        EXPECT_EQ(slots[k - 1]->Icon->spriteName, slots[k - 1]->Product->Icon);
    }
}

TEST_F(GemPacks, GemPackDisplayTable) {
    // The configured cost would read "$ 1.99", so a comma and a euro sign in the label can only
    // have come from the store. The entry is added before Boot, ahead of the store's first setup.
    store->catalogue["com.zelvana.test.priced"] = {
        "com.zelvana.test.priced", "com.zelvana.test.priced", "", "", "1,99 €", true};
    ASSERT_NO_FATAL_FAILURE(Boot());
    struct Case {
        const char* name;
        int32_t reward;
        float mult;
        double cost;
        const char* storeId;
        const char* count;
        const char* extra;  // null: hidden
        const char* price;
    };
    // Count shows the plain reward and Extra what the multiplier adds: 100 x 1.5 is 150, so "+50",
    // and 300 x 1.1 is 330, so "+30". A factor of 1 adds nothing and hides the label.
    const Case cases[] = {
        {"x1.5", 100, 1.5f, 0.99, "com.zelvana.test.none", "100", "+50", "$ 0.99"},
        {"x1", 60, 1.0f, 0.99, "com.zelvana.test.none", "60", nullptr, "$ 0.99"},
        {"not in the store", 300, 1.1f, 4.99, "com.zelvana.test.none", "300", "+30", "$ 4.99"},
        {"store price", 100, 1.25f, 1.99, "com.zelvana.test.priced", "100", "+25", "1,99 €"},
    };
    // the store registered the priced id only when it is configured: add it and register again
    DataManager::Instance()->IAPProducts.push_back(Pack(100, 1.25f, 1.99, "com.zelvana.test.priced"));
    // The controller from the boot is dropped so that purchasing is set up anew with the product
    // just added.
    InAppPurchase::PurchaseManager::Instance()->m_StoreController.reset();
    InAppPurchase::PurchaseManager::Instance()->InitializePurchasing();
    StepFrames(2);
    // One slot takes all rows in turn, so Set must also undo the row before: the label hidden for
    // "x1" has to come back for the next row.
    GemPackItem* pack = gems()->GemPack1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        pack->Set(Pack(c.reward, c.mult, c.cost, c.storeId));
        EXPECT_EQ(pack->Count->text(), c.count);
        EXPECT_EQ(pack->Extra->gameObject()->activeSelf(), c.extra != nullptr);
        // A null pointer cannot be compared with a string, so the text is checked only where a
        // label is expected.
        if (c.extra) {
            EXPECT_EQ(pack->Extra->text(), c.extra);
        }
        EXPECT_EQ(pack->Price->text(), c.price);
        EXPECT_EQ(pack->Name->text(), "Test Pack");
    }
}

TEST_F(GemPacks, APriceBeforeTheStoreIsReadyIsTheConfiguredOne) {
    // Set before Boot, because the store is initialized while the menu comes up.
    store->initFailure = platform::InitializationFailureReason::PurchasingUnavailable;
    ASSERT_NO_FATAL_FAILURE(Boot());
    hud()->OpenGemsShop();
    StepUntilIdle();
    EXPECT_EQ(gems()->GemPack1->Price->text(),
              "$ " + platform::FormatDouble(gems()->GemPack1->Product->Cost));
    // The check above follows whatever the product costs; this one pins the shipped price as well.
    EXPECT_EQ(gems()->GemPack1->Price->text(), "$ 0.99");
}

TEST_F(GemPacks, BuyingAGemPackTable) {
    struct Case {
        const char* name;
        bool online, loggedIn, storeFails;
        const char* alert;
        int gems;
    };
    // Each row gets one stage further: no network, no login, a declined payment, then a purchase
    // that is verified and pays 300 x 1.1 = 330 gems.
    const Case cases[] = {
        {"offline", false, true, false, "No Network / Please check your internet connection!", 0},
        {"login fails", true, false, false,
         "Purchase Failed / Unable to make the purchase, please try again.", 0},
        {"store fails", true, true, true, "Purchase Failed / Unable to make the purchase, please try again.",
         0},
        {"success", true, true, false, "Awesome / You receieved 330 Gems", 330},
    };
    ASSERT_NO_FATAL_FAILURE(Boot());
    // An empty JSON object with status 200 is enough for the purchase to count as verified.
    web->Reply("POST", KestrelAPI::EndPoints::PurchaseVerify(), platform::WebResponse::Reply(200, "{}"));
    std::vector<std::string> lines;
    Utils::IsLogEnabled = true;
    engine::Debug::SetSink([&lines](engine::LogType, const std::string& s) {
        if (s.find("economy") != std::string::npos || s.find("iap_sku") != std::string::npos)
            lines.push_back(s);
    });
    hud()->OpenGemsShop();
    StepUntilIdle();
    GemPackItem* pack = gems()->GemPack2;  // 300 gems x 1.1
    ASSERT_EQ(pack->Product->Id, "gems_pack_2");
    FakeBackend tokens;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        device->reachable = c.online;
        // An empty token stands for a player who is not logged in, so the purchase has to try a
        // login first, and that fails.
        KestrelAPI::SetAuthorizationToken(
            AccessToken(c.loggedIn ? tokens.IssueToken("device0001") : std::string()));
        // Cleared for each row, or the decline set for "store fails" would also hit "success".
        store->failures.clear();
        if (c.storeFails)
            store->failures[pack->Product->ProductId()] = platform::PurchaseFailureReason::PaymentDeclined;
        lines.clear();
        // Bought gems are counted as paid gems, so the difference is taken from that balance.
        const int before = Wallet().CurrentPaidGems();
        // Emptied so that text after the click proves this click wrote it, even if the panel is
        // hidden again by then. Offline, the purchase stops before it writes any.
        hud()->LoadingLabel->SetText("");
        Click(pack->BuyButton);
        // a declined login shows and hides it at once
        const bool loadingSeen = !hud()->LoadingLabel->text().empty();
        if (c.online && c.loggedIn) {
            EXPECT_EQ(hud()->LoadingLabel->text(), "Purchasing...");
            EXPECT_TRUE(hud()->LoadingPanel->activeSelf());
            EXPECT_TRUE(pack->IsPending());
            Click(pack->BuyButton);  // ignored while it waits
        }
        // Waits for both, because a pack still pending would ignore the click of the next row.
        ASSERT_TRUE(Until([&] { return AlertShown() && !pack->IsPending(); }));
        StepFrames(2);
        EXPECT_EQ(AlertText(), c.alert);
        EXPECT_EQ(loadingSeen, c.online);
        EXPECT_FALSE(hud()->LoadingPanel->activeSelf());
        EXPECT_EQ(Wallet().CurrentPaidGems() - before, c.gems);
        // The product id "gems_pack_2" does not contain "gem_pack", so a line that merely names
        // the product does not count.
        const bool economy = std::any_of(lines.begin(), lines.end(), [](const std::string& l) {
            return l.find("gem_pack") != std::string::npos;
        });
        EXPECT_EQ(economy, c.gems > 0);
        // The dialog has to be gone, or the next row's wait would be met by the old alert.
        ASSERT_TRUE(AnswerDialog(true));
    }
    // The offline and login rows never reach the store, and a second click that got through would
    // raise the count.
    EXPECT_EQ(store->Count("InitiatePurchase"), 2u);  // the store fails and the success, once each
}

TEST_F(GemPacks, KeysSectionSellsKeyPacks) {
    ASSERT_NO_FATAL_FAILURE(Boot());
    int purchased = 0;
    ZVActionManager::PlayerDataEvents::KeysPurchased.Add(this, "t", [&purchased] { ++purchased; });
    hud()->OpenKeysShop();
    StepUntilIdle();
    UI::KeysShopScript* s = keys();
    UI::CoinPackItem* slots[] = {s->CoinPack1, s->CoinPack2, s->CoinPack3,
                                 s->CoinPack4, s->CoinPack5, s->CoinPack6};
    for (int k = 1; k <= 6; ++k) {
        SCOPED_TRACE(k);
        ASSERT_NE(slots[k - 1]->Product, nullptr);
        EXPECT_EQ(slots[k - 1]->Product->Index, k);
        EXPECT_EQ(slots[k - 1]->Product->Rewards.front().RewardType, ResourceType::keys);
    }
    SetWallet(0, 100);
    const int keysBefore = Wallet().CurrentKeys();
    Click(s->CoinPack1->BuyButton);
    // The queue is not run by hand here; the frames stepped while waiting carry the purchase
    // through to its event.
    ASSERT_TRUE(Until([&] { return purchased == 1; }));
    EXPECT_EQ(Wallet().CurrentKeys() - keysBefore, s->CoinPack1->Product->Rewards.front().Reward);
    ZVActionManager::PlayerDataEvents::KeysPurchased.Remove(this, "t");
}

}  // namespace
}  // namespace zvtest
