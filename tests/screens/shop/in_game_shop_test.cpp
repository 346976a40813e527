// The in-run shop as the revive offer uses it: a shortfall report opens its alert and, when the
// alert closes, the gem store; the back button closes it again.
#include "screens/shop/in_game_shop.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "analytics/purchase_manager.h"
#include "backend/access_token.h"
#include "backend/kestrel_api.h"
#include "engine/game_object.h"
#include "engine/ui/label.h"
#include "engine/ui/ui_root.h"
#include "framework/action_manager.h"
#include "platform/services/services.h"
#include "platform/web_request.h"
#include "profile/player_resource_handler.h"
#include "screens/shell/alert_popup_script.h"
#include "screens/shop/gem_pack_item.h"
#include "screens/shop/gems_shop_script.h"
#include "support/engine_fixture.h"
#include "support/fake_backend.h"
#include "support/fake_store.h"
#include "support/run_fixture.h"

namespace zvtest {
namespace {

// Two fixtures exercise the same shop at different depths. This one builds only a UI root and the
// shop, so the shortfall event, the alert, the gem store and the back button are checked without a
// run; InRunPurchase boots a loaded run and buys a pack through the shop it finds there. In both,
// a PlayerResourceRequired event is the way in, and the alert's OK must be tapped before the store
// becomes active.
class InRunShop : public EngineFixture {
  protected:
    void SetUp() override {
        EngineFixture::SetUp();
        // Reset before the shop is built: the shop answers a static action, so a reset after
        // building could drop its handler.
        ZVActionManager::ResetForTests();
        engine::GameObject* ui = engine::GameObject::Create("UI Root");
        ui->AddComponent<engine::UIRoot>();
        shop = UI::BuildInGameShop(ui);
    }
    void TearDown() override {
        ZVActionManager::ResetForTests();
        EngineFixture::TearDown();
    }
    UI::InGameShop* shop = nullptr;
};

// Both cases use the same shop, so the second also shows that closing left it ready to reopen and
// that the alert's texts are replaced.
TEST_F(InRunShop, AShortfallShowsItsAlertThenTheStoreUntilTheBackButton) {
    struct Case {
        ResourceType type;
        const char* title;
        const char* message;
    };
    const Case cases[] = {{ResourceType::keys, "Insufficient Keys", "Requires 2 more"},
                          {ResourceType::gem, "Insufficient Gems", "Requires 2 more gems"}};
    ASSERT_EQ(UI::InGameShop::Instance(), shop);
    for (const Case& c : cases) {
        ZVActionManager::Resource::PlayerResourceRequired.Invoke(c.type, 2);
        // The flag already holds while only the alert is up; it covers the alert and the store
        // together.
        EXPECT_TRUE(shop->IsShopOpen);
        EXPECT_EQ(shop->alertScript->Title->text(), c.title);
        EXPECT_EQ(shop->alertScript->Message->text(), c.message);
        EXPECT_FALSE(shop->gemStore->activeSelf());  // not before the alert closes
        shop->alertScript->OkButtonOnTap();
        EXPECT_TRUE(shop->gemStore->activeSelf());
        EXPECT_TRUE(shop->backButtonParent->activeSelf());
        const engine::GameObject* arrow = shop->BackButton->FindChild("Label");
        // Fatal, as the next line dereferences the arrow.
        ASSERT_NE(arrow, nullptr) << "the back button carries its arrow";
        EXPECT_EQ(arrow->GetComponent<engine::Label>()->text(), "<");
        StepFrames(30);
        shop->BackButtonOnTap();
        EXPECT_FALSE(shop->IsShopOpen);
        EXPECT_FALSE(shop->gemStore->activeSelf());
    }
    // The loop left the shop closed, so a flag still false here means the gold shortfall was
    // ignored.
    ZVActionManager::Resource::PlayerResourceRequired.Invoke(ResourceType::gold, 5);  // not its business
    EXPECT_FALSE(shop->IsShopOpen);
}

class InRunPurchase : public RunFixture {
  protected:
    void SetUp() override {
        RunFixture::SetUp();
        // The recording store goes in before the boot, so whatever the boot asks of the store
        // service reaches the recorder.
        platform::Services::SetStore(store);
        ASSERT_NO_FATAL_FAILURE(BootAndLoad());
        // A canned 200 lets the purchase check succeed without a server.
        web->Reply("POST", KestrelAPI::EndPoints::PurchaseVerify(), platform::WebResponse::Reply(200, "{}"));
        FakeBackend tokens;
        KestrelAPI::SetAuthorizationToken(AccessToken(tokens.IssueToken("device0001")));
    }
    // Created with the fixture, so it exists before SetUp hands it to the services; the test keeps
    // its share to count calls.
    std::shared_ptr<RecordingInAppStore> store = std::make_shared<RecordingInAppStore>();
};

// Short of gems during a run: the shortfall's alert, then the gem store; a pack bought there is
// announced by the in-run alert, as the menu's alert does not exist during a run.
TEST_F(InRunPurchase, APackBoughtInTheRunsGemStoreIsAnnouncedThere) {
    UI::InGameShop* shop = UI::InGameShop::Instance();
    ASSERT_NE(shop, nullptr);
    ASSERT_NE(InAppPurchase::PurchaseManager::Instance(), nullptr);
    ZVActionManager::Resource::PlayerResourceRequired.Invoke(ResourceType::gem, 3);
    shop->alertScript->OkButtonOnTap();
    ASSERT_TRUE(shop->gemStore->activeSelf());
    StepFrames(1);  // the packs fill when the store first shows
    auto* packs = shop->gemStore->GetComponentInChildren<UI::GemsShopScript>();
    ASSERT_NE(packs, nullptr);
    UI::GemPackItem* pack = packs->GemPack1;
    ASSERT_NE(pack->Product, nullptr);
    EXPECT_TRUE(pack->gameObject()->activeInHierarchy());
    EXPECT_TRUE(packs->GemPack6->gameObject()->activeInHierarchy());
    // The gain is measured as a difference, so the starting balance doesn't matter: 60 means one
    // pack credited, where a second purchase would give 120.
    const int before = Wallet().CurrentPaidGems();
    pack->BuyButtonOnTap(pack->BuyButton);
    pack->BuyButtonOnTap(pack->BuyButton);  // ignored while it waits
    // Stepping ends when the pack stops pending; reaching the limit of 10 first fails the test
    // here, before the counts are read.
    ASSERT_TRUE(StepUntil(
        *engine_, [&] { return !pack->IsPending(); }, 10));
    StepFrames(2);
    EXPECT_EQ(store->Count("InitiatePurchase"), 1u);
    EXPECT_EQ(Wallet().CurrentPaidGems() - before, 60);
    // The alert that reported the shortfall now carries the purchase's texts.
    EXPECT_EQ(shop->alertScript->Title->text(), "Awesome");
    EXPECT_EQ(shop->alertScript->Message->text(), "You receieved 60 Gems");
    EXPECT_TRUE(shop->IsShopOpen);
    // The announcement has not been dismissed with OK, yet one back tap must still close the shop.
    shop->BackButtonOnTap();
    EXPECT_FALSE(shop->IsShopOpen);
}

}  // namespace
}  // namespace zvtest
