// The onboarding overlay: the welcome dims the menu, switches its other buttons off a tenth of a
// second later and pulses Play; its typewriter waits only on visible characters; a scene change
// never leaves its running flag behind.
#include "screens/menu/onboarding_script.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "engine/engine.h"
#include "engine/game_object.h"
#include "engine/physics.h"
#include "engine/tween/tween.h"
#include "engine/ui/click_listener.h"
#include "engine/ui/label.h"
#include "engine/ui/panel.h"
#include "engine/ui/sprite.h"
#include "framework/action_manager.h"
#include "framework/local_store_key.h"
#include "meta/onboarding_manager.h"
#include "screens/menu/main_menu_script.h"
#include "screens/shell/hud_manager.h"
#include "support/menu_fixture.h"

namespace zvtest {
namespace {

class OnboardingOverlay : public MenuFixture {
  protected:
    void LoadMenu() {
        ASSERT_NO_FATAL_FAILURE(BootAndLoadMenu());
        StepUntilIdle();
        overlay = engine_->FindObjectOfType<OnboardingScript>();
        ASSERT_NE(overlay, nullptr);
        menu = dynamic_cast<MainMenuScript*>(hud()->MainContainer);
        ASSERT_NE(menu, nullptr);
        onboarding = OnboardingManager::Instance();
    }
    int Logged(const std::string& fragment) const {
        const auto& lines = log_->lines();
        return static_cast<int>(std::count_if(
            lines.begin(), lines.end(),
            [&](const engine::LogCapture::Line& l) { return l.text.find(fragment) != std::string::npos; }));
    }
    static bool Enabled(engine::GameObject* button) {
        return button->GetComponent<engine::Collider>()->enabled();
    }
    static const std::string& SpriteOf(engine::GameObject* button) {
        return button->GetComponent<engine::Sprite>()->spriteName;
    }
    void ShowWelcome() {
        onboarding->CurrentStep = OnboardStep::Welcome;
        overlay->ShowStep(OnboardStep::Welcome);
    }
    // Frames until the overlay has typed its message.
    int TypingFrames(const std::string& msg) {
        overlay->Type(msg);
        int frames = 0;
        while (overlay->MessageAnimatorRunning && frames < 600) {
            Step();
            ++frames;
        }
        return frames;
    }

