// What each scene holds for the game to find: one onboarding overlay wherever onboarding is
// checked, one banner view, and the alert that scene's dialogs use.
#include <gtest/gtest.h>

#include <vector>

#include "engine/engine.h"
#include "engine/game_object.h"
#include "race/app_data.h"
#include "screens/menu/onboarding_script.h"
#include "screens/shell/alert_popup_script.h"
#include "screens/shell/hud_manager.h"
#include "screens/shell/zv_notifications.h"
#include "screens/shop/in_game_shop.h"
#include "support/menu_fixture.h"

namespace zvtest {
namespace {

using SceneContents = MenuFixture;

// Hidden popups count too: the scene holds them inactive until they are shown.
template <class T>
std::vector<T*> AllInScene(const engine::Engine& e) {
    std::vector<T*> out;
    for (engine::GameObject* root : e.RootObjects())
        for (T* t : root->GetComponentsInChildren<T>(true)) out.push_back(t);
    return out;
}

TEST_F(SceneContents, TheMenuHoldsOneOverlayOneBannerViewAndItsSharedAlert) {
    ASSERT_NO_FATAL_FAILURE(BootAndLoadMenu());
    EXPECT_EQ(AllInScene<OnboardingScript>(*engine_).size(), 1u);
    EXPECT_EQ(AllInScene<Utils::ZVNotifications>(*engine_).size(), 1u);
    const auto alerts = AllInScene<AlertPopupScript>(*engine_);
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_EQ(hud()->AlertPopup, alerts[0]);
}

TEST_F(SceneContents, TheRunHoldsOneOverlayOneBannerViewAndOneAlertForTheShopAndTheResults) {
    ASSERT_NO_FATAL_FAILURE(BootAndLoad());
    EXPECT_EQ(AllInScene<OnboardingScript>(*engine_).size(), 1u);
    EXPECT_EQ(AllInScene<Utils::ZVNotifications>(*engine_).size(), 1u);
    const auto alerts = AllInScene<AlertPopupScript>(*engine_);
    ASSERT_EQ(alerts.size(), 1u);
    ASSERT_NE(AppData::Instance(), nullptr);
    ASSERT_NE(UI::InGameShop::Instance(), nullptr);
    EXPECT_EQ(AppData::Instance()->Alert, alerts[0]);
    EXPECT_EQ(UI::InGameShop::Instance()->alertScript, alerts[0]);
}

}  // namespace
}  // namespace zvtest
