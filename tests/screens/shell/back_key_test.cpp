// The back key: it presses the newest shown screen's closing button, declines an open dialog
// that can be declined and leaves one that cannot, waits while onboarding runs, and with nothing
// left to close asks whether to quit, in the menu only.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "config/chest_records.h"
#include "engine/application.h"
#include "engine/game_object.h"
#include "engine/input.h"
#include "engine/scene.h"
#include "engine/templates.h"
#include "engine/ui/button.h"
#include "engine/ui/click_listener.h"
#include "engine/ui/event_trigger.h"
#include "entities/game_constants.h"
#include "framework/action_manager.h"
#include "meta/onboarding_manager.h"
#include "screens/garage/drones_menu_script.h"
#include "screens/garage/pickups_shop_script.h"
#include "screens/menu/main_menu_script.h"
#include "screens/progress/leaderboard_ranking_script.h"
#include "screens/shell/alert_popup_script.h"
#include "screens/shell/back_key_manager.h"
#include "screens/shell/hud_manager.h"
#include "screens/shell/view_state.h"
#include "support/menu_fixture.h"

namespace zvtest {
namespace {

using engine::GameObject;

// Drives the back key through real engine frames on a booted menu. Tests call LoadMenu first, then
// either open something in the menu or register their own entry, press the key, and step long
// enough for dialogs and popups to settle before looking at the result.
class BackKey : public MenuFixture {
  protected:
    // Its ASSERT lines only return from this helper, not from the calling test, so callers wrap it
    // in ASSERT_NO_FATAL_FAILURE to stop when the menu did not come up.
    void LoadMenu() {
        ASSERT_NO_FATAL_FAILURE(BootAndLoadMenu());
        StepUntilIdle();
        StepSeconds(0.5);  // the menu's opening checks are done
        // A dialog left over from start-up would take the test's first press, so it fails here
        // instead. The title is read only on failure, when Dialog() is known to be set.
        ASSERT_FALSE(Dialog()) << Dialog()->title;
        ASSERT_NE(AndroidBackKeyManager::Instance(), nullptr);
    }
    // Key down and key up each get their own frame: the press is seen as a fresh one, and the next
    // call can press again. The second frame also lets the manager do the work it puts off in a
    // frame with a key press.
    void PressBack() {
        engine::Input::InjectKeyDown(engine::KeyCode::Escape);
        Step();
        engine::Input::InjectKeyUp(engine::KeyCode::Escape);
        Step();
    }
    // an object the test owns, registered as the top entry
    GameObject* Entry(const std::string& name) {
        // The new object carries no click component, so a test adds just the kinds it wants
        // pressed. It serves as both button and Parent, which is why the stack log prints its name
        // twice.
        GameObject* go = GameObject::Create(name);
        auto item = std::make_shared<AndroidBackKeyManager::BackKeyStackItem>();
        item->button = go;
        item->Parent = go;
        AndroidBackKeyManager::AddState(item);
        return go;
    }
    // False both for no dialog and for a dialog with another title, so a false result alone does
    // not prove the screen is clear.
    bool AsksToQuit() const {
        const auto shown = Dialog();
        return shown && shown->title == "Quit";
    }
};

TEST_F(BackKey, WithNothingOpenTheMenuAsksToQuit) {
    // Each answer gets its own restarted engine and device, so the quit request left by one answer
    // cannot reach the other. "No" must leave quitRequested() false and "Yes" must set it.
    for (const bool yes : {false, true}) {
        SCOPED_TRACE(yes ? "yes" : "no");
        Restart();
        device_ = InstallFakeDevice();
        ASSERT_NO_FATAL_FAILURE(LoadMenu());
        PressBack();
        StepSeconds(0.4);
        const auto shown = Dialog();
        ASSERT_TRUE(shown);
        EXPECT_EQ(shown->title, "Quit");
        EXPECT_EQ(shown->message, "Do you want to exit the game?");
        EXPECT_EQ(shown->ok, "Yes");
        EXPECT_EQ(shown->cancel, "No");
        ASSERT_TRUE(AnswerDialog(yes));
        EXPECT_EQ(engine::Application::quitRequested(), yes);
    }
}

TEST_F(BackKey, AnAlertIsClosedByItsOkAndTheNextPressReachesTheQuestion) {
    ASSERT_NO_FATAL_FAILURE(LoadMenu());
    hud()->ShowAlert("Note", "Something happened");
    StepSeconds(0.4);
    // The first press is used up by the alert. Only the second, with nothing left to close, may
    // bring up the question.
    PressBack();
    StepSeconds(0.5);
    EXPECT_FALSE(Dialog());
    PressBack();
    StepSeconds(0.4);
    EXPECT_TRUE(AsksToQuit());
}

TEST_F(BackKey, AnOpenDialogIsDeclinedWhenItCanBeAndLeftAsItIsWhenNot) {
    struct Case {
        const char* title;
        const char* ok;
        const char* cancel;  // "" for a dialog without Cancel
    };
    const Case cases[] = {
        {"Insufficient Keys", "Buy", "Cancel"},
        {"New Version Available", "Update", ""},
        {"Newer Data Found", "Ok", ""},
    };
    ASSERT_NO_FATAL_FAILURE(LoadMenu());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        // Records each call of the dialog's callback, so comparing with a one-element vector
        // checks the answer and also that it came exactly once.
        std::vector<bool> answers;
        hud()->ShowConfirmDialog(c.title, "text", c.ok, c.cancel,
                                 [&answers](bool ok) { answers.push_back(ok); });
        StepSeconds(0.4);
        PressBack();
        StepSeconds(0.5);
        // An empty string starts with the terminating zero, so this is false for the two dialogs
        // without Cancel. For "Insufficient Keys" the press must deliver a single false and close
        // the dialog.
        if (*c.cancel) {
            EXPECT_EQ(answers, std::vector<bool>{false});
            EXPECT_FALSE(Dialog());
        } else {
            EXPECT_TRUE(answers.empty());
            const auto shown = Dialog();
            ASSERT_TRUE(shown);
            EXPECT_EQ(shown->title, c.title) << "never rewritten into the quit question";
            EXPECT_EQ(shown->ok, c.ok);
            // Shows that the ignored press left the dialog answerable, and closes it so the next
            // case starts with none open.
            ASSERT_TRUE(AnswerDialog(true));
            EXPECT_EQ(answers, std::vector<bool>{true});
        }
        EXPECT_FALSE(engine::Application::quitRequested());
    }
}

TEST_F(BackKey, TheKeyWaitsWhileOnboardingRunsOrARewardIsUnclaimed) {
    ASSERT_NO_FATAL_FAILURE(LoadMenu());
    OnboardingManager::Instance()->SetIsRunning(true);
    PressBack();
    StepSeconds(0.4);
    EXPECT_FALSE(Dialog());
    // Cleared so that the second half depends on the reward event alone.
    OnboardingManager::Instance()->SetIsRunning(false);

    ZVActionManager::PlayerDataEvents::UpdateChestRewardClaim.Invoke(
        "C1", Models::ChestRewardItem(CaseRewardType::Gem, "77", 3, ""));
    // Without this check a missing dialog below would prove nothing: the event itself must have
    // put onboarding back into its running state.
    ASSERT_TRUE(OnboardingManager::Instance()->IsRunning());
    PressBack();
    StepSeconds(0.4);
    EXPECT_FALSE(Dialog());
}

TEST_F(BackKey, WithoutTheOnboardingManagerTheKeyAndTheStackLogWait) {
    ASSERT_NO_FATAL_FAILURE(LoadMenu());
    // The object is gone only after the following frame, hence the Step before Instance() is
    // expected to be null.
    engine::Destroy(OnboardingManager::Instance()->gameObject());
    Step();
    ASSERT_EQ(OnboardingManager::Instance(), nullptr);
    AndroidBackKeyManager::Instance()->logStack = true;
    // The press is written out instead of using PressBack, because the flag has to be read between
    // the two frames: still set after the key's frame, cleared after the one that follows.
    engine::Input::InjectKeyDown(engine::KeyCode::Escape);
    Step();
    EXPECT_TRUE(AndroidBackKeyManager::Instance()->logStack) << "skipped in the key's frame";
    engine::Input::InjectKeyUp(engine::KeyCode::Escape);
    Step();
    EXPECT_FALSE(AndroidBackKeyManager::Instance()->logStack) << "written in the next";
    StepSeconds(0.4);
    EXPECT_FALSE(Dialog());
}

TEST_F(BackKey, TheStackLogListsTheEntriesFromTheTopOnce) {
    ASSERT_NO_FATAL_FAILURE(LoadMenu());
    // Empties the stack of the menu's own entries so that the indexes are known: the entry added
    // last gets index 0, the one added before it index 1.
    AndroidBackKeyManager::ResetForTests();
    Entry("LowerClose");
    Entry("TopClose");
    AndroidBackKeyManager::Instance()->logStack = true;
    Step();
    EXPECT_FALSE(AndroidBackKeyManager::Instance()->logStack);
    EXPECT_TRUE(log_->Contains("index :: 0  NAME :: TopClose PARENT :: TopClose"));
    EXPECT_TRUE(log_->Contains("index :: 1  NAME :: LowerClose PARENT :: LowerClose"));
}

TEST_F(BackKey, TheTopEntryIsPressedByTheFirstClickKindThatHasAListener) {
    // Each kind has two flags: whether the component exists, and whether anything listens to it.
    // In "an empty listener falls through" the ClickListener exists with nothing added, so the
    // press goes on to the Button and the expected record is "button".
    struct Case {
        const char* name;
        bool listener, listenerFn, button, buttonFn, trigger, triggerFn;
        const char* pressed;  // "" for none
    };
    const Case cases[] = {
        {"listener first", true, true, true, true, true, true, "listener"},
        {"an empty listener falls through", true, false, true, true, true, true, "button"},
        {"button before trigger", false, false, true, true, true, true, "button"},
        {"an empty button falls through", false, false, true, false, true, true, "trigger"},
        {"trigger alone", false, false, false, false, true, true, "trigger"},
        {"no kind", false, false, false, false, false, false, ""},
        {"only empty kinds", true, false, true, false, true, false, ""},
    };
    ASSERT_NO_FATAL_FAILURE(LoadMenu());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Drops the entries of the menu and of the previous case, leaving the new one as the only
        // candidate and making the size check of 1 below exact.
        AndroidBackKeyManager::ResetForTests();
        GameObject* go = Entry(c.name);
        std::vector<std::string> pressed;
        if (c.listener) {
            auto* l = go->AddComponent<engine::ClickListener>();
            if (c.listenerFn)
                l->onClick.Add(
                    [&pressed, go](GameObject* who) { pressed.push_back(who == go ? "listener" : "?"); });
        }
        if (c.button) {
            auto* b = go->AddComponent<engine::Button>();
            if (c.buttonFn) {
                b->onClick.Add([&pressed] { pressed.push_back("button"); });
                // A second listener that must stay silent: the expected record is just "button",
                // so a press calls only the first listener added to a Button.
                b->onClick.Add([&pressed] { pressed.push_back("second"); });
            }
        }
        if (c.trigger) {
            auto* t = go->AddComponent<engine::EventTrigger>();
            if (c.triggerFn) t->onPress.Add([&pressed] { pressed.push_back("trigger"); });
        }
        PressBack();
        StepSeconds(0.4);
        const std::vector<std::string> want =
            *c.pressed ? std::vector<std::string>{c.pressed} : std::vector<std::string>{};
        EXPECT_EQ(pressed, want);
        EXPECT_EQ(AndroidBackKeyManager::BackKeyStack().size(), 1u) << "pressing never pops";
        // An entry with nothing to press still uses up the key: in the last two cases neither a
        // click nor the quit question follows.
        EXPECT_FALSE(AsksToQuit());
        // The listeners hold a reference to this round's vector, so the object is destroyed, and a
        // frame run, before the vector goes out of scope.
        engine::Destroy(go);
        Step();
    }
}

