// The pause in a loaded "GameScene": the pause action and its refusals, the three-number resume
// countdown on the fixed clock, focus and background, quit, and the pause panel's refresh (mission
// rows, locks, settings swap, daily stars).
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "analytics/analytics_events.h"
#include "config/data_manager.h"
#include "config/mission_configs.h"
#include "engine/engine.h"
#include "engine/game_object.h"
#include "engine/ui/button.h"
#include "engine/ui/label.h"
#include "engine/ui/progress_bar.h"
#include "engine/ui/ui_texture.h"
#include "framework/action_manager.h"
#include "framework/local_store_key.h"
#include "framework/utils.h"
#include "meta/mission_data.h"
#include "platform/services/services.h"
#include "profile/daily_challenge_data.h"
#include "profile/player_data.h"
#include "profile/settings_manager.h"
#include "race/app_data.h"
#include "race/avatar.h"
#include "race/game.h"
#include "race/spawner.h"
#include "screens/run/countdown.h"
#include "screens/run/daily_pickup_ui.h"
#include "screens/run/in_game_ui_controller.h"
#include "screens/run/pause_menu_script.h"
#include "screens/shell/audio_manager.h"
#include "screens/shell/mission_goal_ui_element.h"
#include "screens/shell/safe_area_adjust.h"
#include "screens/shell/settings_script.h"
#include "screens/shop/in_game_shop.h"
#include "support/fake_services.h"
#include "support/run_fixture.h"

namespace zvtest {
namespace {

using G = ZVActionManager::Game;

// Drives a loaded run through the HUD's pause, resume and quit handlers, the application's focus
// messages and stepped time. A pause shows in several places that must agree: the game's pause
// flag and time factor, the panel, the countdown and the engine sound loop, so the tests read them
// together. A test normally calls Start first to get a running run without traffic. Reopen and
// Unpause move between states without a countdown, which lets one run serve a whole table of
// cases. Analytics go to a recorder whose calls are counted afterwards.
class PauseMenu : public RunFixture {
  protected:
    void SetUp() override {
        RunFixture::SetUp();
        // The recorder goes in before the scene boots, so it is already the service when the run's
        // screens come up.
        amplitude = std::make_shared<RecordingProductAnalyticsService>();
        platform::Services::SetProductAnalytics(amplitude);
        G::GameOver.Add(this, "t", [this] { ++gameOvers; });
        ASSERT_NO_FATAL_FAILURE(BootAndLoad());
        ASSERT_NE(InGameUIController::Instance(), nullptr);
        ASSERT_NE(hud().countdown, nullptr);
        ASSERT_NE(hud().pausePanel, nullptr);
        ASSERT_NE(hud().pauseButton, nullptr);
    }
    void TearDown() override {
        // The listener captures this fixture, so it is removed under the same owner and key before
        // the object goes away.
        G::GameOver.Remove(this, "t");
        AppData::ResetForTests();
        RunFixture::TearDown();
    }

