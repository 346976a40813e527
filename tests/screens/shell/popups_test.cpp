// The shared alert popup, the scale-in popup behaviour and the screen transition, on their own.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/game_object.h"
#include "engine/tween/tweener.h"
#include "engine/resources.h"
#include "engine/ui/atlas.h"
#include "engine/ui/button.h"
#include "engine/ui/label.h"
#include "engine/ui/sprite.h"
#include "engine/ui/ui_system.h"
#include "screens/shell/alert_popup_script.h"
#include "screens/shell/back_key_manager.h"
#include "screens/shell/menu_widgets.h"
#include "screens/shell/zv_popup.h"
#include "screens/shell/zv_screen_transition.h"
#include "support/ui_fixture.h"

namespace zvtest {
namespace {

using engine::GameObject;

// Builds one alert popup for each test and records what it reports: `answers` takes the confirm
// callbacks in the order they run, `closes` counts the calls of OnClosePopup. The tests press the
// buttons, move time with StepSeconds and read the window's x, so that the moment of an answer is
// checked apart from the slide that follows it.
class AlertPopup : public UIFixture {
  protected:
    void SetUp() override {
        UIFixture::SetUp();
        // The back key stack is static and outlives a test. It is emptied before the popup is
        // built and again in TearDown, else entries left by one test would be counted in the next.
        AndroidBackKeyManager::ResetForTests();
        alert = UI::BuildAlertPopup(root, 30);
        alert->OnClosePopup = [this] { ++closes; };
    }
    void TearDown() override {
        AndroidBackKeyManager::ResetForTests();
        UIFixture::TearDown();
    }
    // The returned callback holds its own copy of the name, since it may run long after the
    // argument is gone. Recorded as "q", a press on OK appends "q yes" and one on Cancel "q no".
    AlertPopupScript::ConfirmCallback Record(const std::string& name) {
        return [this, name](bool ok) { answers.push_back(name + (ok ? " yes" : " no")); };
    }
    // Clicks the object itself, with no screen position, so it reaches a button on a window that
    // still stands at -800 or is sliding out.
    void Press(GameObject* button) { engine::UISystem::Get().Click(button); }
    // Local x of the sliding part: -800 when just shown, 0 at rest, above 0 on its way out.
    float WindowX() const { return alert->Animation->transform().localPosition.x; }
    std::string OkText() const { return alert->OkButton->GetComponent<engine::Button>()->label()->text(); }
    bool Active() const { return alert->gameObject()->activeSelf(); }

