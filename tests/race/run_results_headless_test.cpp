// A whole run to its results, headless: booted through "SplashScene", "GameScene" loaded, a tap to
// start, a finger held for a few seconds, the run declared over, and the experience award carried
// by the transaction queue into the saved profile.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "config/data_manager.h"
#include "engine/ui/label.h"
#include "framework/action_manager.h"
#include "framework/game_manager.h"
#include "profile/player_data.h"
#include "profile/player_schema.h"
#include "race/app_data.h"
#include "race/game.h"
#include "screens/run/in_game_ui_controller.h"
#include "support/run_fixture.h"

namespace zvtest {
namespace {

class RunResults : public RunFixture {
  protected:
    void TearDown() override {
        AppData::ResetForTests();
        RunFixture::TearDown();
    }
};

TEST_F(RunResults, ARunEndedByGameOverStoresItsResultsAndTheAwardReachesTheSavedProfile) {
    ASSERT_NO_FATAL_FAILURE(BootAndLoad());
    queue = GameManager::TransactionManager();
    ASSERT_NE(queue, nullptr);
    ASSERT_EQ(PlayerData::CurrentPlayerLevel(), 1);
    const int64_t xpBefore = PlayerData::CurrentPlayerXP();
    ASSERT_NO_FATAL_FAILURE(TapToStart());

    FingerDown(0, ScreenOf({0, -250}));
    Step(240);
    FingerUp(0);
    Step();
    ASSERT_GT(game().distanceScore, 0);
    // the HUD shows the holder's target lines while the run goes on
    const InGameUIController* hud = InGameUIController::Instance();
    ASSERT_NE(hud->targetNameLabel, nullptr);
    EXPECT_EQ(hud->targetNameLabel->text(), "1. YOU");
    EXPECT_EQ(hud->targetScoreLabel->text(), "High Score!");

    // quitting from the pause menu declares the run over
    const int64_t distance = game().distanceScore;
    const int64_t kill = game().killScore;
    const int64_t seconds = static_cast<int64_t>(std::floor(game().duration));
    ZVActionManager::Game::GameOver.Invoke();
    const AppData& results = *AppData::Instance();
    EXPECT_FALSE(results.proceedWithUI);
    EXPECT_EQ(results.lastGameDistance, distance);
    EXPECT_EQ(results.lastGameKill, kill);
    EXPECT_EQ(results.lastGameTime, seconds);
    EXPECT_EQ(results.lastGameBonus, (distance + kill) / 100);  // 1 % at level 1
    EXPECT_EQ(results.lastGameScore, distance + kill + results.lastGameBonus);

    ForgetSave();
    RunQueue();
    EXPECT_TRUE(results.proceedWithUI);
    const int64_t need = DataManager::Instance()->playerLevelConfig->GetExpRequired(2) - xpBefore;
    const int64_t award = std::min(results.lastGameScore, need);
    EXPECT_EQ(results.addedXP, results.lastGameScore > need ? need : 0);
    const bool levelled = award >= need;
    EXPECT_EQ(results.levelUp, levelled);
    ASSERT_TRUE(Saved()) << "the award's transaction saves the profile";
    const platform::JsonDict saved = SavedProfile();
    EXPECT_EQ(saved[Vireo::NewPlayerSchema::Level], levelled ? 2 : 1);
    EXPECT_EQ(saved[Vireo::NewPlayerSchema::XP], levelled ? 0 : xpBefore + award);
}

}  // namespace
}  // namespace zvtest
