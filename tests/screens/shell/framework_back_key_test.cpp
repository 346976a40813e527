// The framework's copy of the back key: the same stack and pruning as the game's manager, but a
// log line at each press, no onboarding wait, nothing asked when the stack is empty, every click
// kind of the pressed button and then its click tweens; its stack is its own.
#include "screens/shell/halvorn_back_key_manager.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/game_object.h"
#include "engine/input.h"
#include "engine/tween/tweener.h"
#include "engine/ui/button.h"
#include "engine/ui/click_listener.h"
#include "engine/ui/event_trigger.h"
#include "engine/ui/play_tween.h"
#include "screens/shell/back_key_manager.h"
#include "support/engine_fixture.h"

namespace zvtest {
namespace {

using engine::GameObject;
using Halvorn::UI::AndroidBackKeyManager;
using Halvorn::UI::BackKeyButtonHandler;

// The stack is static and outlives any one test, so both managers' stacks are emptied before the
// component under test is created.
class FrameworkBackKey : public EngineFixture {
  protected:
    void SetUp() override {
        EngineFixture::SetUp();
        AndroidBackKeyManager::ResetForTests();
        ::AndroidBackKeyManager::ResetForTests();
        manager = GameObject::Create("BackKey")->AddComponent<AndroidBackKeyManager>();
    }
    void TearDown() override {
        // The engine goes first, so whatever the screens do to the static stack while being
        // destroyed is wiped by the reset after it and cannot reach the next test.
        engine_.reset();
        AndroidBackKeyManager::ResetForTests();
        EngineFixture::TearDown();
    }
    // A press needs a frame of its own for the key down and another for the key up; without the
    // second pair the next call would not count as a new press.
    void PressBack() {
        engine::Input::InjectKeyDown(engine::KeyCode::Escape);
        StepFrames(1);
        engine::Input::InjectKeyUp(engine::KeyCode::Escape);
        StepFrames(1);
    }
    // A shown screen whose handler registers its close button, which counts its presses.
    GameObject* Screen(const std::string& name, int& presses) {
        GameObject* screen = GameObject::Create(name);
        // The screen stays inactive until closeButton is set, so the handler is first enabled with
        // a button to register. Adding it to an active screen would enable it too early.
        screen->SetActive(false);
        GameObject* close = GameObject::Create(name + "Close", screen);
        // The counter is held by reference, so the caller's variable must outlive every press of
        // this button.
        close->AddComponent<engine::Button>()->onClick.Add([&presses] { ++presses; });
        screen->AddComponent<BackKeyButtonHandler>()->closeButton = close;
        screen->SetActive(true);
        return screen;
    }
    int Logged(const std::string& text) const {
        int n = 0;
        // The comparison adds 1 for a line equal to the whole text; a line that merely contains it
        // does not count.
        for (const auto& line : log_->lines()) n += line.text == text;
        return n;
    }

