// A whole game, headless: the main menu's Play, the tap to start, the vehicle steered into the
// traffic until it is destroyed, the result screen, and its continue back to "MainMenuScene".
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/game_object.h"
#include "engine/tween/tweener.h"
#include "engine/ui/label.h"
#include "entities/game_constants.h"
#include "entities/vehicle.h"
#include "framework/action_manager.h"
#include "framework/game_manager.h"
#include "profile/player_data.h"
#include "profile/player_schema.h"
#include "race/app_data.h"
#include "race/avatar.h"
#include "race/entity_manager.h"
#include "race/game.h"
#include "screens/menu/main_menu_script.h"
#include "screens/run/in_game_ui_controller.h"
#include "screens/run/level_up_bar.h"
#include "screens/run/update_score.h"
#include "screens/shell/hud_manager.h"
#include "support/menu_fixture.h"

namespace zvtest {
namespace {

class PlayToResult : public MenuFixture {
  protected:
    void TearDown() override {
        AppData::ResetForTests();
        MenuFixture::TearDown();
    }
    std::string Scene() const { return engine_->activeSceneName(); }
};

TEST_F(PlayToResult, AGameFromTheMenuThroughARunIntoTrafficToItsResultAndBackToTheMenu) {
    ASSERT_NO_FATAL_FAILURE(BootAndLoadMenu());
    StepUntilIdle();
    Wallet().SetFreeAmount(ResourceType::keys, 1);
    // Revive is locked on a fresh profile, so the revive offer ends the run at the first death.

    auto* menu = dynamic_cast<MainMenuScript*>(hud()->MainContainer);
    ASSERT_NE(menu, nullptr);
    TapAt(menu->PlayButton);
    for (int i = 0; i < 240 && Scene() != GameConstants::Scenes::GAME; ++i) Step();
    ASSERT_EQ(Scene(), GameConstants::Scenes::GAME);
    Step(2);
    ASSERT_NO_FATAL_FAILURE(TapToStart());

    // a finger above the firing line steers without shooting: the vehicle meets the cars
    engine::Vector2 finger = ScreenOf({0, 200});
    FingerDown(0, finger);
    InGameUIController* ui = InGameUIController::Instance();
    for (int i = 0; i < 60 * 90 && !ui->isOver; ++i) {
        if (const Entities::Vehicle* car = CarAhead()) {
            const float dx = car->transform().localPosition.x - avatar().transform().localPosition.x;
            finger.x += std::clamp(dx, -6.0f, 6.0f);
            FingerMove(0, finger);
        }
        Step();
    }
    ASSERT_TRUE(ui->isOver) << "the vehicle never died in the traffic";
    FingerUp(0);
    EXPECT_TRUE(ui->resultPanel->activeSelf());

    for (int i = 0; i < 60 * 8 && ui->openButtonTween->transform().localScale.x < 0.99f; ++i) Step();
    const AppData& results = *AppData::Instance();
    ASSERT_TRUE(results.proceedWithUI);
    ASSERT_FALSE(results.levelUp) << "this run was to stay below the next level";
    EXPECT_GT(results.lastGameScore, 0);
    EXPECT_EQ(ui->updateScore->scoreLabel->text(), std::to_string(results.lastGameScore));
    EXPECT_EQ(ui->updateScore->scoreTitleLabel->text(), "NEW HIGH SCORE");
    EXPECT_EQ(ui->levelUp->levelLabel->text(), "LEVEL 1");
    ASSERT_GE(ui->openButtonTween->transform().localScale.x, 0.99f) << "no continue button";

    const int64_t score = results.lastGameScore;  // the results go with the run's scene
    TapAt(ui->openButtonTween->gameObject());
    for (int i = 0; i < 120 && Scene() != GameConstants::Scenes::MAIN_MENU; ++i) Step();
    ASSERT_EQ(Scene(), GameConstants::Scenes::MAIN_MENU);
    Step(2);
    ASSERT_NE(hud(), nullptr);
    EXPECT_TRUE(hud()->started());
    queue = GameManager::TransactionManager();
    RunQueue();
    EXPECT_EQ(PlayerData::GetSavedLongValue(Vireo::MiscellaneousSchema::HighScore), score);
    EXPECT_EQ(PlayerData::CurrentPlayerXP(), score);
}

}  // namespace
}  // namespace zvtest
