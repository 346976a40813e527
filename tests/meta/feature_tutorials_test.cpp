// The menu's feature tutorials: who starts at a check, each one's steps from the first text to
// its closing, what survives leaving the menu, and the tap target.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "analytics/analytics_events.h"
#include "engine/engine.h"
#include "engine/game_object.h"
#include "engine/physics.h"
#include "engine/scene.h"
#include "engine/tween/tween.h"
#include "engine/ui/label.h"
#include "engine/ui/panel.h"
#include "engine/ui/sprite.h"
#include "framework/action_manager.h"
#include "meta/bounty_on_boarding.h"
#include "meta/daily_challenge_on_boarding.h"
#include "meta/league_on_boarding.h"
#include "meta/missions_on_boarding.h"
#include "meta/new_car_on_boarding.h"
#include "meta/onboarding_manager.h"
#include "meta/trigger_next_step_event.h"
#include "profile/player_data.h"
#include "profile/player_schema.h"
#include "screens/garage/upgrades_menu_script.h"
#include "screens/menu/check_if_unlocked.h"
#include "screens/menu/main_menu_script.h"
#include "screens/shell/hud_manager.h"
#include "support/menu_fixture.h"

namespace zvtest {
namespace {

using namespace Tutorials;
using Keys = Vireo::MiscellaneousSchema;
// Returns the one global slot by reference, so a test can read it as a bool, count its handlers or
// empty it by assigning nullptr. A copy would not show what the tutorials put in or take out
// later.
auto& Slot() {
    return ZVActionManager::Onboarding::GotoNextStep;
}

// Shared steps and probes for the tests below. A test opens the menu in a known state with
// OpenMenu, raises the start check with Recheck, then finds the tutorial component and drives it
// with Tap and Click. What it did is read from outside: the panel's alpha, the manager's running
// flag, the slot, the saved flags and the logged event names.
class FeatureTutorials : public MenuFixture {
  protected:
    // The menu at a level with every other tutorial's condition off: the drone tutorials seen, no
    // gold for the upgrade tutorial, and the given flags already written.
    void OpenMenu(int32_t level, const std::vector<std::string>& flagsSet = {}) {
        // A fatal assertion inside a helper returns from that helper alone. The wrapper makes the
        // caller stop too, so nothing below runs on a menu that did not load. The tests wrap
        // OpenMenu for the same reason.
        ASSERT_NO_FATAL_FAILURE(BootAndLoadMenu());
        StepUntilIdle();
        SetLevel(level);
        SetWallet(0, 0);
        // Copied because the two drone keys are appended. The same list then drives both the
        // writes and the wait, so no key can be written without being waited for.
        std::vector<std::string> keys = flagsSet;
        keys.insert(keys.end(), {Keys::LeftDroneTutorial, Keys::RightDroneTutorial});
        for (const auto& key : keys) PlayerData::SaveData(key, true, true);
        // the writes are queued, one a frame
        const auto written = [&keys] {
            // Reads the profile afresh at each call and turns true once all the keys have landed,
            // not just the last one.
            return std::all_of(keys.begin(), keys.end(),
                               [](const auto& k) { return PlayerData::GetSavedBoolValue(k); });
        };
        // Ends as soon as the flags read true. The longest list passed here is two flags plus the
        // two drone keys, four writes at one a frame, so 30 frames leave plenty of room, and a
        // write that never lands fails the assertion below instead of looping forever.
        for (int i = 0; i < 30 && !written(); ++i) Step();
        ASSERT_TRUE(written());
    }
    // A message is typed in about a second; each character's wait lasts at least a frame.
    void TypeOut() { StepSeconds(2.5); }
    // Raises the check by hand and gives it one frame. Setting a level or a flag is only the
    // precondition; the tests see a tutorial appear after this call, so it must come after those
    // changes.
    void Recheck() {
        ZVActionManager::PlayerDataEvents::RecheckOnboarding.Invoke();
        Step();
    }
    template <class T>
    T* Find() const {
        // Searches the scene on each call. After a LoadScene a pointer found earlier belongs to
        // the old scene, so the tests that reload the menu search again.
        return engine_->FindObjectOfType<T>();
    }
    // Null when the main container is not a MainMenuScript. The callers dereference it unchecked,
    // so it is meant for use after OpenMenu has succeeded.
    static MainMenuScript* menu() { return dynamic_cast<MainMenuScript*>(hud()->MainContainer); }
    // Full alpha is what counts as shown, so a panel part way through a fade does not. A null
    // tutorial also reads as not shown, so where a test expects false, a missing component would
    // pass unless it is ruled out separately.
    static bool Shown(const TutorialBase* t) { return t && t->mainPanel->alpha == 1; }
    // The flag is shared by all the tutorials, so it tells that one is running but not which one;
    // the tests pair it with Shown.
    static bool FlagUp() { return OnboardingManager::Instance()->IsStepRunning(); }
    // The names are held in a local first, so that begin and end come from the same container even
    // if the getter returns a new list at each call.
    static bool Logged(const std::string& name) {
        const auto names = AnalyticsEvents::Instance()->FTUEEvents();
        return std::find(names.begin(), names.end(), name) != names.end();
    }
    static bool ColliderOn(engine::GameObject* go) {
        return go->GetComponent<engine::BoxCollider>()->enabled();
    }
    // The art carries the locked or unlocked look, so the name of the first sprite tells which one
    // the button has now. at(0) throws on an empty sprite list rather than reading past it.
    static std::string DronesArt() {
        return menu()->DronesButton->GetComponent<Utils::CheckIfUnlocked>()->sprites.at(0)->spriteName;
    }
    // The trigger's full-screen hit area.
    static void Tap(TriggerNextStepEvent* trigger) { Click(trigger->gameObject()->FindChild("Hit")); }
    // Counts a tween of whatever kind on the object, so it proves the pulse only for buttons that
    // have no other animation at that moment.
    static bool Pulsing(engine::GameObject* go) { return engine::Tweens::IsTweening(go); }
    // The arrow that points at the one button a step waits for.
    static bool Pointed(engine::GameObject* go) {
        // The child may be missing, so it is tested before use. Being active in the hierarchy
        // matters more than its own switch, since an arrow under a hidden parent points at
        // nothing, and without a sprite there is nothing to see.
        const engine::GameObject* hint = go->FindChild("TapHint");
        return hint && hint->activeInHierarchy() && hint->GetComponent<engine::Sprite>();
    }
};

// ---- start checks

struct StartCase {
    const char* tutorial;
    int32_t level;
    // Saved before the check, on top of the two drone flags that OpenMenu adds to every case.
    std::vector<std::string> flags;
    // Whether the test raises the running flag itself before the check, as if another tutorial
    // held it.
    bool running;
    bool shown;
};
// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// StartCase. Without it a failing case would be printed as raw bytes.
void PrintTo(const StartCase& c, std::ostream* os) {
    *os << c.tutorial << " at " << c.level;
}

// WithParamInterface adds the parameter to a fixture that already derives from testing::Test;
// TestWithParam would bring in a second Test base.
class FeatureTutorialStart : public FeatureTutorials, public ::testing::WithParamInterface<StartCase> {};

// Each case sets level, flags and running state, raises one check and compares the panel with the
// expected result. The level conditions differ in kind: bounty and league start from a level
// upwards, daily and missions at exactly one level, and the car when the level has a car that was
// not seen yet.
TEST_P(FeatureTutorialStart, StartsAtItsLevelWhileItsFlagIsUnsetAndNothingRuns) {
    const StartCase& c = GetParam();
    ASSERT_NO_FATAL_FAILURE(OpenMenu(c.level, c.flags));
    // Raised before the check, so a tutorial whose level and flag both fit must still hold back.
    if (c.running) OnboardingManager::Instance()->SetIsRunning(true);
    Recheck();
    // Made a std::string so that the comparisons below look at the characters; two const char*
    // would be compared by address.
    const std::string name = c.tutorial;
    // Stays null for a name that none of the lines below knows, so a mistyped row stops at the
    // assertion instead of passing as "not shown".
    TutorialBase* t = nullptr;
    if (name == "bounty") t = Find<BountyOnBoarding>();
    if (name == "league") t = Find<LeagueOnBoarding>();
    if (name == "daily") t = Find<DailyChallengeOnBoarding>();
    if (name == "missions") t = Find<MissionsOnBoarding>();
    if (name == "car") t = Find<NewCarOnBoarding>();
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(Shown(t), c.shown);
    // In a running case the test raised the flag itself, so its value would say nothing about the
    // tutorial. In the others it must follow the panel both ways: up when shown, down when nothing
    // started.
    if (!c.running) {
        EXPECT_EQ(FlagUp(), c.shown);
    }
}

// The rows sit on both sides of each condition. The league rows carry the bounty flag because
// bounty is due from level 12 and would take the check first, and the car row at level 4 carries
// the daily flag because daily is due at exactly that level and would raise the running flag.
INSTANTIATE_TEST_SUITE_P(
    Levels, FeatureTutorialStart,
    ::testing::Values(StartCase{"bounty", 10, {}, false, false}, StartCase{"bounty", 12, {}, false, true},
                      StartCase{"bounty", 14, {}, false, true},  // at least
                      StartCase{"bounty", 12, {Keys::BountyTutorial}, false, false},
                      StartCase{"bounty", 12, {}, true, false},
                      StartCase{"league", 14, {Keys::BountyTutorial}, false, false},
                      StartCase{"league", 15, {Keys::BountyTutorial}, false, true},
                      StartCase{"league", 16, {Keys::BountyTutorial}, false, true},
                      StartCase{"league", 15, {Keys::BountyTutorial, Keys::LeagueTutorial}, false, false},
                      StartCase{"daily", 3, {}, false, false}, StartCase{"daily", 4, {}, false, true},
                      StartCase{"daily", 6, {}, false, false},  // exactly: a player past it never sees it
                      StartCase{"daily", 4, {Keys::DailyChallengeTutorial}, false, false},
                      StartCase{"daily", 4, {}, true, false}, StartCase{"missions", 2, {}, false, true},
                      StartCase{"missions", 3, {}, false, false},
                      StartCase{"missions", 2, {Keys::MissionTutorial}, false, false},
                      StartCase{"car", 5, {}, false, true},
                      StartCase{
                          "car", 4, {Keys::DailyChallengeTutorial}, false, false},  // no car at that level
                      StartCase{"car", 5, {}, true, false}),
    [](const auto& info) {
        const StartCase& c = info.param;
        // GoogleTest wants unique names made of letters, digits and underscores. The index keeps
        // them apart where the rest is equal: league at 15 with one flag and with two both give
        // "league_15_flagged", and become "league_15_flagged_6" and "league_15_flagged_8".
        return std::string(c.tutorial) + "_" + std::to_string(c.level) + (c.flags.empty() ? "" : "_flagged") +
               (c.running ? "_running" : "") + "_" + std::to_string(info.index);
    });

TEST_F(FeatureTutorials, ASeenCarHasNoTutorial) {
    ASSERT_NO_FATAL_FAILURE(OpenMenu(5));
    // Marked before the check. Level 5 with the car unseen starts the tutorial in the table above,
    // so the seen mark is the one thing that differs here.
    PlayerData::SeenUnlockedVehicle("V2");
    Recheck();
    EXPECT_FALSE(Shown(Find<NewCarOnBoarding>()));
    EXPECT_FALSE(FlagUp());
}

TEST_F(FeatureTutorials, TwoDueAtOneCheckStartOneAfterTheOther) {
    // Level 15 with neither flag written satisfies both conditions at once, bounty from 12 and
    // league from 15.
    ASSERT_NO_FATAL_FAILURE(OpenMenu(15));
    Recheck();
    auto* bounty = Find<BountyOnBoarding>();
    auto* league = Find<LeagueOnBoarding>();
    EXPECT_TRUE(Shown(bounty));
    EXPECT_FALSE(Shown(league));
    Tap(bounty->nextStep);
    // The button's handler is put in the slot a moment after the tap, so a click right away would
    // find the slot empty and bounty would not end.
    StepSeconds(0.2);
    Click(menu()->LeaderboardsButton);
    Step();
    EXPECT_FALSE(Shown(bounty));
    EXPECT_FALSE(Shown(league)) << "only a later check starts the other";
    // Bounty has saved its flag and released the running flag by now, so this second check finds
    // league as the one still due.
    Recheck();
    EXPECT_TRUE(Shown(league));
    EXPECT_EQ(league->title->text(), "LEADERBOARD UNLOCKED!");
}

// ---- steps

TEST_F(FeatureTutorials, BountyWalksFromTheTapAnywhereToTheLeaderboardsButton) {
    ASSERT_NO_FATAL_FAILURE(OpenMenu(12));
    Recheck();
    auto* bounty = Find<BountyOnBoarding>();
    engine::GameObject* button = menu()->LeaderboardsButton;
    ASSERT_TRUE(Shown(bounty));
    // One more frame for the queued write of the flag, which the tutorial issues as it starts.
    Step();
    EXPECT_TRUE(PlayerData::GetSavedBoolValue(Keys::BountyTutorial)) << "written as it starts";
    EXPECT_EQ(bounty->currentState, LeaderboardTutorial::CURRENT_STATE::START);
    EXPECT_EQ(bounty->title->text(), "BOUNTY UNLOCKED!");
    EXPECT_EQ(bounty->mainPanel->depth, 22);
    // The buttons' container sits one above the panel at 22, which lifts the buttons over the
    // shade. It has to drop back to 1 at the end, checked below.
    EXPECT_EQ(bounty->buttonsContainer->depth, 23);
    EXPECT_TRUE(bounty->nextStep->triggerNext);
    EXPECT_TRUE(bounty->nextStep->gameObject()->activeSelf());
    EXPECT_TRUE(Slot());
    EXPECT_TRUE(Logged("text_bounty_unlocked_1"));
    TypeOut();
    EXPECT_EQ(bounty->message->text(), "You can now hunt other racers to earn gem bounties");
    // While the first text waits for a tap anywhere, neither button may take that tap, not even
    // the one the tutorial leads to.
    EXPECT_FALSE(ColliderOn(button));
    EXPECT_FALSE(ColliderOn(menu()->PlayButton));
    EXPECT_FALSE(Pointed(button)) << "the first text waits for a tap anywhere";

    Tap(bounty->nextStep);
    // Read without stepping a frame: the state changes inside the tap itself, while the next
    // handler follows later.
    EXPECT_EQ(bounty->currentState, LeaderboardTutorial::CURRENT_STATE::START2);
    EXPECT_FALSE(bounty->nextStep->gameObject()->activeSelf());
    EXPECT_FALSE(Slot()) << "the trigger empties the slot after its step";
    StepSeconds(0.2);
    // Exactly one handler. None would leave the tutorial stuck, since the button is the only way
    // on, and two would run the closing step twice.
    EXPECT_EQ(Slot().Count(), 1u) << "the leaderboards button's handler comes after the trigger's emptying";
    EXPECT_TRUE(ColliderOn(button));
    EXPECT_FALSE(ColliderOn(menu()->PlayButton));
    EXPECT_TRUE(Pulsing(button));
    EXPECT_TRUE(Pointed(button)) << "the only tap the second text takes is on the leaderboards button";
    EXPECT_TRUE(Logged("text_bounty_unlocked_2"));
    TypeOut();
    EXPECT_EQ(bounty->message->text(), "Destroy racer cars and collect their pictures to claim bounties!");
    // The button is ready and the text typed out, but the screen event belongs to the click and
    // must not be logged ahead of it.
    EXPECT_FALSE(Logged("bounty_screen"));

    // One click does two things: it runs the handler that closes the tutorial, and it opens the
    // leaderboards as it would without a tutorial.
    Click(button);
    Step();
    EXPECT_EQ(bounty->currentState, LeaderboardTutorial::CURRENT_STATE::SCREEN);
    EXPECT_FALSE(Shown(bounty));
    EXPECT_FALSE(FlagUp());
    EXPECT_FALSE(Slot());
    EXPECT_FALSE(Pulsing(button));
    EXPECT_FALSE(Pointed(button));
    // Stopping a pulse half way could leave the button enlarged, so its scale has to be put back
    // as well.
    EXPECT_FLOAT_EQ(button->transform().localScale.x, 1.0f);
    EXPECT_EQ(bounty->buttonsContainer->depth, 1);
    EXPECT_TRUE(Logged("bounty_screen"));
    // Lets the change of view finish before the view state and the restored colliders are read.
    StepUntilIdle();
    EXPECT_EQ(hud()->CurrentViewState(), ViewState::Leaderboards);
    EXPECT_TRUE(ColliderOn(menu()->PlayButton));
    EXPECT_EQ(DronesArt(), "Button_Drones") << "back to the level's look";
}

TEST_F(FeatureTutorials, TheOtherButtonsStayGreyedUnderATutorialAndShowTheirLevelAfter) {
    ASSERT_NO_FATAL_FAILURE(OpenMenu(12));  // drones and achievements unlocked, bounty is the tutorial's
    // Judges by the suffix of the first sprite's name, so the same test works for buttons with
    // different art.
    const auto greyed = [](engine::GameObject* button) {
        const std::string& art = button->GetComponent<Utils::CheckIfUnlocked>()->sprites.at(0)->spriteName;
        return art.ends_with(Utils::CheckIfUnlocked::kDisabledSuffix);
    };
    engine::GameObject* others[] = {menu()->DronesButton, menu()->AchievementsButton, menu()->PlayButton};
    Recheck();
    auto* bounty = Find<BountyOnBoarding>();
    ASSERT_TRUE(Shown(bounty));
    StepSeconds(1.2);  // past the menu view's re-enable under the shade
    for (engine::GameObject* b : others) EXPECT_TRUE(greyed(b)) << b->name();
    Tap(bounty->nextStep);
    // The second step frees the leaderboards button, so the wait is repeated to show that the
    // others do not regain their colours along with it.
    StepSeconds(1.2);
    for (engine::GameObject* b : others) EXPECT_TRUE(greyed(b)) << b->name();
    EXPECT_FALSE(greyed(menu()->LeaderboardsButton)) << "the one it leads to";

    Click(menu()->LeaderboardsButton);
    StepUntilIdle();
    // Going back returns to the same menu without a scene load, so the buttons must have let go of
    // the grey by themselves.
    Click(hud()->BackButton);
    StepUntilIdle();
    ASSERT_EQ(hud()->CurrentViewState(), ViewState::MainMenu);
    for (engine::GameObject* b : others) EXPECT_FALSE(greyed(b)) << b->name();
    SetLevel(1);  // the held grey is gone: a re-enable shows the level again
    menu()->gameObject()->SetActive(false);
    menu()->gameObject()->SetActive(true);
    EXPECT_TRUE(greyed(menu()->DronesButton));
    EXPECT_FALSE(greyed(menu()->PlayButton));
}

TEST_F(FeatureTutorials, LeagueCountsOnlyTheLeaderboardsTapAfterItsEnd) {
    // The bounty flag is set because bounty would otherwise be due at level 15 too and run first.
    ASSERT_NO_FATAL_FAILURE(OpenMenu(15, {Keys::BountyTutorial}));
    Recheck();
    auto* league = Find<LeagueOnBoarding>();
    ASSERT_TRUE(Shown(league));
    Step();
    EXPECT_TRUE(PlayerData::GetSavedBoolValue(Keys::LeagueTutorial));
    EXPECT_TRUE(Logged("text_league_unlocked_1"));
    Tap(league->nextStep);
    // Covers both waits at once: the moment until the button's handler is in the slot, and the
    // typing of the second text.
    TypeOut();
    EXPECT_EQ(league->message->text(),
              "Earn rewards based on your ranking each week! The top players will be promoted!");
    EXPECT_TRUE(Logged("text_league_unlocked_2"));
    // This click ends the tutorial and is not counted. The next one logs the screen event, unlike
    // bounty, which logs its own with the closing click.
    Click(menu()->LeaderboardsButton);
    Step();
    EXPECT_FALSE(Shown(league));
    EXPECT_FALSE(Logged("league_screen"));
    Click(menu()->LeaderboardsButton);
    EXPECT_TRUE(Logged("league_screen"));
}

struct ScreenCase {
    const char* name;
    int32_t level;
    // A pointer to member, because the table is built before a menu exists. The test binds it to
    // the live menu with menu()->*c.button.
    engine::GameObject* MainMenuScript::*button;
    const char* flag;
    const char* title;
    const char* first;
    const char* second;
    std::vector<std::string> steps;  // first text, second text, the next tap after the end
};
void PrintTo(const ScreenCase& c, std::ostream* os) {
    *os << c.name;
}

class FeatureScreenWalk : public FeatureTutorials, public ::testing::WithParamInterface<ScreenCase> {};

// These tutorials differ from bounty in two ways: the first text already waits for the feature's
// own button, and the flag is saved at the end instead of the start. The path is START, a click to
// SCREEN, then a tap anywhere to END.
TEST_P(FeatureScreenWalk, OpensTheFeatureThenEndsWithATapAndWritesItsFlag) {
    const ScreenCase& c = GetParam();
    ASSERT_NO_FATAL_FAILURE(OpenMenu(c.level));
    Recheck();
    // The two results are pointers to sibling classes with no common type for the conditional
    // operator, so one is cast to the base and the other converts to it.
    FeatureScreenTutorial* t = std::string(c.name) == "daily"
                                   ? static_cast<FeatureScreenTutorial*>(Find<DailyChallengeOnBoarding>())
                                   : Find<MissionsOnBoarding>();
    engine::GameObject* button = menu()->*c.button;
    ASSERT_TRUE(Shown(t));
    EXPECT_EQ(t->title->text(), c.title);
    EXPECT_EQ(t->buttonsContainer->depth, 23);
    EXPECT_TRUE(Slot());
    EXPECT_TRUE(Pulsing(button));
    EXPECT_TRUE(Pointed(button));
    EXPECT_TRUE(Logged(c.steps[0]));
    TypeOut();
    EXPECT_EQ(t->message->text(), c.first);
    {
        // grown with its button's pulse the arrow would reach over the next row: it keeps its size
        const engine::GameObject* hint = button->FindChild("TapHint");
        ASSERT_NE(hint, nullptr);
        // Makes the next check mean something: with the button at rest the ratio would be 1 even
        // for an arrow that grows along.
        ASSERT_GT(button->transform().localScale.y, 1.05f) << "the button is pulsing";
        // Dividing by the scale of the button's parent removes what the canvas adds but leaves the
        // pulse in. With the button at 1.1, an arrow that simply followed would give 1.1; it has
        // to shrink by the same factor to stay at 1. abs accepts an arrow flipped by a negative
        // scale.
        EXPECT_NEAR(std::abs(hint->transform().lossyScale().y / button->transform().parent()->lossyScale().y), 1.0f,
                    0.01f);
    }

    Click(button);  // the feature opens under the tutorial
    EXPECT_EQ(t->currentState, FeatureScreenTutorial::CURRENT_STATE::SCREEN);
    EXPECT_EQ(t->buttonsContainer->depth, 1);
    // The same kind of trigger as in bounty, but armed for the last step instead of the first.
    EXPECT_TRUE(t->triggerNext->triggerNext);
    EXPECT_TRUE(Logged(c.steps[1]));
    TypeOut();
    EXPECT_EQ(t->title->text(), c.title);
    EXPECT_EQ(t->message->text(), c.second);
    EXPECT_FALSE(PlayerData::GetSavedBoolValue(c.flag)) << "written only at the end";

    // The tap runs the closing step, and the frame after it lets the queued flag write land.
    Tap(t->triggerNext);
    Step();
    EXPECT_EQ(t->currentState, FeatureScreenTutorial::CURRENT_STATE::END);
    EXPECT_FALSE(Shown(t));
    EXPECT_FALSE(FlagUp());
    EXPECT_FALSE(Slot());
    EXPECT_FALSE(Pulsing(button));
    EXPECT_TRUE(PlayerData::GetSavedBoolValue(c.flag));
    EXPECT_FALSE(Logged(c.steps[2]));
    // The third event waits for the next use of the button after the tutorial has ended, so it is
    // absent just before this click and present just after.
    Click(button);
    EXPECT_TRUE(Logged(c.steps[2]));
}

INSTANTIATE_TEST_SUITE_P(
    Features, FeatureScreenWalk,
    ::testing::Values(ScreenCase{"daily",
                                 4,
                                 &MainMenuScript::DailyChallengeButton,
                                 Keys::DailyChallengeTutorial,
                                 "DAILY CHALLENGE",
                                 "Good job! Daily Challenges are unlocked!",
                                 "Destroy the helicopter and collect the daily star to claim your reward!",
                                 {"text_daily_challenge_1", "text_daily_challenge_2",
                                  "daily_challenge_screen"}},
                      ScreenCase{"missions",
                                 2,
                                 &MainMenuScript::MissionsButton,
                                 Keys::MissionTutorial,
                                 "MISSIONS",
                                 "Nice work! Missions are now active!",
                                 "Complete the listed goals to earn rewards and new missions!",
                                 {"text_missions_1", "text_missions_2", "missions_screen"}}),
    [](const auto& info) { return std::string(info.param.name); });

// At its level the missions tutorial comes with the menu's next finished reward claim: the menu's
// own loads (the one after the run that reached the level, the one after a relaunch) do not start
// it, since the scene-loaded check is raised once per process, before the menu exists.
TEST_F(FeatureTutorials, MissionsStartWithAFinishedClaimNotWithAMenuLoad) {
    ASSERT_NO_FATAL_FAILURE(OpenMenu(2));
    engine::SceneManager::LoadScene("MainMenuScene");
    Step(2);
    StepUntilIdle();
    // Extra time for a late start to show itself, so the negative check below does not pass just
    // by being early.
    StepSeconds(1);
    auto* missions = Find<MissionsOnBoarding>();
    ASSERT_NE(missions, nullptr);
    EXPECT_FALSE(Shown(missions));
    // Raised directly, with no chest drawn or claimed: the event alone makes the tutorial start.
    ZVActionManager::PlayerDataEvents::RewardClaimFinished.Invoke("a-claimed-chest");
    Step();
    EXPECT_TRUE(Shown(missions));
    EXPECT_TRUE(Pointed(menu()->MissionsButton));
}

TEST_F(FeatureTutorials, NewCarCountsAsSeenAtOnceAndEndsAtTheGarageButton) {
    ASSERT_NO_FATAL_FAILURE(OpenMenu(5));
    Recheck();
    auto* car = Find<NewCarOnBoarding>();
    ASSERT_TRUE(Shown(car));
    EXPECT_EQ(car->car, "V2");
    // Seen as soon as the tutorial shows, not when the garage is opened, so leaving the menu half
    // way does not bring it back.
    EXPECT_TRUE(PlayerData::HasSeenUnlockedVehicle("V2"));
    ASSERT_NE(car->upgradeScript, nullptr);
    EXPECT_EQ(car->upgradeScript->RevealIndex, NewCarOnBoarding::RevealIndexOf("V2"));
    // An unknown car gives the length of the vehicle list, one past its last valid index.
    EXPECT_EQ(NewCarOnBoarding::RevealIndexOf("NoSuchCar"),
              static_cast<int32_t>(PlayerData::AllPlayerVehicles().size()));
    EXPECT_EQ(car->title->text(), "NEW CAR UNLOCKED!");
    EXPECT_TRUE(Pulsing(menu()->UpgradesButton));
    EXPECT_TRUE(Logged("text_new_car_unlocked"));
    TypeOut();
    EXPECT_EQ(car->message->text(), "Looks like we got a new car in the shop! Check it out!");
    // the pulsing button is that shop by its label
    const auto* label = menu()->UpgradesButton->FindChild("Label")->GetComponent<engine::Label>();
    // Looks for the word inside the text, so the label may say more than that.
    EXPECT_NE(label->text().find("SHOP"), std::string::npos) << label->text();

    Click(menu()->UpgradesButton);
    Step();
    EXPECT_EQ(car->currentState, NewCarOnBoarding::CURRENT_STATE::SCREEN);
    EXPECT_FALSE(Shown(car));
    EXPECT_FALSE(FlagUp());
    EXPECT_FALSE(Slot());
    EXPECT_EQ(car->buttonsContainer->depth, 1);
    StepUntilIdle();
    EXPECT_EQ(hud()->CurrentViewState(), ViewState::UpgradesMenu);
}

// ---- leaving the menu

TEST_F(FeatureTutorials, BountyLeftInItsSecondTextReleasesTheFlagAndNeverComesBack) {
    ASSERT_NO_FATAL_FAILURE(OpenMenu(12));
    Recheck();
    Tap(Find<BountyOnBoarding>()->nextStep);
    StepSeconds(0.2);
    // Confirms that the leaderboards handler is waiting in the slot, so that the checks after the
    // load have something to see released.
    ASSERT_TRUE(Slot());
    engine::SceneManager::LoadScene("MainMenuScene");
    Step(2);
    EXPECT_FALSE(FlagUp()) << "a tutorial left by a scene change lets go of the flag";
    // The handler belongs to a tutorial that went with the old scene; left in the slot, it could
    // be run by a later click.
    EXPECT_FALSE(Slot());
    Recheck();
    // Its flag was saved as it started, so the tutorial counts as seen although the player never
    // reached its end.
    EXPECT_FALSE(Shown(Find<BountyOnBoarding>()));
    EXPECT_FALSE(FlagUp());
}

TEST_F(FeatureTutorials, DailyLeftOverItsFeatureComesBackWhileThePlayerIsAtThatLevel) {
    ASSERT_NO_FATAL_FAILURE(OpenMenu(4));
    Recheck();
    Click(menu()->DailyChallengeButton);
    // Left between the feature's opening and the closing tap, before the flag is written.
    ASSERT_EQ(Find<DailyChallengeOnBoarding>()->currentState, FeatureScreenTutorial::CURRENT_STATE::SCREEN);
    engine::SceneManager::LoadScene("MainMenuScene");
    Step(2);
    EXPECT_FALSE(FlagUp());
    Recheck();
    auto* daily = Find<DailyChallengeOnBoarding>();
    EXPECT_TRUE(Shown(daily));
    // It begins again from the first text; the progress made before the load is not kept.
    EXPECT_EQ(daily->currentState, FeatureScreenTutorial::CURRENT_STATE::START);
}

// ---- the tap target and the slot

TEST_F(FeatureTutorials, TheTriggerActsOnlyArmedWithAFilledSlot) {
    // No tutorial in these tests is due at level 1, so the trigger and the slot are free for the
    // test to use.
    ASSERT_NO_FATAL_FAILURE(OpenMenu(1));
    TriggerNextStepEvent* trigger = Find<BountyOnBoarding>()->nextStep;  // inactive: found through its owner
    int runs = 0;
    // Called directly, because the trigger's object is inactive and cannot be tapped.
    trigger->OnClick();  // never armed
    EXPECT_EQ(runs, 0);

    // Init does three things at once: it arms the trigger, fills the slot with the step and
    // activates the object.
    trigger->Init([&runs] { ++runs; });
    EXPECT_TRUE(trigger->gameObject()->activeSelf());
    Slot() = nullptr;
    Tap(trigger);  // armed, slot emptied meanwhile
    EXPECT_EQ(runs, 0);
    // A tap that finds no step is ignored and does not use up the trigger, which stays armed.
    EXPECT_TRUE(trigger->triggerNext);

    trigger->Init([&runs] { ++runs; });
    Tap(trigger);
    // One run, so the step given to the earlier Init was dropped with the slot and does not come
    // back.
    EXPECT_EQ(runs, 1);
    EXPECT_FALSE(trigger->triggerNext);
    EXPECT_FALSE(Slot());
    EXPECT_FALSE(trigger->gameObject()->activeSelf());
    // The finished step disarmed the trigger, so a further call does nothing even though it skips
    // the hit area.
    trigger->OnClick();
    EXPECT_EQ(runs, 1);
}

TEST_F(FeatureTutorials, TheLeaderboardsButtonWithNoTutorialOnlyOpensItsView) {
    ASSERT_NO_FATAL_FAILURE(OpenMenu(15, {Keys::BountyTutorial, Keys::LeagueTutorial}));
    Recheck();
    // With both flags saved the check starts nothing, so the click below finds no handler and has
    // just the button's own work to do.
    EXPECT_FALSE(Slot());
    Click(menu()->LeaderboardsButton);
    StepUntilIdle();
    EXPECT_EQ(hud()->CurrentViewState(), ViewState::Leaderboards);
    EXPECT_FALSE(FlagUp());
}

}  // namespace
}  // namespace zvtest
