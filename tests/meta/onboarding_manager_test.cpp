// First-run onboarding: the stored step, the walk-through's next step, the running flag, and the
// overlay's hold on the run.
#include "meta/onboarding_manager.h"

#include <gtest/gtest.h>

#include "config/chest_records.h"
#include "engine/game_object.h"
#include "engine/scene.h"
#include "engine/templates.h"
#include "engine/ui/label.h"
#include "framework/action_manager.h"
#include "framework/local_storage.h"
#include "framework/local_store_key.h"
#include "race/game.h"
#include "race/spawner.h"
#include "screens/menu/onboarding_script.h"
#include "support/profile_fixture.h"

namespace zvtest {
namespace {

// Each test gets an OnboardingManager that outlives scene loads. The tests drive it through Check,
// which decides the next step from the stored one, and Hide, which stores the step just finished.
// They then read the store, the running flags and the overlay to see what came of it.
class Onboarding : public ProfileFixture {
  protected:
    void SetUp() override {
        ProfileFixture::SetUp();
        // a run scene with nothing but an overlay, so the in-run steps can be shown
        engine::SceneRegistry::Register("GameScene", [] { AddOverlay(); });
        manager = engine::GameObject::Create("onboarding")->AddComponent<OnboardingManager>();
        engine::DontDestroyOnLoad(manager->gameObject());  // a boot manager lives across scenes
    }
    void TearDown() override {
        // One test creates a Game, so its state is reset after the base teardown and the next test
        // starts without it.
        ProfileFixture::TearDown();
        Game::ResetForTests();
    }
    // Wires the label and the arrows by hand. The arrows start inactive, so a later activeSelf
    // check shows that ShowStep switched them on. It is static because the scene registration
    // calls it from a lambda that captures nothing.
    static OnboardingScript* AddOverlay() {
        auto* go = engine::GameObject::Create("overlay");
        auto* overlay = go->AddComponent<OnboardingScript>();
        overlay->Message = engine::GameObject::Create("message", go)->AddComponent<engine::Label>();
        overlay->swipArrows = engine::GameObject::Create("arrows", go);
        overlay->swipArrows->SetActive(false);
        return overlay;
    }
    // Writes the raw text past the manager, so a test can store what the manager itself would not
    // write, such as "99".
    void Stored(const std::string& text) { Store().SetString(LocalStoreKey::OnboardStep, text); }
    std::string Stored() { return Store().GetStringOrDefault(LocalStoreKey::OnboardStep); }