    AlertPopupScript* alert = nullptr;
    std::vector<std::string> answers;
    int closes = 0;
};

TEST_F(AlertPopup, TheAnswerComesBeforeTheSlideOut) {
    // The alert's row expects no answers, because Show takes no callback; its close is still
    // counted like the others.
    struct Case {
        const char* name;
        bool confirm;  // a confirm dialog, else a one-button alert
        bool ok;       // the button pressed
        std::vector<std::string> answers;
    };
    const Case cases[] = {
        {"OK of a confirm dialog", true, true, {"q yes"}},
        {"Cancel of a confirm dialog", true, false, {"q no"}},
        {"OK of an alert", false, true, {}},
    };
    // One popup serves all the rows, so from the second pass on this also checks that a popup
    // which has fully hidden starts again at -800. The records belong to the fixture and have to
    // be cleared for each row.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        answers.clear();
        closes = 0;
        if (c.confirm)
            alert->ShowConfirmDialog("Title", "Question", "Yes", "No", Record("q"));
        else
            alert->Show("Title", "Note");
        EXPECT_EQ(alert->Title->text(), "Title");
        EXPECT_FLOAT_EQ(WindowX(), -800);  // slides in from the left
        StepSeconds(0.35);
        EXPECT_NEAR(WindowX(), 0, 1e-3);

        Press(c.ok ? alert->OkButton : alert->CancelButton);
        EXPECT_EQ(answers, c.answers);  // in the tap's frame
        EXPECT_FALSE(alert->isShowing());
        EXPECT_EQ(closes, 1);
        // The tap has already given the answer and the close. At 0.15 s the object must still be
        // active for the slide to be seen, at 0.35 s it is off, and that end may bring neither a
        // second close nor a second answer.
        StepSeconds(0.15);
        EXPECT_TRUE(Active());  // still sliding out to the right
        EXPECT_GT(WindowX(), 100);
        StepSeconds(0.2);
        EXPECT_FALSE(Active());
        EXPECT_EQ(closes, 1);
        EXPECT_EQ(answers, c.answers);
    }
}

TEST_F(AlertPopup, ASecondDialogReplacesTheFirstUnanswered) {
    // A is replaced before anyone answers it. Its callback is dropped without a yes or a no, and
    // the press further down reaches B alone.
    alert->ShowConfirmDialog("A", "first", "Yes", "No", Record("A"));
    alert->ShowConfirmDialog("B", "second", "Ok", "Back", Record("B"));
    EXPECT_EQ(alert->Title->text(), "B");
    StepSeconds(0.35);
    Press(alert->OkButton);
    EXPECT_EQ(answers, (std::vector<std::string>{"B yes"}));
    StepSeconds(0.4);

    // an alert after a two-button dialog: OK alone, centred, and no answer kept
    alert->ShowConfirmDialog("C", "third", "Buy", "Later", Record("C"));
    EXPECT_FLOAT_EQ(alert->OkButton->transform().localPosition.x, 120);
    EXPECT_FLOAT_EQ(alert->CancelButton->transform().localPosition.x, -120);
    // This alert arrives while C still waits. It has to undo the two-button layout and forget C's
    // callback, or the OK pressed below would record "C yes".
    alert->Show("D", "note");
    EXPECT_FALSE(alert->CancelButton->activeSelf());
    EXPECT_FLOAT_EQ(alert->OkButton->transform().localPosition.x, 0);
    EXPECT_EQ(OkText(), "OK");
    EXPECT_FALSE(alert->hasAnswer());
    Press(alert->OkButton);
    EXPECT_EQ(answers, (std::vector<std::string>{"B yes"}));
    StepSeconds(0.4);

    // no cancel text: OK alone, where the last dialog left it
    alert->ShowConfirmDialog("E", "two", "Yes", "No", Record("E"));
    // E puts OK at 120 with Cancel beside it. The empty cancel text of F hides Cancel but, unlike
    // Show, does not move OK back to 0.
    alert->ShowConfirmDialog("F", "one", "Update", "", Record("F"));
    EXPECT_FALSE(alert->CancelButton->activeSelf());
    EXPECT_FLOAT_EQ(alert->OkButton->transform().localPosition.x, 120);
    EXPECT_EQ(OkText(), "Update");
}

TEST_F(AlertPopup, OneAnswerPerDialogAndADialogOpenedWhileClosingStays) {
    alert->ShowConfirmDialog("A", "buy?", "Yes", "No", Record("A"));
    // Pressed with no step after the opening, so an answer does not wait for the slide-in. It ends
    // the dialog, and the two presses after it, OK again and then Cancel, add nothing.
    Press(alert->OkButton);
    Press(alert->OkButton);  // a double tap on the sliding window
    Press(alert->CancelButton);
    EXPECT_EQ(answers, (std::vector<std::string>{"A yes"}));

    // shown during the slide-out: the old hide does not shut it
    StepSeconds(0.1);
    alert->ShowConfirmDialog("B", "sure?", "Yes", "No", Record("B"));
    EXPECT_TRUE(alert->isShowing());
    // A's slide-out would have switched the popup off within 0.35 s of its tap, so 0.5 s is long
    // enough for a hide left running to show, as a closed popup or a window away from 0.
    StepSeconds(0.5);
    EXPECT_TRUE(alert->isShowing());
    EXPECT_NEAR(WindowX(), 0, 1e-3);
    Press(alert->CancelButton);
    EXPECT_EQ(answers, (std::vector<std::string>{"A yes", "B no"}));
    StepSeconds(0.4);

    // opened from inside an answer: it stays for its own answer
    alert->ShowConfirmDialog("C", "first", "Yes", "No", [this](bool) {
        answers.push_back("C");
        // D opens while the press on C is still being handled. Whatever that press does to close C
        // must not close D as well, and C's callback must not be taken for D's.
        alert->ShowConfirmDialog("D", "then", "Yes", "No", Record("D"));
    });
    Press(alert->OkButton);
    StepSeconds(0.5);
    ASSERT_TRUE(alert->isShowing());
    EXPECT_EQ(alert->Title->text(), "D");
    Press(alert->OkButton);
    EXPECT_EQ(answers, (std::vector<std::string>{"A yes", "B no", "C", "D yes"}));
}

TEST_F(AlertPopup, OnlyAlertsRegisterOkWithTheBackKey) {
    // Counts the entries that are alive and hold this popup's OK button. An entry that is on the
    // stack but no longer alive does not count.
    auto liveOk = [this] {
        int live = 0;
        for (const auto& item : AndroidBackKeyManager::BackKeyStack())
            if (item->IsAlive() && item->button.get() == alert->OkButton) ++live;
        return live;
    };
    alert->Show("A", "note");
    EXPECT_EQ(liveOk(), 1);
    // a confirm dialog in the still-open popup: the back key must not confirm it
    const size_t entries = AndroidBackKeyManager::BackKeyStack().size();
    // The empty cancel text leaves OK alone, just as in an alert, so a lone OK button is not what
    // decides the registration. The live count falls from 1 to 0 while the stack keeps its length:
    // the dialog adds no entry.
    alert->ShowConfirmDialog("Update", "now?", "Update", "", Record("u"));
    EXPECT_EQ(liveOk(), 0);
    EXPECT_EQ(AndroidBackKeyManager::BackKeyStack().size(), entries);
    // and from a closed popup
    Press(alert->OkButton);
    StepSeconds(0.4);
    alert->ShowConfirmDialog("Update", "now?", "Update", "", Record("u"));
    EXPECT_EQ(liveOk(), 0);
    EXPECT_EQ(AndroidBackKeyManager::BackKeyStack().size(), entries);
}

using Popup = UIFixture;

TEST_F(Popup, HideCallsBackOnceWhenTheScaleReachesZero) {
    GameObject* go = MakeWidget("Settings", root, 200, 200, 1, {0, 0}, false);
    // Switched off before the component is added, so that the SetActive(true) after it is the
    // popup's first opening. That opening sets the scale to 0 at once, before any step.
    go->SetActive(false);
    auto* popup = go->AddComponent<ZVPopup>();
    go->SetActive(true);
    EXPECT_FLOAT_EQ(go->transform().localScale.x, 0);
    StepSeconds(0.55);
    EXPECT_FLOAT_EQ(go->transform().localScale.x, 1);

    int closed = 0;
    popup->HidePopup([&] { ++closed; });
    StepSeconds(0.2);
    // The new hide starts its time afresh: 0.45 s after it, which is 0.65 s after the first,
    // nothing has closed, and at 0.55 s the count is 1. Had the first kept running, it would have
    // closed before the earlier check.
    popup->HidePopup([&] { ++closed; });  // a second hide replaces the first
    StepSeconds(0.45);
    EXPECT_EQ(closed, 0);
    StepSeconds(0.1);
    EXPECT_EQ(closed, 1);
    EXPECT_FLOAT_EQ(go->transform().localScale.x, 0);
    StepSeconds(1);
    EXPECT_EQ(closed, 1);

    // reopened during its hide: no close, and it grows back to full size
    popup->ShowPopup();
    StepSeconds(0.55);
    popup->HidePopup([&] { ++closed; });
    StepSeconds(0.2);
    // Switched off and on 0.2 s into a hide. That hide would have raised the count to 2 by 0.55 s,
    // so a count still at 1 after 0.6 s shows that its callback was dropped with it.
    go->SetActive(false);
    go->SetActive(true);
    StepSeconds(0.6);
    EXPECT_EQ(closed, 1);
    EXPECT_FLOAT_EQ(go->transform().localScale.x, 1);
}

// Puts a transition together by hand: a cover that scales between 0 and 700, a blocker that stops
// taps, and a button in the middle of the screen to tap at. The tests log the transition's
// callbacks in `calls` and watch the blocker around them.
class ScreenTransition : public UIFixture {
  protected:
    void SetUp() override {
        UIFixture::SetUp();
        GameObject* go = engine::GameObject::Create("Covers", root);
        transition = go->AddComponent<ZVScreenTransition>();
        transition->transitionObject = MakeWidget("Cover", go, 2, 2, 1, {0, 0}, false);
        // The idle state: the cover at the component's own StartScale and the blocker off. Both
        // fields are set by hand after AddComponent, so they have to be in place before the first
        // transition.
        transition->transitionObject->transform().localScale = transition->StartScale;
        transition->blockCollider = UI::MakeBlocker(go, "Blocker", 50);
        transition->blockCollider->SetActive(false);
        button = MakeWidget("Button", root, 200, 100, 5, {0, 0});
        button->AddComponent<engine::Button>()->onClick.Add([this] { ++clicks; });
    }
    float CoverScale() const { return transition->transitionObject->transform().localScale.x; }
    bool Blocked() const { return transition->blockCollider->activeSelf(); }

