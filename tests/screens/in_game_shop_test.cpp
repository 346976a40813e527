// The in-run shop as the revive offer uses it: a shortfall report opens its alert and, when the
// alert closes, the gem store; the back button closes it again.
#include <gtest/gtest.h>

#include "engine/game_object.h"
#include "engine/ui/label.h"
#include "engine/ui/ui_root.h"
#include "framework/action_manager.h"
#include "screens/alert_popup_script.h"
#include "screens/in_game_shop.h"
#include "support/engine_fixture.h"

namespace zvtest {
namespace {

class InRunShop : public EngineFixture {
  protected:
    void SetUp() override {
        EngineFixture::SetUp();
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
        EXPECT_TRUE(shop->IsShopOpen);
        EXPECT_EQ(shop->alertScript->Title->text(), c.title);
        EXPECT_EQ(shop->alertScript->Message->text(), c.message);
        EXPECT_FALSE(shop->gemStore->activeSelf());  // not before the alert closes
        shop->alertScript->OkButtonOnTap();
        EXPECT_TRUE(shop->gemStore->activeSelf());
        EXPECT_TRUE(shop->backButtonParent->activeSelf());
        StepFrames(30);
        shop->BackButtonOnTap();
        EXPECT_FALSE(shop->IsShopOpen);
        EXPECT_FALSE(shop->gemStore->activeSelf());
    }
    ZVActionManager::Resource::PlayerResourceRequired.Invoke(ResourceType::gold, 5);  // not its business
    EXPECT_FALSE(shop->IsShopOpen);
}

}  // namespace
}  // namespace zvtest
