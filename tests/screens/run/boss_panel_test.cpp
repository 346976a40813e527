// The boss warning panel's template and its code-placed widgets.
#include <gtest/gtest.h>

#include "engine/game_object.h"
#include "engine/templates.h"
#include "engine/tween/tweener.h"
#include "engine/ui/ui_texture.h"
#include "screens/run/boss_scenario_overlay.h"
#include "screens/run/zv_ui_widget.h"
#include "support/engine_fixture.h"

namespace zvtest {
namespace {

// Registering in SetUp means the template exists by name before a test body asks Instantiate for
// it.
class BossPanel : public EngineFixture {
  protected:
    void SetUp() override {
        EngineFixture::SetUp();
        UI::RegisterBossScenarioPanel();
    }
};

TEST_F(BossPanel, TheTemplateHoldsFiveHiddenWidgetsAndTheDangerPulseOnItsOwnObject) {
    engine::GameObject* go = engine::Instantiate(UI::BossScenarioOverlay::kTemplate);
    ASSERT_NE(go, nullptr);
    auto* panel = go->GetComponent<UI::BossScenarioOverlay>();
    ASSERT_NE(panel, nullptr);
    // ASSERT_NE leaves the test at the first null widget, so the dereferences below it are reached
    // only with a valid pointer.
    for (UI::ZVUIWidget* w : {panel->warningOverlay, panel->warningStrip, panel->warningText, panel->warningSkull,
                              panel->warningLogo}) {
        ASSERT_NE(w, nullptr);
        EXPECT_NE(w->texture, nullptr);
        EXPECT_FALSE(w->gameObject()->activeSelf());
    }
    ASSERT_NE(panel->dangerTween, nullptr);
    // The pulse sits on an object other than the panel root, so it can be switched on and off
    // while the panel itself stays active.
    EXPECT_NE(panel->dangerTween->gameObject(), go);
    EXPECT_FALSE(panel->dangerTween->gameObject()->activeSelf());
}

TEST_F(BossPanel, AWidgetIsPlacedSizedColouredAndScaledKeepingItsDepth) {
    engine::GameObject* go = engine::GameObject::Create("Widget");
    auto* w = go->AddComponent<UI::ZVUIWidget>();
    w->texture = go->AddComponent<engine::UITexture>();
    // Depth 7 and z scale 3 differ from the usual 0 and 1, so a call that reset them would show.
    // Init takes only x and y: {1, 2, 7} becomes {404, 120, 7}.
    go->transform().localPosition = {1, 2, 7};
    go->transform().localScale = {1, 1, 3};

    w->Init("resources/UI/Boss/Boss_Skull_Crossbones.png", 404, 120, 167, 157);
    // The path is stored without its .png extension.
    EXPECT_EQ(w->texture->texturePath, "resources/UI/Boss/Boss_Skull_Crossbones");
    EXPECT_EQ(w->texture->width(), 167);
    EXPECT_EQ(w->texture->height(), 157);
    EXPECT_EQ(go->transform().localPosition, (engine::Vector3{404, 120, 7}));

    w->SetScale(2, 0.5f);
    EXPECT_EQ(go->transform().localScale, (engine::Vector3{2, 0.5f, 3}));
    w->SetColor(1, 0.75f, 0, 0.3f);
    EXPECT_FLOAT_EQ(w->texture->color.g, 0.75f);
    EXPECT_FLOAT_EQ(w->texture->color.a, 0.3f);
}

}  // namespace
}  // namespace zvtest