    void Start() {
        // A fatal failure in here returns from this helper alone, which is why callers wrap Start
        // in the same macro.
        ASSERT_NO_FATAL_FAILURE(TapToStart());
        GameSpawner::Instance()->DisableSpawn();  // no traffic to end the run
    }
    static InGameUIController& hud() { return *InGameUIController::Instance(); }
    static UI::PauseMenuScript& menu() { return *hud().pausePanel->GetComponent<UI::PauseMenuScript>(); }
    static Countdown& countdown() { return *hud().countdown; }
    // A null object counts as off, and so does an active one under a hidden parent.
    static bool On(const engine::GameObject* go) { return go && go->activeInHierarchy(); }
    static bool PanelShown() { return On(hud().pausePanel); }
    static bool EngineLooping() { return AudioManager::Instance()->IsLooping("EngineLoop"); }
    // Calls the click handler directly, past touch input and hit testing; the settings test sends
    // real touches instead.
    static void Tap(engine::GameObject* button) { button->GetComponent<engine::Button>()->OnUIClick(); }
    static engine::GameObject* Button(const std::string& path) {
        return hud().pausePanel->FindChild("Window/" + path);
    }
    // The panel opened again, so it refreshes.
    static void Reopen() {
        // Hidden directly and not through resume, so no countdown starts; showing the panel again
        // makes it read the profile afresh.
        hud().pausePanel->SetActive(false);
        hud().OnPauseButtonClicked();
    }
    // Back to a running run with no panel, as after a countdown.
    static void Unpause() {
        // Calls the resumed handler itself, skipping the countdown of about two and a half
        // seconds.
        hud().pausePanel->SetActive(false);
        hud().OnResumed();
    }
    size_t UIOpenedEvents(const std::string& name) const {
        size_t n = 0;
        // The tests run left to right, so the properties are looked at just for a logged ui_open
        // event.
        for (const auto& c : amplitude->calls())
            n += c.name == "LogEvent" && c.args["name"] == "ui_open" &&
                 c.args["properties"]["ui_name"] == name;
        return n;
    }