// Showing the popup registers its close button each time, so two openings leave two entries for
// the same button. The first press closes the popup through the upper one; the second finds both
// hidden, drops them and goes on to the quit question.
TEST_F(BackKey, APopupOpenedTwiceIsClosedOnceAndItsOlderEntryPrunedLater) {
    ASSERT_NO_FATAL_FAILURE(LoadMenu());
    GameObject* popup = GameObject::Create("SettingsPopup");
    GameObject* close = GameObject::Create("CloseButton");
    close->transform().SetParent(&popup->transform());
    int closes = 0;
    close->AddComponent<engine::Button>()->onClick.Add([&closes, popup] {
        ++closes;
        popup->SetActive(false);
    });
    UI::AddBackKey(close);
    popup->SetActive(false);
    // Counted while the popup is hidden, after AddBackKey, so the growth of 2 comes from the two
    // activations alone.
    const size_t before = AndroidBackKeyManager::BackKeyStack().size();
    popup->SetActive(true);
    popup->SetActive(false);
    popup->SetActive(true);
    EXPECT_EQ(AndroidBackKeyManager::BackKeyStack().size(), before + 2);

    PressBack();
    EXPECT_EQ(closes, 1);
    EXPECT_FALSE(popup->activeSelf());
    EXPECT_EQ(AndroidBackKeyManager::BackKeyStack().size(), before + 2) << "pruned at the next press";
    PressBack();
    StepSeconds(0.4);
    // A count of 2 here would mean the older entry had pressed the button of a popup already
    // closed.
    EXPECT_EQ(closes, 1);
    EXPECT_TRUE(AsksToQuit());
    // At most, not exactly, the earlier size: the same press may also drop other entries that are
    // no longer shown.
    EXPECT_LE(AndroidBackKeyManager::BackKeyStack().size(), before);
}