    ZVScreenTransition* transition = nullptr;
    GameObject* button = nullptr;
    int clicks = 0;
    std::vector<std::string> calls;
};

TEST_F(ScreenTransition, FillsShrinksAndBlocksInputMeanwhile) {
    // Each callback notes the state at the moment it runs: the first the cover's scale, which
    // std::to_string prints with six decimals, the second whether the blocker is still up.
    transition->TransitionToScreen([this] { calls.push_back("filled " + std::to_string(CoverScale())); },
                                   [this] { calls.push_back(Blocked() ? "done, blocked" : "done"); });
    EXPECT_TRUE(Blocked());
    Tap(ScreenOf({0, 0}));  // under the blocker: nothing is clicked
    EXPECT_EQ(clicks, 0);
    // The fill callback falls between 0.2 and 0.3 s and the end callback by 0.55 s. The blocker
    // goes down after the end callback, so taps are still held back while that callback works.
    StepSeconds(0.2);
    EXPECT_TRUE(calls.empty());
    StepSeconds(0.1);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0], "filled 700.000000");
    StepSeconds(0.25);
    EXPECT_EQ(calls, (std::vector<std::string>{"filled 700.000000", "done, blocked"}));
    EXPECT_FALSE(Blocked());
    EXPECT_FLOAT_EQ(CoverScale(), 0);
    Tap(ScreenOf({0, 0}));
    EXPECT_EQ(clicks, 1);

    // covering before a scene load: it stays, and the blocker is left alone
    calls.clear();
    transition->JustFillScreen([this] { calls.push_back("filled"); });
    // Longer than the 0.55 s of a whole transition, so a shrink after the fill would have shown by
    // now.
    StepSeconds(0.6);
    EXPECT_EQ(calls, (std::vector<std::string>{"filled"}));
    EXPECT_FLOAT_EQ(CoverScale(), 700);
    EXPECT_FALSE(Blocked());
}