    OnboardingManager* manager = nullptr;
};

TEST_F(Onboarding, StepsAreStoredByName) {
    // All sixteen values must survive a round trip both by name and by number, so a step stored as
    // digits still reads: "4" gives SwipeMove.
    for (int32_t i = 0; i <= 15; ++i) {
        const auto step = static_cast<OnboardStep>(i);
        EXPECT_EQ(OnboardStepFromString(ToString(step)), step) << i;
        EXPECT_EQ(OnboardStepFromString(std::to_string(i)), step) << i;
    }
    // The round trip alone would still pass if both conversions changed together, but names
    // already stored on a device would stop reading. This pins the spelling.
    EXPECT_EQ(std::string(ToString(OnboardStep::SwipeMove)), "SwipeMove");
    struct Case {
        std::string stored;
        OnboardStep read;
    };
    // Empty text, an unknown name and a number past 15 all read as None rather than fail.
    for (const Case& c : {Case{"", OnboardStep::None}, Case{"TapShoot", OnboardStep::TapShoot},
                          Case{"4", OnboardStep::SwipeMove}, Case{"Finished", OnboardStep::None},
                          Case{"99", OnboardStep::None}}) {
        Stored(c.stored);
        EXPECT_EQ(manager->GetLastStep(), c.read) << c.stored;
    }
}

TEST_F(Onboarding, MarkAsFinishedStoresTheLastStepSoAReloadDoesNotRestart) {
    manager->SetIsRunning(true);
    manager->MarkAsFinished();
    EXPECT_FALSE(manager->IsStepRunning());
    // Without this the next reads could be answered from memory and would not show that the step
    // was written out.
    LocalStorage::ResetForTests();  // as after a restart
    EXPECT_EQ(Store().GetString(LocalStoreKey::OnboardStep), "SwipeMove");
    EXPECT_EQ(manager->GetLastStep(), OnboardStep::SwipeMove);
}

TEST_F(Onboarding, AFreshInstallIsWelcomedWhereverItIs) {
    // The overlay has to exist before Check, since the step is shown on it and the fixture makes
    // none. The run scene is not loaded here, and Welcome appears all the same.
    OnboardingScript* overlay = AddOverlay();
    manager->Check();
    EXPECT_EQ(manager->CurrentStepRunning(), OnboardStep::Welcome);
    EXPECT_TRUE(manager->IsStepRunning());
    StepSeconds(1.6);  // typed out
    EXPECT_EQ(overlay->Message->text(), "Lets get you in a car and see what you can do");
    // the play button hides it: stored, flag cleared
    manager->Hide(OnboardStep::Welcome);
    EXPECT_EQ(Stored(), "Welcome");
    EXPECT_FALSE(manager->IsRunning());
}

TEST_F(Onboarding, TheInRunStepsLoadTheRunFirstThenFollowEachOther) {
    // With Welcome stored the next step belongs to the run. The first Check therefore only starts
    // loading GameScene, and a second one inside it shows TapShoot on the overlay which that scene
    // creates.
    Stored("Welcome");
    manager->Check();
    EXPECT_EQ(manager->CurrentStepRunning(), OnboardStep::None);  // outside the run: the run loads
    StepFrames(2);
    // Everything below depends on the loaded scene, so the test stops here if the load has not
    // finished.
    ASSERT_EQ(engine::SceneManager::ActiveSceneName(), "GameScene");
    manager->Check();
    EXPECT_EQ(manager->CurrentStepRunning(), OnboardStep::TapShoot);
    manager->Hide(OnboardStep::Welcome);  // not the current step: nothing happens
    EXPECT_EQ(Stored(), "Welcome");
    EXPECT_TRUE(manager->IsStepRunning());
    manager->Hide(OnboardStep::TapShoot);
    EXPECT_EQ(Stored(), "TapShoot");
    manager->Check();
    EXPECT_EQ(manager->CurrentStepRunning(), OnboardStep::SwipeMove);
    EXPECT_TRUE(log_->Contains("text_hold_your_finger"));
    manager->Hide(OnboardStep::SwipeMove);
    EXPECT_EQ(Stored(), "SwipeMove");
    // finished, or a step the walk-through does not use: nothing more is shown
    for (const char* stored : {"SwipeMove", "FirstLaunch", "Game_2_Done"}) {
        Stored(stored);
        // Cleared by hand so that a step left from the pass before cannot be mistaken for
        // something Check chose.
        manager->CurrentStep = OnboardStep::None;
        manager->Check();
        EXPECT_EQ(manager->CurrentStepRunning(), OnboardStep::None) << stored;
        EXPECT_FALSE(manager->IsStepRunning()) << stored;
    }
}

TEST_F(Onboarding, PendingChestRewardsReadAsRunningButNoStepIsOnScreen) {
    LoadShippedProfile();
    EXPECT_FALSE(manager->IsRunning());
    // The pending reward reaches the manager through this event. It turns IsRunning true while
    // IsStepRunning stays false, so the two queries are not interchangeable.
    ZVActionManager::PlayerDataEvents::UpdateChestRewardClaim.Invoke(
        "C1", Models::ChestRewardItem(CaseRewardType::Gem, "77", 3, ""));
    EXPECT_TRUE(manager->IsRunning());
    EXPECT_FALSE(manager->IsStepRunning());
}

TEST_F(Onboarding, TheOverlayHoldsTheRunBackUntilTheSwipeIsDone) {
    OnboardingScript* overlay = AddOverlay();
    // created without stepping, so neither starts a run of its own
    Game* game = engine::GameObject::Create("game")->AddComponent<Game>();
    GameSpawner* spawner = engine::GameObject::Create("spawner")->AddComponent<GameSpawner>();
    // Switches everything on before a step is shown, so that the "off" found afterwards is the
    // work of ShowStep.
    auto allOn = [&] {
        game->EnableDistanceCounter();
        game->EnableDurationCounter();
        spawner->EnableSpawn();
    };
    allOn();
    overlay->ShowStep(OnboardStep::TapShoot);
    // The "or" inside EXPECT_FALSE demands that all three are off, while the "and" at the end of
    // the test demands that all three are on.
    EXPECT_FALSE(game->distanceCounterEnabled || game->durationCounterEnabled || spawner->spawnEnabled);
    // Hiding TapShoot leaves the run held, because SwipeMove still follows. Only hiding SwipeMove
    // releases the counters and the spawner.
    overlay->Hide(OnboardStep::TapShoot);
    EXPECT_FALSE(game->distanceCounterEnabled || game->durationCounterEnabled || spawner->spawnEnabled);
    allOn();
    overlay->ShowStep(OnboardStep::SwipeMove);
    EXPECT_TRUE(overlay->swipArrows->activeSelf());
    EXPECT_FALSE(game->distanceCounterEnabled || game->durationCounterEnabled || spawner->spawnEnabled);
    overlay->Hide(OnboardStep::SwipeMove);
    EXPECT_FALSE(overlay->swipArrows->activeSelf());
    EXPECT_TRUE(game->distanceCounterEnabled && game->durationCounterEnabled && spawner->spawnEnabled);
}

}  // namespace
}  // namespace zvtest