TEST_F(BackKey, TheTopBarBackStepsBackAView) {
    ASSERT_NO_FATAL_FAILURE(LoadMenu());
    Click(hud()->GemsButton);
    StepUntilIdle();
    // Makes sure the click really left the main menu; otherwise the check for MainMenu after the
    // press would pass without any step back.
    ASSERT_NE(hud()->CurrentViewState(), ViewState::MainMenu);
    PressBack();
    StepUntilIdle();
    EXPECT_EQ(hud()->CurrentViewState(), ViewState::MainMenu);
    StepSeconds(0.4);
    // The single press is spent on changing the view and must not also raise the quit question.
    EXPECT_FALSE(Dialog());
}

TEST_F(BackKey, TheMissionsAndDailyPopupsCloseByTheKey) {
    ASSERT_NO_FATAL_FAILURE(LoadMenu());
    SetLevel(30);
    MainMenuScript* menu = dynamic_cast<MainMenuScript*>(hud()->MainContainer);
    ASSERT_NE(menu, nullptr);
    // Pointers to members let one body test both popups, reading each from the menu object when it
    // is needed.
    for (GameObject* MainMenuScript::*popup :
         {&MainMenuScript::MissionsContainer, &MainMenuScript::DailyChallengeContainer}) {
        (menu->*popup)->SetActive(true);
        // Gives the popup time to open before the key arrives; the wait after the press does the
        // same for its closing.
        StepSeconds(0.6);
        PressBack();
        StepSeconds(0.6);
        EXPECT_FALSE((menu->*popup)->activeSelf()) << (menu->*popup)->name();
    }
    EXPECT_FALSE(Dialog());
}