TEST_F(ScreenTransition, TheBlockerStaysUntilTheLastTransitionEnds) {
    transition->TransitionToScreen(nullptr, nullptr);
    StepSeconds(0.3);
    transition->TransitionToScreen(nullptr, nullptr);  // started while the first shrinks
    // Now 0.55 s after the first start, when a lone transition is over; 0.3 s later the second is
    // 0.55 s old and over too. If the first simply switched the blocker off at its end, the check
    // between would fail.
    StepSeconds(0.25);
    EXPECT_TRUE(Blocked());  // the first has ended; the second still runs
    StepSeconds(0.3);
    EXPECT_FALSE(Blocked());
}

TEST_F(ScreenTransition, TwoInOneFrameRunTheLatestFillOnce) {
    transition->TransitionToScreen([this] { calls.push_back("first"); }, nullptr);
    // Takes the first one's place before a frame has passed, so "first" is never called. The
    // blocker must still come down at the end, although two transitions asked for it.
    transition->TransitionToScreen([this] { calls.push_back("second"); }, [this] { calls.push_back("done"); });
    StepSeconds(0.3);
    EXPECT_EQ(calls, (std::vector<std::string>{"second"}));
    StepSeconds(0.5);
    EXPECT_EQ(calls, (std::vector<std::string>{"second", "done"}));
    EXPECT_FALSE(Blocked());
}

// ---- label ink on buttons

