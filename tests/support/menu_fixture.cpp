/*
 * Brings a test to a running main menu and drives it by toolkit clicks or real touches.
 * BootAndLoadMenu must come first, and StepUntilIdle then waits for the opening transition to
 * finish.
 */
#include "support/menu_fixture.h"

#include <gtest/gtest.h>

#include "engine/engine.h"
#include "engine/game_object.h"
#include "engine/scene.h"
#include "engine/ui/ui_system.h"
#include "screens/shell/back_key_manager.h"
#include "screens/shell/hud_manager.h"
#include "screens/shell/zv_screen_transition.h"

namespace zvtest {

void MenuFixture::SetUp() {
    RunFixture::SetUp();
    AndroidBackKeyManager::ResetForTests();
}

void MenuFixture::TearDown() {
    RunFixture::TearDown();
    AndroidBackKeyManager::ResetForTests();
}

void MenuFixture::BootAndLoadMenu() {
    // An ASSERT_ inside Boot leaves only Boot, so its failure has to be passed on here.
    ASSERT_NO_FATAL_FAILURE(Boot());
    engine::SceneManager::LoadScene("MainMenuScene");
    Step(2);  // loaded at the end of the first frame, started in the second
    ASSERT_EQ(engine_->activeSceneName(), "MainMenuScene");
    ASSERT_NE(hud(), nullptr);
    ASSERT_TRUE(hud()->started());
}

HUDManager* MenuFixture::hud() { return HUDManager::Instance(); }

void MenuFixture::StepUntilIdle() {
    // hud() is fetched anew on each pass, as a step may replace or remove it.
    for (int i = 0; i < 120 && hud() && hud()->screenTransition && hud()->screenTransition->runningTransitions() > 0;
         ++i)
        Step();
}

void MenuFixture::Click(engine::GameObject* go) { engine::UISystem::Get().Click(go); }

engine::Vector2 MenuFixture::ScreenOfWidget(const engine::GameObject* go) {
    // the interface's scene units are screen pixels (its root stands at the screen's centre)
    const engine::Vector3 p = go->transform().position();
    return {p.x, p.y};
}

void MenuFixture::TapAt(engine::GameObject* go) {
    FingerDown(7, ScreenOfWidget(go));
    Step();
    // Lifting is only noted here; the Step after it delivers the end of the touch.
    FingerUp(7);
    Step();
}

}  // namespace zvtest