TEST_F(BackKey, TheLeagueResultsAndTheDroneAndPickupInfoPopupsCloseByTheKey) {
    ASSERT_NO_FATAL_FAILURE(LoadMenu());
    MainMenuScript* menu = dynamic_cast<MainMenuScript*>(hud()->MainContainer);
    auto* drones = dynamic_cast<UI::DronesMenuScript*>(hud()->DronesContainer);
    auto* pickups = dynamic_cast<UI::PickupsShopScript*>(hud()->PickupsShopContainer);
    ASSERT_TRUE(menu && menu->rankingScript && drones && pickups);
    struct Case {
        ViewState view;
        GameObject* popup;
    };
    // Built only after the assertion above, since the initialisers read through all of those
    // pointers.
    const Case cases[] = {
        {ViewState::MainMenu, menu->rankingScript->gameObject()},
        {ViewState::DronesMenu, drones->InfoPopup},
        {ViewState::PickupsShop, pickups->PickupInfoPopup},
    };
    for (const Case& c : cases) {
        // The menu is already the current view in the first case, so a switch is made only for the
        // drones and pickups views.
        if (hud()->CurrentViewState() != c.view) {
            hud()->ShowView(c.view, false);
            StepUntilIdle();
        }
        ASSERT_EQ(hud()->CurrentViewState(), c.view);
        c.popup->SetActive(true);
        StepSeconds(0.6);
        PressBack();
        StepSeconds(0.6);
        EXPECT_FALSE(c.popup->activeSelf()) << c.popup->name();
        EXPECT_EQ(hud()->CurrentViewState(), c.view) << "the popup goes, not its view";
    }
    EXPECT_FALSE(Dialog());
}

