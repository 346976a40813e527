// The shop's gem section drawn headless: a PNG under build/screenshots with its six packs.
#include <gtest/gtest.h>

#include "engine/game_object.h"
#include "engine/ui/label.h"
#include "engine/ui/sprite.h"
#include "screens/shell/hud_manager.h"
#include "screens/shop/gem_pack_item.h"
#include "screens/shop/gems_shop_script.h"
#include "screens/shop/shop_script.h"
#include "support/menu_fixture.h"
#include "support/render/screen_capture.h"

namespace zvtest {
namespace {

using ShopScreenshot = MenuFixture;

TEST_F(ShopScreenshot, TheGemSectionShowsSixPacksCentred) {
    ScreenCapture shot;
    ASSERT_TRUE(shot.ok());
    ASSERT_NO_FATAL_FAILURE(BootAndLoadMenu());
    shot.Attach(*engine_);
    StepUntilIdle();
    hud()->OpenGemsShop();
    StepSeconds(1.5);  // the view change, the focus delay and the centring
    ASSERT_TRUE(shot.Save("shop"));
    auto* section = hud()->Shop->GemsShop->GetComponent<UI::GemsShopScript>();
    ASSERT_NE(section, nullptr);
    // centred: the section sits in the middle of the screen
    EXPECT_NEAR(hud()->Shop->GemsShop->transform().position().x, hud()->Shop->transform().position().x, 1.0);
    UI::GemPackItem* packs[] = {section->GemPack1, section->GemPack2, section->GemPack3,
                                section->GemPack4, section->GemPack5, section->GemPack6};
    for (UI::GemPackItem* pack : packs) {
        SCOPED_TRACE(pack->gameObject()->name());
        EXPECT_TRUE(pack->gameObject()->activeInHierarchy());
        ASSERT_NE(pack->Product, nullptr);
        EXPECT_FALSE(pack->Price->text().empty());  // the desktop store has no price texts
    }
    // a pack's gem icon is drawn in the gems' paint
    const engine::Vector3 icon = section->GemPack1->Icon->transform().position();
    bool gemPaint = false;
    for (int dx = -30; dx <= 30 && !gemPaint; dx += 2)
        for (int dy = -30; dy <= 30 && !gemPaint; dy += 2) {
            const ScreenCapture::Rgb p = shot.Pixel({icon.x + dx, icon.y + dy});
            gemPaint = std::abs(p.r - 0x3b) < 12 && std::abs(p.g - 0xd0) < 12 && std::abs(p.b - 0xf0) < 12;
        }
    EXPECT_TRUE(gemPaint);
    shot.Detach();
}

}  // namespace
}  // namespace zvtest
