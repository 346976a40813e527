// The garage drawn headless: the centred car with its name over the carousel and its four part
// cards below, saved as build/screenshots/garage_carousel.png.
#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/game_object.h"
#include "engine/transform.h"
#include "engine/ui/label.h"
#include "engine/ui/sprite.h"
#include "screens/garage/card_script.h"
#include "screens/garage/upgrades_menu_script.h"
#include "screens/shell/hud_manager.h"
#include "screens/shell/view_state.h"
#include "support/menu_fixture.h"
#include "support/render/screen_capture.h"

namespace zvtest {
namespace {

using GarageScreenshot = MenuFixture;

bool Same(ScreenCapture::Rgb a, ScreenCapture::Rgb b) {
    return std::abs(a.r - b.r) < 6 && std::abs(a.g - b.g) < 6 && std::abs(a.b - b.b) < 6;
}

TEST_F(GarageScreenshot, TheCarouselShowsTheCentredCarWithItsFourPartCards) {
    ScreenCapture shot;
    ASSERT_TRUE(shot.ok());
    ASSERT_NO_FATAL_FAILURE(BootAndLoadMenu());
    StepUntilIdle();
    shot.Attach(*engine_);
    hud()->ShowView(ViewState::UpgradesMenu, false);
    StepSeconds(0.8);
    StepUntilIdle();
    Step();
    ASSERT_TRUE(shot.Save("garage_carousel"));
    auto* g = dynamic_cast<UI::UpgradesMenuScript*>(hud()->UpgradesContainer);
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->Name->text(), "VIPER");
    EXPECT_TRUE(shot.HasGlyphs(g->Name));

    // each card's frame shows in its tier's colour, the same for the four parts of a new car
    ScreenCapture::Rgb frame[4];
    const UI::CardScript* cards[] = {g->ArmorCard, g->MainWeaponCard, g->TurretCard, g->SideWeaponCard};
    for (int i = 0; i < 4; ++i) {
        const engine::Vector3 c = cards[i]->BGFrame->transform().position();
        frame[i] = shot.Pixel({c.x - cards[i]->BGFrame->width() / 2.0f + 3, c.y});
    }
    const ScreenCapture::Rgb background = shot.Pixel({320, 568 - 150});  // between the two card columns
    for (int i = 0; i < 4; ++i) {
        EXPECT_TRUE(Same(frame[i], frame[0])) << i;
        EXPECT_FALSE(Same(frame[i], background)) << i;
    }
    shot.Detach();
}

}  // namespace
}  // namespace zvtest
