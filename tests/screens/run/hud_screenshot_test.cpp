// The in-run HUD and the result panel drawn headless, in their own art.
#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/game_object.h"
#include "engine/random.h"
#include "engine/tween/tweener.h"
#include "engine/ui/draw_list.h"
#include "engine/ui/sprite.h"
#include "framework/action_manager.h"
#include "framework/game_manager.h"
#include "race/app_data.h"
#include "race/avatar.h"
#include "race/game.h"
#include "screens/run/in_game_ui_controller.h"
#include "support/render/screen_capture.h"
#include "support/run_fixture.h"

namespace zvtest {
namespace {

class HudScreenshot : public RunFixture {
  protected:
    void TearDown() override {
        AppData::ResetForTests();
        RunFixture::TearDown();
    }
    // The screen pixel at a widget's centre (the interface's root stands at the screen's centre).
    static engine::Vector2 At(const engine::Widget* w) {
        const engine::Vector3 p = w->transform().position();
        return {p.x, p.y};
    }
    static bool Flat(ScreenCapture::Rgb p, const engine::Sprite* s) {
        const engine::Color c = engine::FlatColorFor(s->spriteName);
        auto ch = [](float v) { return static_cast<int>(v * 255 + 0.5f); };
        return std::abs(p.r - ch(c.r)) <= 4 && std::abs(p.g - ch(c.g)) <= 4 && std::abs(p.b - ch(c.b)) <= 4;
    }
};

TEST_F(HudScreenshot, TheHudOverTheRoadAndTheResultPanelAfterTheRun) {
    ScreenCapture shot;
    ASSERT_TRUE(shot.ok());
    ASSERT_NO_FATAL_FAILURE(BootAndLoad());
    engine::Random::InitState(777);
    shot.Attach(*engine_);
    ASSERT_NO_FATAL_FAILURE(TapToStart());
    avatar().ToggleCollider(false);
    FingerDown(0, ScreenOf({0, -250}));
    Step(150);
    game().currency = 1250;
    avatar().OnDamage(avatar().GetHealthMax() * 0.35f);  // a hit: the bar shrinks, the screen flashes
    Step(12);
    ASSERT_TRUE(shot.Save("hud_run"));

    const InGameUIController& hud = *InGameUIController::Instance();
    // the life bar and the score plate are drawn from the atlas, not as flat stand-ins
    for (const engine::Sprite* s : {hud.lifeSprite, hud.healthBarParent->GetComponent<engine::Sprite>()}) {
        SCOPED_TRACE(s->spriteName);
        EXPECT_FALSE(Flat(shot.Pixel(At(s) + engine::Vector2{20, 0}), s));
    }
    EXPECT_LT(hud.lifeSprite->width(), InGameUIController::HEALTH_BAR_WIDTH);
    EXPECT_GT(hud.damageTexture->alpha(), 0);

    FingerUp(0);
    ZVActionManager::Game::GameOver.Invoke();
    for (int i = 0; i < 60 * 8 && hud.openButtonTween->transform().localScale.x < 0.99f; ++i) Step();
    Step();
    ASSERT_TRUE(shot.Save("hud_result"));
    const auto* window = hud.resultPanel->FindChild("Window")->GetComponent<engine::Sprite>();
    EXPECT_FALSE(Flat(shot.Pixel(At(window) + engine::Vector2{200, -330}), window));
}

}  // namespace
}  // namespace zvtest
