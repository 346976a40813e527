// The main menu drawn headless: a PNG under build/screenshots, the top bar's colours and the
// vehicle beside Play.
#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/game_object.h"
#include "engine/ui/draw_list.h"
#include "engine/ui/label.h"
#include "engine/ui/ui_texture.h"
#include "screens/shell/alert_popup_script.h"
#include "screens/shell/hud_manager.h"
#include "screens/menu/main_menu_script.h"
#include "race/avatar.h"
#include "support/menu_fixture.h"
#include "support/render/screen_capture.h"

namespace zvtest {
namespace {

using MenuScreenshot = MenuFixture;

TEST_F(MenuScreenshot, TheMainMenuShowsTheTopBarWithGoldAndGems) {
    ScreenCapture shot;
    ASSERT_TRUE(shot.ok());
    ASSERT_NO_FATAL_FAILURE(BootAndLoadMenu());
    SetWallet(12345, 67);
    shot.Attach(*engine_);
    StepUntilIdle();
    Step();
    HUDManager* h = hud();
    ASSERT_TRUE(shot.Save("main_menu"));

    EXPECT_EQ(h->MainMenuCoinsLabel->text(), "12345");
    EXPECT_EQ(h->GemsLabel->text(), "67");
    // Back is hidden on the main menu; the bar shows between the gold and gem buttons
    EXPECT_FALSE(h->BackButton->activeInHierarchy());
    const engine::Vector3 bar = h->BackButtonContainer->transform().position();
    ScreenCapture::ExpectColor(shot.Pixel({bar.x - 30, bar.y}), engine::Color(0x2a / 255.f, 0x30 / 255.f, 0x50 / 255.f, 1));  // the bar's paint
    const engine::Vector3 coins = h->MainMenuCoinsButton->transform().position();
    ScreenCapture::ExpectColor(shot.Pixel({coins.x + 70, coins.y - 12}), engine::Color(0xf5 / 255.f, 0xc5 / 255.f, 0x42 / 255.f, 1), 8);
    const engine::Vector3 gems = h->GemsButton->transform().position();
    ScreenCapture::ExpectColor(shot.Pixel({gems.x + 58, gems.y - 12}),
                               engine::Color(0x3b / 255.f, 0xd0 / 255.f, 0xf0 / 255.f, 1), 8);
    EXPECT_TRUE(shot.HasGlyphs(h->MainMenuCoinsLabel));
    EXPECT_TRUE(shot.HasGlyphs(h->GemsLabel));

    // the current vehicle beside Play, drawn from its pictures over the menu's background
    const auto* menu = dynamic_cast<const MainMenuScript*>(h->MainContainer);
    ASSERT_NE(menu, nullptr);
    ASSERT_NE(menu->VehicleAvatar, nullptr);
    const engine::GameObject* car = menu->VehicleAvatar->gameObject();
    int drawn = 0;
    for (const engine::UITexture* t : car->GetComponentsInChildren<engine::UITexture>()) {
        if (t->texturePath.empty()) continue;
        EXPECT_NE(t->mainTexture, nullptr) << t->texturePath;
        ++drawn;
    }
    EXPECT_GE(drawn, 2) << "the paint and the armour at least";
    const engine::Vector3 at = car->transform().position();
    const ScreenCapture::Rgb middle = shot.Pixel({at.x, at.y + 30});
    const ScreenCapture::Rgb beside = shot.Pixel({at.x + 70, at.y + 30});
    EXPECT_GT(std::abs(middle.r - beside.r) + std::abs(middle.g - beside.g) + std::abs(middle.b - beside.b), 60)
        << "the vehicle is not drawn over the background";

    // a dialog over the menu: its message wraps inside the window
    h->ShowConfirmDialog("Insufficient Coins", "You need more coins for this upgrade. Get more coins?", "Yes", "No",
                         nullptr);
    StepSeconds(0.4);
    ASSERT_TRUE(shot.Save("main_menu_dialog"));
    EXPECT_GT(h->AlertPopup->Message->lines()->size(), 1u);
    EXPECT_TRUE(shot.HasGlyphs(h->AlertPopup->Message));
    shot.Detach();
}

}  // namespace
}  // namespace zvtest