    AndroidBackKeyManager* manager = nullptr;
};

TEST_F(FrameworkBackKey, TheKeyPressesTheNewestShownScreenAndPrunesTheHiddenOnTop) {
    int under = 0, top = 0;
    GameObject* below = Screen("Below", under);
    GameObject* above = Screen("Above", top);
    ASSERT_EQ(AndroidBackKeyManager::BackKeyStack().size(), 2u);
    EXPECT_TRUE(::AndroidBackKeyManager::BackKeyStack().empty()) << "the game's own stack is another";

    PressBack();
    EXPECT_EQ(Logged("Pressing espace"), 1);
    EXPECT_EQ(top, 1);
    EXPECT_EQ(under, 0);
    PressBack();  // still shown: pressed again, the entry stays
    EXPECT_EQ(top, 2);
    EXPECT_EQ(AndroidBackKeyManager::BackKeyStack().size(), 2u);

    above->SetActive(false);
    // Hiding a screen does not take its entry off; the key press does. It drops the hidden top
    // entry and goes on to the one below within the same press, so the stack goes from 2 to 1 and
    // the lower button is pressed.
    PressBack();
    EXPECT_EQ(top, 2);
    EXPECT_EQ(under, 1);
    ASSERT_EQ(AndroidBackKeyManager::BackKeyStack().size(), 1u);
    // shown again: a new entry on top
    above->SetActive(true);
    ASSERT_EQ(AndroidBackKeyManager::BackKeyStack().size(), 2u);
    PressBack();
    EXPECT_EQ(top, 3);

    // a dead entry under a live one stays until it reaches the top
    below->SetActive(false);
    // The upper screen is live and takes this press, so the hidden entry beneath it is never
    // looked at and the size stays 2.
    PressBack();
    EXPECT_EQ(AndroidBackKeyManager::BackKeyStack().size(), 2u);
    engine::Destroy(above);
    // The frame lets the destruction finish before the key comes, so the next press meets a
    // destroyed screen on top of a hidden one and must empty the stack without pressing either.
    StepFrames(1);
    PressBack();
    EXPECT_TRUE(AndroidBackKeyManager::BackKeyStack().empty());
    EXPECT_EQ(under, 1);
    // Six calls to PressBack give six lines, the last one included although it found nothing to
    // press: the log does not depend on a button being found.
    EXPECT_EQ(Logged("Pressing espace"), 6);
}

TEST_F(FrameworkBackKey, WithNothingLeftItDoesNothingAndNoOnboardingStopsIt) {
    PressBack();
    EXPECT_EQ(Logged("Pressing espace"), 1);
    EXPECT_EQ(log_->ErrorCount(), 0);
    // no onboarding manager exists: the game's manager would ignore the key, this one presses
    int presses = 0;
    Screen("Popup", presses);
    PressBack();
    EXPECT_EQ(presses, 1);
}

TEST_F(FrameworkBackKey, ThePressCallsTheListenerThenTheButtonOrTriggerThenPlaysTheClickTweens) {
    // The flags choose which components the object gets, and calls is the exact order expected. A
    // button and its having listeners are separate flags because a silent button must not hide the
    // trigger.
    struct Case {
        const char* name;
        bool listener, button, buttonListens, trigger;
        std::vector<std::string> calls;
    };
    // In the first case the object also has a trigger, yet only the button is expected after the
    // listener: a button with listeners shuts the trigger out.
    const Case cases[] = {
        {"listener and button", true, true, true, true, {"listener", "button"}},
        {"a button without listeners gives way to the trigger", false, true, false, true, {"trigger"}},
        {"trigger only", false, false, false, true, {"trigger"}},
        {"listener only", true, false, false, false, {"listener"}},
        {"none", false, false, false, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> calls;
        GameObject* go = GameObject::Create(c.name);
        if (c.listener) {
            auto* l = engine::ClickListener::Get(go);
            l->onClick.Add([&calls](GameObject*) { calls.push_back("listener"); });
            // The expected lists name only the first callback, so the exact comparison below fails
            // if this one runs as well.
            l->onClick.Add([&calls](GameObject*) { calls.push_back("second listener"); });
        }
        if (c.button) {
            auto* b = go->AddComponent<engine::Button>();
            if (c.buttonListens) b->onClick.Add([&calls] { calls.push_back("button"); });
        }
        if (c.trigger) go->AddComponent<engine::EventTrigger>()->onPress.Add([&calls] { calls.push_back("trigger"); });
        // its click tween plays forward; a press tween does not
        auto* scale = go->AddComponent<engine::TweenScale>();
        scale->to = {2, 2, 1};
        // Both tweens start disabled, so finding one enabled later means the press started it.
        scale->SetEnabled(false);
        // Neither target nor trigger is set here, so this relies on the defaults: the object's own
        // tweens, played on a click.
        go->AddComponent<engine::PlayTween>();
        GameObject* other = GameObject::Create("Other");
        auto* fade = other->AddComponent<engine::TweenAlpha>();
        fade->SetEnabled(false);
        auto* onPress = go->AddComponent<engine::PlayTween>();
        onPress->tweenTarget = other;
        onPress->trigger = engine::PlayTween::Trigger::OnPress;

        // Press is called directly, with no key, stack or log involved. The tween checks are the
        // same for every case, so the click tweens must play even when nothing was there to call.
        AndroidBackKeyManager::Press(go);
        EXPECT_EQ(calls, c.calls);
        EXPECT_TRUE(scale->enabled());
        EXPECT_TRUE(scale->playingForward());
        EXPECT_FALSE(fade->enabled());
        engine::Destroy(go);
        engine::Destroy(other);
        StepFrames(1);
    }
}

TEST_F(FrameworkBackKey, APlayTweenPlaysItsTargetsTweensOnItsTriggerAndItsChildrensWhenAsked) {
    GameObject* button = GameObject::Create("Button");
    GameObject* target = GameObject::Create("Target");
    GameObject* child = GameObject::Create("Child", target);
    auto* own = target->AddComponent<engine::TweenPosition>();
    auto* below = child->AddComponent<engine::TweenPosition>();
    own->SetEnabled(false);
    below->SetEnabled(false);
    auto* play = button->AddComponent<engine::PlayTween>();
    play->tweenTarget = target;
    EXPECT_EQ(button->layer, engine::UILayer);
    play->OnUIPress(true, {});
    EXPECT_FALSE(own->enabled()) << "a click tween waits for the click";
    play->OnUIClick();
    EXPECT_TRUE(own->enabled());
    EXPECT_FALSE(below->enabled());
    // Play is called directly and so passes by the trigger. False plays backwards, and the child's
    // tween, left alone by the click above, now runs too.
    play->includeChildren = true;
    play->Play(false);
    EXPECT_TRUE(below->enabled());
    EXPECT_FALSE(below->playingForward());
    play->trigger = engine::PlayTween::Trigger::OnRelease;
    // The tween is still enabled from the earlier plays and has to be switched off, or the checks
    // on press and release would prove nothing.
    own->SetEnabled(false);
    play->OnUIPress(true, {});
    EXPECT_FALSE(own->enabled());
    play->OnUIPress(false, {});
    EXPECT_TRUE(own->enabled());
}

}  // namespace
}  // namespace zvtest