    OnboardingScript* overlay = nullptr;
    MainMenuScript* menu = nullptr;
    OnboardingManager* onboarding = nullptr;
};

TEST_F(OnboardingOverlay, TheWelcomeDimsTheMenuAndPulsesPlay) {
    ASSERT_NO_FATAL_FAILURE(LoadMenu());
    SetLevel(1);
    ShowWelcome();
    EXPECT_EQ(overlay->Title->text(), "HEY! WELCOME TO ZELVANA");
    EXPECT_FLOAT_EQ(overlay->OnboardingPanel->alpha, 1);
    EXPECT_EQ(overlay->OnboardingPanel->depth, 22);
    EXPECT_EQ(overlay->ButtonContainer->depth, 23);
    EXPECT_TRUE(onboarding->IsStepRunning());
    EXPECT_TRUE(engine::Tweens::IsTweening(menu->PlayButton));
    EXPECT_EQ(Logged("_ftue_02_text_welcome"), 1);
    // the tap that showed it may still be in flight: the menu goes off a tenth of a second later
    EXPECT_TRUE(Enabled(menu->UpgradesButton));
    StepSeconds(0.05);
    EXPECT_TRUE(Enabled(menu->UpgradesButton));
    StepSeconds(0.1);
    for (engine::GameObject* b :
         {menu->UpgradesButton, menu->DronesButton, menu->SettingsButton, hud()->GemsButton})
        EXPECT_FALSE(Enabled(b)) << b->name();
    EXPECT_TRUE(Enabled(menu->PlayButton));
    EXPECT_EQ(SpriteOf(menu->UpgradesButton), "Button_Upgrades_Disabled");
    EXPECT_EQ(SpriteOf(menu->PlayButton), "Button_Play");
    StepSeconds(1.6);
    EXPECT_EQ(overlay->Message->text(), "Lets get you in a car and see what you can do");
}

TEST_F(OnboardingOverlay, PlayLogsItsTapOnceAndHidingTheWelcomeGivesTheMenuBack) {
    ASSERT_NO_FATAL_FAILURE(LoadMenu());
    SetLevel(1);
    auto* listener = engine::ClickListener::Get(menu->PlayButton);
    const size_t before = listener->onClick.size();
    ShowWelcome();
    ShowWelcome();  // two listeners: the first tap logs once and both go
    EXPECT_EQ(listener->onClick.size(), before + 2);
    StepSeconds(0.2);
    Click(menu->PlayButton);
    EXPECT_EQ(Logged("_ftue_03_play_button_tapped"), 1);
    EXPECT_EQ(listener->onClick.size(), before);
    // the menu hid the welcome: stored, panel gone, Play back in its place, flag cleared
    EXPECT_EQ(Store().GetStringOrDefault(LocalStoreKey::OnboardStep), "Welcome");
    EXPECT_FLOAT_EQ(overlay->OnboardingPanel->alpha, 0);
    EXPECT_EQ(overlay->ButtonContainer->depth, 1);
    EXPECT_FALSE(onboarding->IsStepRunning());
    EXPECT_FALSE(Enabled(menu->UpgradesButton));
    StepSeconds(0.15);
    EXPECT_TRUE(Enabled(menu->UpgradesButton));
    EXPECT_EQ(SpriteOf(menu->UpgradesButton), "Button_Upgrades");
    EXPECT_EQ(SpriteOf(menu->DronesButton), "Button_Drones_Disabled");  // still locked at level 1
    EXPECT_TRUE(engine::Tweens::IsTweening(menu->PlayButton));          // the run starts soon
}

TEST_F(OnboardingOverlay, OnlyVisibleCharactersAreTyped) {
    ASSERT_NO_FATAL_FAILURE(LoadMenu());
    struct Case {
        std::string msg;
        int frames;  // a wait shorter than a frame lasts one frame
    };
    const Case cases[] = {
        {OnboardingScript::kTapShootText, 40},                                     // about 0.65 s
        {"Right drone slot unlocked! Lets equip another drone!!!!!!!!!!!!!", 64},  // no markup: about 1 s
        {"Swipe [F6C844" + std::string(60, '!'), 6},  // an unclosed "[" types nothing after it
        {"", 0},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(TypingFrames(c.msg), c.frames, 1) << c.msg;
        EXPECT_EQ(overlay->Message->text(), c.msg);
    }
}

TEST_F(OnboardingOverlay, AStepDuringTypingKeepsTheEarlierMessage) {
    ASSERT_NO_FATAL_FAILURE(LoadMenu());
    overlay->ShowStep(OnboardStep::TapShoot);
    StepSeconds(0.3);
    overlay->Hide(OnboardStep::TapShoot);
    overlay->ShowStep(OnboardStep::SwipeMove);
    StepSeconds(1.0);
    EXPECT_EQ(overlay->Message->text(), OnboardingScript::kTapShootText);
}

TEST_F(OnboardingOverlay, GoingWithItsSceneClearsTheSlotAndTheFlagOfAShownStep) {
    ASSERT_NO_FATAL_FAILURE(LoadMenu());
    ShowWelcome();
    ZVActionManager::Onboarding::GotoNextStep.Add(this, "t", [] {});
    overlay->gameObject()->SetActive(false);
    EXPECT_FALSE(static_cast<bool>(ZVActionManager::Onboarding::GotoNextStep));
    EXPECT_FALSE(onboarding->IsStepRunning());

    // hidden steps leave the flag to whoever holds it
    overlay->gameObject()->SetActive(true);
    onboarding->SetIsRunning(true);
    overlay->gameObject()->SetActive(false);
    EXPECT_TRUE(onboarding->IsStepRunning());
}

}  // namespace
}  // namespace zvtest