    std::shared_ptr<RecordingProductAnalyticsService> amplitude;
    int gameOvers = 0;
};

TEST_F(PauseMenu, PauseFreezesTheRunShowsThePanelAndStopsTheEngineLoop) {
    ASSERT_NO_FATAL_FAILURE(Start());
    EXPECT_TRUE(On(hud().pauseButton));
    EXPECT_TRUE(EngineLooping());
    Step(10);
    Tap(hud().pauseButton);
    EXPECT_TRUE(game().pause());
    EXPECT_EQ(game().timeFactor, 0);
    EXPECT_TRUE(PanelShown());
    EXPECT_FALSE(On(countdown().gameObject()));
    EXPECT_FALSE(EngineLooping());

    // Compared exactly below: a frozen run adds nothing at all in that second, not merely little.
    const float duration = game().duration;
    StepSeconds(1);
    EXPECT_EQ(game().duration, duration);  // the run stands still
    hud().OnPauseButtonClicked();          // again: nothing more happens
    EXPECT_TRUE(game().pause());
    EXPECT_TRUE(PanelShown());
    EXPECT_FALSE(EngineLooping());
}

// Each row puts one obstacle in place and tries both ways into a pause, the button and gaining
// focus. The engine loop must still be playing, which shows that a refusal comes before any side
// effect.
TEST_F(PauseMenu, ThePauseActionIsRefused) {
    ASSERT_NO_FATAL_FAILURE(Start());
    struct Case {
        const char* name;
        // Plain function pointers take lambdas without captures, so the rows can use only static
        // helpers such as hud().
        void (*make)();
        void (*undo)();
    };
    const Case cases[] = {
        {"shop open", [] { UI::InGameShop::Instance()->IsShopOpen = true; },
         [] { UI::InGameShop::Instance()->IsShopOpen = false; }},
        {"avatar dead", [] { avatar().AddDamageValue(1e9f); }, [] { avatar().AddDamageValue(-1e9f); }},
        {"run over", [] { hud().isOver = true; }, [] { hud().isOver = false; }},
    };
    // The loop steps no frames of its own between make and undo, so the obstacle is gone again
    // before the run is stepped further.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.make();
        hud().OnPauseButtonClicked();
        engine_->SendApplicationFocus(true);
        EXPECT_FALSE(game().pause());
        EXPECT_FALSE(PanelShown());
        EXPECT_TRUE(EngineLooping());
        c.undo();
    }
    hud().OnPauseButtonClicked();  // the same run pauses once nothing stands in the way
    EXPECT_TRUE(PanelShown());
}

// The press shows "3" at once. The run is still paused at 2.3 s and must be going by 2.5 s, after
// which the countdown is hidden.
TEST_F(PauseMenu, ResumeCountsThreeTwoOneThenRuns) {
    ASSERT_NO_FATAL_FAILURE(Start());
    hud().OnPauseButtonClicked();
    Tap(Button("ResumeButton"));
    EXPECT_FALSE(PanelShown());
    EXPECT_TRUE(On(countdown().gameObject()));
    EXPECT_EQ(countdown().countdown->text(), "3");

    // Starts with the text already on screen and grows on a change, so a repeated or additional
    // text would break the exact 3, 2, 1 list.
    std::vector<std::string> shown{countdown().countdown->text()};
    // 25 steps of a tenth make 2.5 s, just past the end of the countdown.
    for (int tenth = 1; tenth <= 25; ++tenth) {
        StepSeconds(0.1);
        if (tenth == 4) {
            EXPECT_EQ(countdown().countdown->transform().localPosition.x, 0) << "at rest mid-screen";
        }
        if (tenth == 23) {
            EXPECT_TRUE(game().pause()) << "still counting at 2.3 s";
            EXPECT_FALSE(EngineLooping());
        }
        // The label is skipped once the countdown is hidden, so leftover text can't enter the
        // list.
        if (On(countdown().gameObject()) && countdown().countdown->text() != shown.back())
            shown.push_back(countdown().countdown->text());
    }
    EXPECT_EQ(shown, (std::vector<std::string>{"3", "2", "1"}));
    EXPECT_FALSE(game().pause());
    EXPECT_EQ(game().timeFactor, 1);
    EXPECT_TRUE(EngineLooping());
    EXPECT_FALSE(On(countdown().gameObject()));
    EXPECT_FALSE(countdown().OnAnimDone) << "the callback is cleared once called";
}

TEST_F(PauseMenu, PauseDuringTheCountdownAbandonsItAndTheNextResumeStartsAtThree) {
    ASSERT_NO_FATAL_FAILURE(Start());
    hud().OnPauseButtonClicked();
    hud().OnResumeButtonClicked();
    StepSeconds(1);
    EXPECT_EQ(countdown().countdown->text(), "2");
    hud().OnPauseButtonClicked();
    EXPECT_TRUE(PanelShown());
    EXPECT_FALSE(On(countdown().gameObject()));
    // Three seconds is more than the 1.5 s or so the countdown had left, so one that was still
    // running would have resumed the run by now.
    StepSeconds(3);
    EXPECT_TRUE(game().pause()) << "the abandoned countdown never resumes the run";
    EXPECT_FALSE(EngineLooping());

    hud().OnResumeButtonClicked();
    EXPECT_EQ(countdown().countdown->text(), "3");
    EXPECT_EQ(countdown().i, 3);
    // 2.3 s and then 0.2 s bracket the end again: time spent in the abandoned countdown doesn't
    // shorten the new one.
    StepSeconds(2.3);
    EXPECT_TRUE(game().pause());
    StepSeconds(0.2);
    EXPECT_FALSE(game().pause());
    EXPECT_TRUE(EngineLooping());
}

TEST_F(PauseMenu, FocusAndBackgroundTable) {
    // before the tap to start: gaining focus pauses too
    engine_->SendApplicationFocus(true);
    EXPECT_TRUE(game().pause());
    EXPECT_TRUE(PanelShown());
    // The run has to be unpaused before Start, which taps into it.
    Unpause();
    ASSERT_NO_FATAL_FAILURE(Start());

    // One row sends one message. The two messages have opposite senses: true means coming back for
    // focus but going away for background, and both of those pause.
    struct Case {
        const char* name;
        bool focus;  // else background
        bool value;
        bool shopOpen;
        bool pauses;
    };
    const Case cases[] = {
        {"focus gained", true, true, false, true},
        {"focus lost", true, false, false, false},
        {"to the background", false, true, false, true},
        {"back from the background", false, false, false, false},
        {"to the background with the shop open", false, true, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Set for this row and cleared before Unpause, so the open shop doesn't reach the next
        // row.
        UI::InGameShop::Instance()->IsShopOpen = c.shopOpen;
        if (c.focus)
            engine_->SendApplicationFocus(c.value);
        else
            engine_->SendApplicationPause(c.value);
        EXPECT_EQ(game().pause(), c.pauses);
        EXPECT_EQ(PanelShown(), c.pauses);
        // The sound follows the pause in each row, so a message that doesn't pause must leave the
        // loop playing.
        EXPECT_EQ(EngineLooping(), !c.pauses);
        UI::InGameShop::Instance()->IsShopOpen = false;
        // Also runs after rows that didn't pause, so each row starts from a running run.
        Unpause();
    }
}

TEST_F(PauseMenu, QuitRaisesGameOverOnceAndStaysPaused) {
    ASSERT_NO_FATAL_FAILURE(Start());
    hud().OnPauseButtonClicked();
    Tap(Button("QuitButton"));
    EXPECT_EQ(gameOvers, 1);
    EXPECT_FALSE(PanelShown());
    EXPECT_TRUE(hud().isOver);
    EXPECT_TRUE(On(hud().resultPanel));
    // Longer than a whole countdown, so a resume started by quitting would show here, as would a
    // second game over.
    StepSeconds(3);
    EXPECT_TRUE(game().pause());
    EXPECT_EQ(gameOvers, 1);
    EXPECT_FALSE(On(countdown().gameObject()));
}

// Walks one panel through three states: locked at level 1, open with a live mission, and waiting
// for the next mission.
TEST_F(PauseMenu, PausePanelRefreshTable) {
    ASSERT_NO_FATAL_FAILURE(Start());
    UI::PauseMenuScript& m = menu();

    // level 1: both locked, with their levels
    hud().OnPauseButtonClicked();
    EXPECT_FALSE(On(m.MissionUnlockedParent));
    EXPECT_TRUE(On(m.MissionLockedParent));
    EXPECT_FALSE(On(m.DailyUnlockedParent));
    EXPECT_TRUE(On(m.DailyLockedParent));
    EXPECT_EQ(m.MissionLockedLabel->text(), "Mission unlocks at level 2");
    EXPECT_EQ(m.DailyLockedLabel->text(), "Daily Challenge unlocks at level 4");

    // level 4: both open, the rows from the live mission's goals
    SetLevel(4);
    // A reference into the profile, so the changes made further down are what the reopened panel
    // reads.
    Missions::MissionData& state = PlayerData::CurrentMission();
    ASSERT_NE(state.currentMission, nullptr);
    ASSERT_TRUE(state.IsCurrentMissionActive());
    Reopen();
    EXPECT_TRUE(On(m.MissionUnlockedParent));
    EXPECT_FALSE(On(m.MissionLockedParent));
    EXPECT_TRUE(On(m.DailyUnlockedParent));
    EXPECT_FALSE(On(m.DailyLockedParent));
    // Fatal, because the loop below indexes three goals and three rows without further checks.
    ASSERT_EQ(state.currentMission->goals.size(), 3u);
    for (size_t k = 0; k < 3; ++k) {
        SCOPED_TRACE(k);
        const Missions::MissionGoal& goal = *state.currentMission->goals[k];
        const MissionGoalConfig& config = *goal.template_;
        // A goal has either one text or two halves joined by a line break; the halves are used
        // when the single text is empty.
        EXPECT_EQ(m.goals[k]->text->text(),
                  !config.text.empty() ? config.text : config.text1 + "\n" + config.text2);
        // Score over objective, so a score of 0 towards an objective of 5 would read "0/5".
        EXPECT_EQ(m.goals[k]->progressText->text(),
                  std::to_string(goal.cumulativeScore()) + "/" + std::to_string(config.objective));
        EXPECT_EQ(On(m.goals[k]->completedParent), goal.IsCompleted());
    }

    // the next mission waits: the closed one's goals, all done
    state.GetNextMission(false);
    state.activationTime = Utils::CurrentUTCTimestamp() + 3600;
    // An activation time 3600 s ahead makes the current mission inactive, which is the state the
    // panel must answer with the mission before it.
    ASSERT_FALSE(state.IsCurrentMissionActive());
    const auto previous = DataManager::Instance()->GetPreviousMission(state.currentMissionId);
    ASSERT_NE(previous, nullptr);
    Reopen();
    // Stops at whichever is fewer, the earlier mission's goals or the panel's three rows.
    for (size_t k = 0; k < previous->goals.size() && k < 3; ++k) {
        SCOPED_TRACE(k);
        // The closed mission is read from its configs and not from live goals, so there is no
        // score to compare: each row must simply show as completed, with its reward hidden.
        const MissionGoalConfig& config = previous->goals[k];
        EXPECT_EQ(m.goals[k]->text->text(),
                  !config.text.empty() ? config.text : config.text1 + "\n" + config.text2);
        EXPECT_TRUE(On(m.goals[k]->completedParent));
        EXPECT_FALSE(On(m.goals[k]->rewardParent));
    }
}

TEST_F(PauseMenu, SettingsSwapsWithMissionsAndLogsItsOpening) {
    ASSERT_NO_FATAL_FAILURE(Start());
    hud().OnPauseButtonClicked();
    UI::PauseMenuScript& m = menu();
    EXPECT_TRUE(On(m.missionsContainer));
    EXPECT_FALSE(On(m.settingsContainer));

    Tap(Button("SettingsButton"));
    EXPECT_FALSE(On(m.missionsContainer));
    EXPECT_TRUE(On(m.settingsContainer));
    // These static fields keep the latest event's values, so they are read straight after the tap
    // that should have logged it.
    EXPECT_EQ(AnalyticsEvents::ui_type, AnalyticsEvents::UIType::Popup);
    EXPECT_EQ(AnalyticsEvents::ui_name, "settings_in_game");
    EXPECT_EQ(UIOpenedEvents("settings_in_game"), 1u);

    Tap(Button("SettingsContainer/CloseButton"));
    EXPECT_TRUE(On(m.missionsContainer));
    EXPECT_FALSE(On(m.settingsContainer));
    // Still one: going back to the missions must not log another opening.
    EXPECT_EQ(UIOpenedEvents("settings_in_game"), 1u);
}

TEST_F(PauseMenu, TheSettingsSubPanelSwitchesSoundAndMusicAndSetsTheSensitivity) {
    ASSERT_NO_FATAL_FAILURE(Start());
    hud().OnPauseButtonClicked();
    Tap(Button("SettingsButton"));
    auto* s = menu().settingsContainer->GetComponent<UI::SettingsScript>();
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->CloseButton, nullptr) << "BACK returns to the missions instead";
    ASSERT_TRUE(On(s->SoundButton));
    EXPECT_TRUE(On(s->SoundButtonTick));
    EXPECT_TRUE(On(s->MusicButtonTick));
    EXPECT_FLOAT_EQ(s->Sensitivity->value(), Managers::SettingsManager::Sensitivity);
    // The label's text is checked after two frames, since a component's start runs with the frames
    // and not with the tap.
    Step(2);  // the version label has started
    EXPECT_EQ(menu().settingsContainer->FindChild("Version")->GetComponent<engine::Label>()->text(),
              "Ver: " + Utils::AppVersion());

    // real taps on the paused run's panel; sound off stops the run's loops at once
    AudioManager::Instance()->PlayLoop("EngineLoop", "EngineLoop");
    // Pausing had stopped this loop, so it is started again by hand; otherwise the check that
    // sound off stops it would pass without proving anything.
    ASSERT_TRUE(EngineLooping());
    // Presses and lifts a finger at the object's position, with a frame after each so that the
    // input is handled as two separate events.
    auto tap = [this](engine::GameObject* go) {
        const engine::Vector3 at = go->transform().position();
        FingerDown(3, {at.x, at.y});
        Step();
        FingerUp(3);
        Step();
    };
    tap(s->SoundButton);
    EXPECT_FALSE(Managers::SettingsManager::Sound);
    EXPECT_FALSE(On(s->SoundButtonTick));
    EXPECT_FALSE(EngineLooping());
    tap(s->MusicButton);
    EXPECT_FALSE(Managers::SettingsManager::Music);
    EXPECT_FALSE(On(s->MusicButtonTick));
    // Sound goes back on while music stays off, so the two switches are shown to be independent.
    tap(s->SoundButton);
    EXPECT_TRUE(Managers::SettingsManager::Sound);
    EXPECT_TRUE(On(s->SoundButtonTick));
    // pressed and let go at the middle of the track
    Managers::SettingsManager::Sensitivity = 0.9f;
    tap(s->Sensitivity->gameObject());
    // The value was set to 0.9 just before, so about 0.5 can come only from the touch at the
    // middle of the track.
    EXPECT_NEAR(Managers::SettingsManager::Sensitivity, 0.5f, 0.01f);
    // A missing entry becomes an empty string, and the searches below then fail as ordinary
    // checks.
    const std::string stored = Store().GetString(LocalStoreKey::Settings).value_or("");
    EXPECT_NE(stored.find("\"music\":false"), std::string::npos) << stored;
    // Matches the start of the number, so a stored 0.503 passes too, in keeping with the tolerance
    // above.
    EXPECT_NE(stored.find("\"sensitivity\":0.5"), std::string::npos) << stored;
    EXPECT_TRUE(PanelShown()) << "still paused";
}

TEST_F(PauseMenu, TheHUDsTopFiguresAndThePauseButtonKeepToTheSafeArea) {
    for (const engine::GameObject* go :
         {hud().scoreLabel->gameObject(), hud().healthBarParent, hud().pauseButton, hud().targetPanel}) {
        SCOPED_TRACE(go->name());
        // The component may sit on a parent, so one edge holder can carry several figures.
        EXPECT_NE(go->GetComponentInParent<UI::SafeAreaEdge>(), nullptr);
    }
    Step();
    // the desktop's whole screen is safe: where the layout puts them (screen pixels from the bottom)
    EXPECT_FLOAT_EQ(hud().healthBarParent->transform().position().y, 1136 - 28);
    EXPECT_FLOAT_EQ(hud().pauseButton->transform().position().y, 1136 - 38);
}

// The damage flash reaches every edge of a window taller than the interface's shape.
TEST_F(PauseMenu, TheDamageFlashFitsTheWholeScreen) {
    auto* fit = hud().damageTexture->gameObject()->GetComponent<UI::ScreenFit>();
    ASSERT_NE(fit, nullptr);
    // The interface is 640 wide here, so its height is 1680 * 640 / 720 = 1493.3, expected as
    // 1493.
    engine::Screen::SetSize(720, 1680);  // 9 : 21, fitted to its width
    // Called by hand after each size change, so the result doesn't depend on a frame being
    // stepped.
    fit->FitToScreen();
    EXPECT_EQ(hud().damageTexture->width(), 640);
    EXPECT_EQ(hud().damageTexture->height(), 1493);
    // The height is now the fixed side at 1136, and the width becomes 1536 * 1136 / 2048 = 852,
    // wider than the usual 640.
    engine::Screen::SetSize(1536, 2048);  // 3 : 4, fitted to its height
    fit->FitToScreen();
    EXPECT_EQ(hud().damageTexture->width(), 852);
    EXPECT_EQ(hud().damageTexture->height(), 1136);
}

// The streak picks the day's goal from 3, 4, 5, 6: a streak of 2 gives five stars, and the
// progress says how many are lit. A progress of -1 with a streak of 3 means day three is finished,
// so its five stars stay up, all lit, and the text names day 4.
TEST_F(PauseMenu, DailyStarsTable) {
    ASSERT_NO_FATAL_FAILURE(Start());
    SetLevel(4);
    const int64_t now = Utils::CurrentUTCTimestamp();
    struct Case {
        const char* name;
        int32_t streak, progress;
        int64_t dayStart;
        int shown, lit;
        std::string timeLeft;
    };
    // the shipped days' goals: 3, 4, 5, 6, ...
    const Case cases[] = {
        {"two of today's five", 2, 2, now - 100, 5, 2, "Time Left"},
        {"day three just done", 3, -1, now - 100, 5, 5, "Day 4 starts"},
        {"the first day, none yet", 0, 0, now - 100, 3, 0, "Time Left"},
        {"no day started", 0, 0, 0, 3, 0, "Time Left"},
    };
    UI::DailyPickupUI& daily = *menu().dailyPickup;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A reference to the live data, so the row's values are in place when the panel reopens.
        DataSchema::DailyChallengeData& data = PlayerData::DailyChallengeData();
        data.dailyStreak = c.streak;
        data.dailyProgress = c.progress;
        data.dailyTimeStamp = c.dayStart;
        Reopen();
        // One frame lets the timer text update before it is read.
        Step();
        int shown = 0, lit = 0;
        for (const engine::UITexture* star : daily.stars) {
            // Stars beyond the day's goal are switched off rather than removed, so they are
            // skipped and not counted.
            if (!star->gameObject()->activeSelf()) continue;
            ++shown;
            // White marks a lit star; the comparison adds 1 or 0.
            lit += star->color == engine::Color::white();
        }
        EXPECT_EQ(shown, c.shown);
        EXPECT_EQ(lit, c.lit);
        EXPECT_EQ(daily.timeLeft->text(), c.timeLeft);
        // Expected from the same timer function and not from a fixed text, because the real clock
        // moves between rows.
        EXPECT_EQ(daily.actualTimer->text(), Utils::TimeStringShort(AppData::GetDailyChallengeTimer()));
    }
    // Left over from the last row, where no day has started: there the timer reads "-1S".
    EXPECT_EQ(daily.actualTimer->text(), "-1S");
}

