// The first run from a fresh install: the welcome on the menu, Play, a run that starts by itself
// with no traffic, hold to shoot, steer past both sides, then an ordinary run. Also resuming
// from a stored step, a reload after newer data, and a flag left by a tutorial.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "analytics/analytics_events.h"
#include "engine/application.h"
#include "engine/engine.h"
#include "engine/game_object.h"
#include "engine/scene.h"
#include "framework/game_manager.h"
#include "framework/local_storage.h"
#include "framework/local_store_key.h"
#include "meta/onboarding_manager.h"
#include "meta/tutorial_base.h"
#include "race/avatar.h"
#include "race/game.h"
#include "race/spawner.h"
#include "screens/menu/main_menu_script.h"
#include "screens/run/in_game_ui_controller.h"
#include "screens/shell/hud_manager.h"
#include "support/menu_fixture.h"

namespace zvtest {
namespace {

class FirstRun : public MenuFixture {
  protected:
    // The menu after a boot with this stored step (none: a fresh install).
    void LoadMenuAfterBoot(std::optional<OnboardStep> stored) {
        ASSERT_NO_FATAL_FAILURE(Boot(stored));
        engine::SceneManager::LoadScene("MainMenuScene");
        Step(2);
        ASSERT_NE(hud(), nullptr);
    }
    static MainMenuScript* menu() { return dynamic_cast<MainMenuScript*>(hud()->MainContainer); }
    static OnboardingManager& onboarding() { return *OnboardingManager::Instance(); }
    std::string Scene() const { return engine_->activeSceneName(); }
    std::string Stored() { return Store().GetStringOrDefault(LocalStoreKey::OnboardStep); }
    int Logged(const std::string& fragment) const {
        const auto& lines = log_->lines();
        return static_cast<int>(std::count_if(
            lines.begin(), lines.end(),
            [&](const engine::LogCapture::Line& l) { return l.text.find(fragment) != std::string::npos; }));
    }
    // Steps until the run scene has set its run up (the menu loads it after its cover).
    void WaitForRun() {
        for (int i = 0; i < 600 && !(Scene() == "GameScene" && Game::Instance() && Game::Instance()->avatar);
             ++i)
            Step();
        ASSERT_EQ(Scene(), "GameScene");
        ASSERT_NE(Game::Instance(), nullptr);
    }
    static bool PauseShown() {
        InGameUIController* hud = InGameUIController::Instance();
        return hud && hud->pauseButton && hud->pauseButton->activeInHierarchy();
    }
};

TEST_F(FirstRun, AFreshInstallIsWalkedFromTheWelcomeToAnOrdinaryRun) {
    ASSERT_NO_FATAL_FAILURE(LoadMenuAfterBoot(std::nullopt));
    StepUntilIdle();
    Step(5);
    EXPECT_EQ(onboarding().CurrentStepRunning(), OnboardStep::Welcome);
    EXPECT_TRUE(onboarding().IsStepRunning());
    const int32_t keys = Wallet().CurrentKeys();
    ASSERT_GT(keys, 0);

    // Play is tappable above the overlay: a real touch
    StepSeconds(0.2);
    TapAt(menu()->PlayButton);
    EXPECT_EQ(Stored(), "Welcome");
    EXPECT_EQ(Wallet().CurrentKeys(), keys - 1);
    ASSERT_NO_FATAL_FAILURE(WaitForRun());

    // the run starts by itself and holds traffic and counters back
    Step();
    EXPECT_TRUE(Game::Instance()->started);
    EXPECT_EQ(onboarding().CurrentStepRunning(), OnboardStep::TapShoot);
    EXPECT_FALSE(GameSpawner::Instance()->spawnEnabled);
    EXPECT_FALSE(Game::Instance()->distanceCounterEnabled);
    EXPECT_FALSE(Game::Instance()->durationCounterEnabled);
    EXPECT_FALSE(PauseShown());

    // holding a finger ends the first in-run step
    FingerDown(0, ScreenOf({0, -300}));
    for (int i = 0; i < 30 && onboarding().CurrentStepRunning() != OnboardStep::SwipeMove; ++i) Step();
    EXPECT_EQ(Stored(), "TapShoot");
    ASSERT_EQ(onboarding().CurrentStepRunning(), OnboardStep::SwipeMove);
    EXPECT_FALSE(GameSpawner::Instance()->spawnEnabled);

    // exactly +85 does not count; -90 marks only the left
    Avatar& car = avatar();
    const auto saved = car.input;
    const auto savedMove = car.collideMove;
    car.collideMove = {0, 0};
    car.input.inSmoothPos = car.input.inAnchorPos;
    car.input.myAnchorPos.x = 85.0f;
    car.UpdateLoc();
    EXPECT_FALSE(car.moveRight);
    car.input.myAnchorPos.x = -90.0f;
    car.UpdateLoc();
    EXPECT_TRUE(car.moveLeft);
    EXPECT_FALSE(car.moveRight);
    EXPECT_EQ(onboarding().CurrentStepRunning(), OnboardStep::SwipeMove);
    EXPECT_TRUE(onboarding().IsStepRunning());
    car.input = saved;
    car.collideMove = savedMove;

    // past +85: the walk-through is over and the run goes on as any run
    for (float x = 0; x <= 90 && onboarding().IsStepRunning(); x += 5) {
        FingerMove(0, ScreenOf({x / 1.33f, -300}));
        Step();
    }
    for (float x = 90; x >= -90 && onboarding().IsStepRunning(); x -= 5) {
        FingerMove(0, ScreenOf({x / 1.33f, -300}));
        Step();
    }
    EXPECT_FALSE(onboarding().IsStepRunning());
    EXPECT_EQ(Stored(), "SwipeMove");
    EXPECT_TRUE(GameSpawner::Instance()->spawnEnabled);
    EXPECT_TRUE(Game::Instance()->distanceCounterEnabled);
    EXPECT_TRUE(Game::Instance()->durationCounterEnabled);
    EXPECT_TRUE(PauseShown());
    for (const char* step : {"_ftue_01_game_loading", "_ftue_02_text_welcome", "_ftue_03_play_button_tapped",
                             "_ftue_04_text_hold_your_finger", "_ftue_05_game_1_start"})
        EXPECT_EQ(Logged(step), 1) << step;
    FingerUp(0);
}

TEST_F(FirstRun, AStoredWelcomeGoesStraightToTheRunWithoutAKey) {
    ASSERT_NO_FATAL_FAILURE(LoadMenuAfterBoot(OnboardStep::Welcome));
    const int32_t keys = Wallet().CurrentKeys();
    ASSERT_NO_FATAL_FAILURE(WaitForRun());
    EXPECT_EQ(onboarding().CurrentStepRunning(), OnboardStep::TapShoot);
    EXPECT_EQ(Wallet().CurrentKeys(), keys);
}

TEST_F(FirstRun, AStoredTapShootResumesWithTheSwipe) {
    ASSERT_NO_FATAL_FAILURE(LoadMenuAfterBoot(OnboardStep::TapShoot));
    ASSERT_NO_FATAL_FAILURE(WaitForRun());
    EXPECT_EQ(onboarding().CurrentStepRunning(), OnboardStep::SwipeMove);
    EXPECT_TRUE(onboarding().IsStepRunning());
    EXPECT_FALSE(GameSpawner::Instance()->spawnEnabled);
}

TEST_F(FirstRun, AReloadAfterNewerDataNeverResumesTheWalkThrough) {
    ASSERT_NO_FATAL_FAILURE(LoadMenuAfterBoot(std::nullopt));
    StepUntilIdle();
    Step(5);
    ASSERT_EQ(onboarding().CurrentStepRunning(), OnboardStep::Welcome);
    GameManager::Instance()->ReloadGame();
    EXPECT_EQ(Stored(), "SwipeMove");
    StepSeconds(3);
    EXPECT_EQ(Scene(), "MainMenuScene");
    EXPECT_FALSE(onboarding().IsStepRunning());
    EXPECT_EQ(Stored(), "SwipeMove");
}

// A tutorial still shown when Play takes the player to the run.
class LeftTutorial : public Tutorials::TutorialBase {
  public:
    void Open() { Opening(nullptr); }
};

TEST_F(FirstRun, ATutorialLeftByTheSceneChangeLeavesNoFlagBehind) {
    ASSERT_NO_FATAL_FAILURE(LoadMenuAfterBoot(OnboardStep::SwipeMove));
    StepUntilIdle();
    auto* tutorial = engine::GameObject::Create("Tutorial")->AddComponent<LeftTutorial>();
    tutorial->Open();
    ASSERT_TRUE(onboarding().IsStepRunning());
    ASSERT_NO_FATAL_FAILURE(LoadGameScene());
    EXPECT_FALSE(onboarding().IsStepRunning());
    Step(20);
    EXPECT_FALSE(Game::Instance()->started);  // an ordinary run waits for its tap
    ASSERT_NO_FATAL_FAILURE(TapToStart());
    EXPECT_TRUE(GameSpawner::Instance()->spawnEnabled);
    EXPECT_TRUE(Game::Instance()->distanceCounterEnabled);
}

// The headless first run's game store (its folder comes from ctest); skipped without it.
TEST(FirstRunStore, TheHeadlessWalkThroughEndsFinished) {
    const char* dir = std::getenv("ZV_FIRST_RUN_DIR");
    if (!dir || !*dir) GTEST_SKIP() << "ZV_FIRST_RUN_DIR not set";
    engine::Application::SetTemporaryCachePath(dir);
    LocalStorage::ResetForTests();
    EXPECT_EQ(LocalStorage::GetLocalStorage(AnalyticsEvents::APP_NAME).GetStringOrDefault("onboard-step"),
              "SwipeMove");
    LocalStorage::ResetForTests();
}

}  // namespace
}  // namespace zvtest