// Buttons drawn from a two-sprite atlas of a light and a dark paint: their labels take the ink
// that reads on the paint, follow a tint, and leave a label on a badge of its own alone.
class ButtonInk : public UIFixture {
  protected:
    // The png holds plain text, since the loader ignores its path and returns a texture made in
    // memory: 2 by 1 pixels of four bytes each, the first for the Light sprite and the second for
    // the Dark one.
    void SetUp() override {
        UIFixture::SetUp();
        const std::string dir = ::testing::TempDir() + "/button_ink";
        std::filesystem::create_directories(dir + "/Atlases");
        std::ofstream(dir + "/Atlases/Ink.png") << "decoded by the test's loader";
        engine::Resources::SetRoot(dir);
        engine::Resources::ClearCache();
        engine::Resources::SetTextureLoader([](const std::string&) {
            auto t = std::make_shared<engine::Texture>();
            t->width = 2;
            t->height = 1;
            t->rgba = {0xf5, 0xc5, 0x42, 0xff, 0x2b, 0x31, 0x50, 0xff};  // the coins' gold, the panels' navy
            return t;
        });
        engine::Atlas::Register(
            engine::Atlas::Parse("UI", "texture Atlases/Ink 2 1\nsprite Light 0 0 1 1\nsprite Dark 1 0 1 1\n"));
    }
    // The atlas registry, the loader and the cache are shared by the whole process. Left in place,
    // they would hand this atlas and its two pixels to later tests.
    void TearDown() override {
        engine::Atlas::ClearRegistry();
        engine::Resources::SetTextureLoader(nullptr);
        engine::Resources::ClearCache();
        UIFixture::TearDown();
    }
    static engine::Label* LabelOf(GameObject* button) {
        return button->FindChild("Label")->GetComponent<engine::Label>();
    }
    static constexpr engine::Color kDarkInk{0x1c / 255.0f, 0x1d / 255.0f, 0x26 / 255.0f, 1};
};

TEST_F(ButtonInk, ALabelTakesTheInkThatReadsOnItsButton) {
    GameObject* light = UI::MakeButton(root, "Light", "Light", {}, 1, 200, 80, "PLAY");
    GameObject* dark = UI::MakeButton(root, "Dark", "Dark", {}, 1, 200, 80, "SHOP");
    EXPECT_EQ(LabelOf(light)->color, kDarkInk);
    EXPECT_EQ(LabelOf(dark)->color, engine::Color::white());
    EXPECT_TRUE(LabelOf(light)->shrinkToFit);
    EXPECT_LT(LabelOf(light)->width(), 200 - 20) << "the label keeps clear of the art's rim";

    // a price added on the button and a count on a badge of its own
    engine::Label* price = UI::LabelOn(UI::Child(UI::Child(light, "Cost"), "Amount"), 2, 24, "250");
    GameObject* badge = UI::Child(light, "Badge");
    // With a sprite of its own, the badge and not the button is the paint behind the count. The
    // count is made red, which is neither ink, so that any recolouring would show.
    UI::SpriteOn(badge, "Dark", 3, 30, 30);
    engine::Label* count = UI::LabelOn(UI::Child(badge, "Count"), 4, 18, "3");
    count->color = {1, 0, 0, 1};
    // The price was added after MakeButton had chosen the ink, so the match has to run again to
    // reach it. It sits two levels down, with no sprite between it and the button.
    UI::MatchInk(light);
    EXPECT_EQ(price->color, kDarkInk);
    EXPECT_EQ(count->color, engine::Color(1, 0, 0, 1)) << "on its badge, not on the button";

    // tinted dark, the light button's texts turn white
    light->GetComponent<engine::Sprite>()->color = {0.25f, 0.25f, 0.3f, 1};
    // The ink is chosen anew on each call, here from dark back to white. A tint that multiplies
    // the paint (245, 197, 66) leaves about (61, 49, 20).
    UI::MatchInk(light);
    EXPECT_EQ(LabelOf(light)->color, engine::Color::white());
    EXPECT_EQ(price->color, engine::Color::white());
}

TEST_F(ButtonInk, WithoutItsPixelsAButtonKeepsWhiteInk) {
    // Both steps are needed: the loader goes so that no pixels can be decoded, and the cache so
    // that a texture loaded earlier cannot answer instead.
    engine::Resources::SetTextureLoader(nullptr);
    engine::Resources::ClearCache();
    GameObject* light = UI::MakeButton(root, "Light", "Light", {}, 1, 200, 80, "PLAY");
    EXPECT_EQ(LabelOf(light)->color, engine::Color::white());
    // A sprite name that is not in the atlas still gives a button with its label, in the same
    // white.
    GameObject* missing = UI::MakeButton(root, "Missing", "NoSuchSprite", {}, 1, 200, 80, "OK");
    EXPECT_EQ(LabelOf(missing)->color, engine::Color::white());
}

}  // namespace
}  // namespace zvtest