TEST_F(PauseMenu, AShortStarRowAndAMissingMissionLeaveWhatTheyCannotFill) {
    ASSERT_NO_FATAL_FAILURE(Start());
    SetLevel(4);
    UI::PauseMenuScript& m = menu();
    UI::DailyPickupUI& daily = *m.dailyPickup;
    // Today's goal is five with four done, but only three stars exist. Both the shown and the lit
    // count must stop at the end of the row instead of running past it.
    daily.stars.resize(3);  // fewer than today's goal of five
    DataSchema::DailyChallengeData& data = PlayerData::DailyChallengeData();
    data.dailyStreak = 2;
    data.dailyProgress = 4;
    // the first mission of the pack, still waiting: there is no mission before it to show
    Missions::MissionData& state = PlayerData::CurrentMission();
    // Makes sure of the premise: the lookup gives null for this mission, so the panel has nothing
    // to fall back on.
    ASSERT_EQ(DataManager::Instance()->GetPreviousMission(state.currentMissionId), nullptr);
    state.activationTime = Utils::CurrentUTCTimestamp() + 3600;
    // A marker text: if it is still there after the refresh, the row was left alone and not
    // blanked or refilled.
    m.goals[0]->text->SetText("as it was");

    Reopen();
    EXPECT_TRUE(PanelShown());
    int shown = 0, lit = 0;
    for (const engine::UITexture* star : daily.stars) {
        // Each star adds 1 if it is on, so 3 means that the whole shortened row shows.
        shown += star->gameObject()->activeSelf();
        lit += star->color == engine::Color::white();
    }
    EXPECT_EQ(shown, 3);
    EXPECT_EQ(lit, 3);
    EXPECT_EQ(m.goals[0]->text->text(), "as it was");
}

}  // namespace
}  // namespace zvtest