TEST_F(BackKey, TheManagerAndItsStackOutliveTheMenuAndTheRunAsksNothing) {
    ASSERT_NO_FATAL_FAILURE(LoadMenu());
    AndroidBackKeyManager* manager = AndroidBackKeyManager::Instance();
    GameObject* kept = GameObject::Create("KeptClose");
    // Keeps the object alive across the scene change, so the stack holds a live entry when the run
    // starts.
    engine::DontDestroyOnLoad(kept);
    int presses = 0;
    kept->AddComponent<engine::Button>()->onClick.Add([&presses] { ++presses; });
    UI::AddBackKey(kept);
    ASSERT_NO_FATAL_FAILURE(LoadGameScene());
    EXPECT_EQ(AndroidBackKeyManager::Instance(), manager);
    ASSERT_FALSE(AndroidBackKeyManager::BackKeyStack().empty());
    PressBack();
    EXPECT_EQ(presses, 1) << "an entry of the earlier scene that is still shown";

    engine::Destroy(kept);
    Step();
    // With the kept object destroyed nothing is left to press. In the menu this would bring up the
    // quit question; in the run the press only clears the stack.
    PressBack();
    StepSeconds(0.4);
    EXPECT_EQ(presses, 1);
    EXPECT_TRUE(AndroidBackKeyManager::BackKeyStack().empty()) << "the dead entries were pruned";
    EXPECT_FALSE(engine::Application::quitRequested());
    EXPECT_EQ(engine_->activeSceneName(), GameConstants::Scenes::GAME);
}

// Every menu visit registers its screens' close buttons; the entries of a visit's destroyed
// objects go at the next registration, so the process-long stack does not grow visit by visit,
// while a live entry under them stays where it was.
TEST_F(BackKey, EntriesOfDestroyedObjectsLeaveTheStackAtTheNextRegistration) {
    ASSERT_NO_FATAL_FAILURE(LoadMenu());
    GameObject* kept = Entry("Kept");
    engine::DontDestroyOnLoad(kept);
    size_t afterFirstVisit = 0;
    // The size after the first round is the baseline. If a visit's dead entries stayed, three more
    // rounds would push the final size above it.
    for (int visit = 0; visit < 4; ++visit) {
        ASSERT_NO_FATAL_FAILURE(LoadGameScene());
        engine::SceneManager::LoadScene("MainMenuScene");
        Step(2);
        StepUntilIdle();
        // Registering is what removes the dead entries, so each round is measured just after it.
        // "Top" is itself destroyed by the next scene load and replaced by the next round's.
        Entry("Top");  // a registration after the visit
        if (visit == 0) afterFirstVisit = AndroidBackKeyManager::BackKeyStack().size();
    }
    EXPECT_EQ(AndroidBackKeyManager::BackKeyStack().size(), afterFirstVisit)
        << "each visit's entries replace the last visit's";
    const auto& stack = AndroidBackKeyManager::BackKeyStack();
    // Equal sizes alone would not show that the live entry survived, so it is looked for by its
    // Parent, which Entry sets to the object itself.
    EXPECT_TRUE(std::any_of(stack.begin(), stack.end(), [kept](const auto& e) { return e->Parent.get() == kept; }));
}

}  // namespace
}  // namespace zvtest
