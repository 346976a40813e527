/*
 * Builds the pause panel and keeps its content current. BuildPausePanel assembles the button, the
 * panel and the countdown, stores the content widgets in PauseMenuScript and hands the pause
 * objects to the HUD controller. Each activation of the panel then runs OnEnable, which refreshes
 * the goals and daily stars and picks the locked or unlocked half of each section. Pause, resume
 * and quit clicks go to the controller, while the settings clicks stay in PauseMenuScript and swap
 * two containers inside the window.
 */
#include "screens/run/pause_menu_script.h"

#include <algorithm>
#include <string>

#include "analytics/analytics_events.h"
#include "config/data_manager.h"
#include "config/mission_configs.h"
#include "config/player_level_config.h"
#include "engine/art_names.h"
#include "engine/game_object.h"
#include "engine/log.h"
#include "engine/tween/tweener.h"
#include "engine/ui/button.h"
#include "engine/ui/grid.h"
#include "engine/ui/label.h"
#include "engine/ui/sprite.h"
#include "engine/ui/ui_texture.h"
#include "meta/mission_data.h"
#include "profile/player_data.h"
#include "screens/run/countdown.h"
#include "screens/run/daily_pickup_ui.h"
#include "screens/run/in_game_ui_controller.h"
#include "screens/shell/application_version.h"
#include "screens/shell/menu_widgets.h"
#include "screens/shell/mission_goal_ui_element.h"
#include "screens/shell/settings_script.h"

namespace UI {

namespace {
void Show(engine::GameObject* go, bool on) {
    if (go) go->SetActive(on);
}

// Replaces the first {0}, three characters long, with the level: for level 4, "Mission unlocks at
// level {0}" ends in "level 4". A text without the mark comes back unchanged.
std::string WithLevel(std::string text, int32_t level) {
    if (const auto at = text.find("{0}"); at != std::string::npos) text.replace(at, 3, std::to_string(level));
    return text;
}
}  // namespace

void PauseMenuScript::OnEnable() {
    const DataManager* data = DataManager::Instance();
    // The lock texts below take their levels from this table, so without it the refresh stops here
    // and the panel opens with what it last showed.
    if (!data || !data->playerLevelConfig) {
        engine::Debug::LogError("[PauseMenuScript] no player level table: the panel is not refreshed");
        return;
    }
    const bool missions = data->IsMissionsUnlocked();
    const bool daily = data->IsDailyUnlocked();
    // Goals and stars are refreshed only for an unlocked section, and before its parent is shown.
    if (missions) FillGoals();
    if (daily && dailyPickup) dailyPickup->Init();

    const PlayerLevelConfig& levels = *data->playerLevelConfig;
    if (MissionLockedLabel)
        MissionLockedLabel->SetText(WithLevel("Mission unlocks at level {0}", levels.MISSION_UNLOCK_LEVEL));
    if (DailyLockedLabel)
        DailyLockedLabel->SetText(
            WithLevel("Daily Challenge unlocks at level {0}", levels.DAILY_UNLOCK_LEVEL));
    // The two parents of a section get opposite flags, so it shows either its content or its lock
    // text and not both.
    Show(MissionUnlockedParent, missions);
    Show(MissionLockedParent, !missions);
    Show(DailyUnlockedParent, daily);
    Show(DailyLockedParent, !daily);
}

// Takes the goals from one of two sources. An active mission passes its live goal objects to Init;
// between missions, the config entry that precedes currentMissionId goes to InitWithCompletion.
// OnEnable has already checked the DataManager that the second path uses.
void PauseMenuScript::FillGoals() {
    const Missions::MissionData& state = PlayerData::CurrentMission();
    if (state.IsCurrentMissionActive()) {
        const Missions::Mission* mission = state.currentMission.get();
        if (!mission) {
            engine::Debug::LogWarning(
                "[PauseMenuScript] no live mission: the goal rows are left as they were");
            return;
        }
        // The smaller count bounds the loop, so neither array is read past its end: a mission with
        // 2 goals fills rows 0 and 1 and leaves row 2 untouched.
        const size_t n = std::min(goals.size(), mission->goals.size());
        for (size_t k = 0; k < n; ++k)
            if (goals[k]) goals[k]->Init(mission->goals[k].get());
        return;
    }
    // the next mission waits: the closed one's goals, done
    const auto previous = DataManager::Instance()->GetPreviousMission(state.currentMissionId);
    if (!previous) {
        engine::Debug::LogWarning("[PauseMenuScript] no mission before \"" + state.currentMissionId +
                                  "\": the goal rows are left as they were");
        return;
    }
    const size_t n = std::min(goals.size(), previous->goals.size());
    for (size_t k = 0; k < n; ++k)
        if (goals[k]) goals[k]->InitWithCompletion(previous->goals[k]);
}

void PauseMenuScript::OnSettingsClicked() {
    Show(missionsContainer, false);
    Show(settingsContainer, true);
    // LogUIOpened takes no arguments, so the type and name of the opened view have to be in the
    // static fields before the call.
    AnalyticsEvents::ui_type = AnalyticsEvents::UIType::Popup;
    AnalyticsEvents::ui_name = "settings_in_game";
    if (AnalyticsEvents* analytics = AnalyticsEvents::Instance()) analytics->LogUIOpened();
}

// Reverses the swap made by OnSettingsClicked; the sub-panel's BACK button leads here.
void PauseMenuScript::OnSettingClosed() {
    Show(settingsContainer, false);
    Show(missionsContainer, true);
}

// ---------------------------------------------------------------------------------------------
// layout

namespace {
using engine::GameObject;

constexpr int kPanelDepth = 50;      // above the HUD, the result panel and the boss warning
constexpr int kCountdownDepth = 60;  // the numbers run over everything while the run waits
constexpr int kStars = 10;           // the largest daily goal fits
constexpr float kSlideTime = 0.3f;   // each number's way in and out: 3 numbers take 2.4 s

// The unlocked and locked parents are siblings that OnEnable switches between. The caption hangs
// outside both, so it shows in either state.
void BuildMissions(GameObject* container, PauseMenuScript* menu) {
    LabelOn(Child(container, "Caption", {0, 260, 0}), 3, 28, "MISSION")->color = {0.6f, 0.8f, 1, 1};
    menu->MissionUnlockedParent = Child(container, "MissionUnlocked");
    // The count matches the size of the goals array. The rows stand at heights 180, 45 and -90, a
    // step of 135.
    for (int k = 0; k < 3; ++k) {
        menu->goals[k] = BuildMissionGoalRow(menu->MissionUnlockedParent, "Goal" + std::to_string(k));
        menu->goals[k]->gameObject()->transform().localPosition = {0, 180.0f - 135.0f * k, 0};
    }
    menu->MissionLockedParent = Child(container, "MissionLocked", {0, 50, 0});
    menu->MissionLockedLabel = LabelOn(Child(menu->MissionLockedParent, "Label"), 3, 28);
}

void BuildDaily(GameObject* container, PauseMenuScript* menu) {
    GameObject* row = Child(container, "Daily", {0, -195, 0});
    LabelOn(Child(row, "Caption", {0, 22, 0}), 3, 28, "DAILY CHALLENGE")->color = {0.6f, 0.8f, 1, 1};
    menu->DailyUnlockedParent = Child(row, "DailyUnlocked");
    // The component sits on the unlocked parent, so hiding that parent in the locked state hides
    // the stars and the timer labels with it.
    auto* pickup = menu->DailyUnlockedParent->AddComponent<DailyPickupUI>();
    GameObject* stars = Child(menu->DailyUnlockedParent, "Stars", {0, -25, 0});
    pickup->grid = stars->AddComponent<engine::Grid>();
    pickup->grid->cellWidth = 46;
    pickup->grid->cellHeight = 46;
    pickup->grid->pivot = engine::Pivot::Center;
    // The stars are created once here and collected in pickup->stars, so there is a texture ready
    // for each pickup of a goal up to kStars. Each is 40 units wide in a 46-unit cell, which
    // leaves 6 units between neighbours.
    for (int k = 0; k < kStars; ++k) {
        GameObject* star = Child(stars, "Star" + std::to_string(k));
        auto* t = star->AddComponent<engine::UITexture>();
        t->SetTexturePath(ZV_TEXTURE("resources/Pickups/Daily"));
        t->depth = 3;
        t->SetDimensions(40, 40);
        pickup->stars.push_back(t);
    }
    pickup->timeLeft = LabelOn(Child(menu->DailyUnlockedParent, "TimeLeft", {-80, -70, 0}), 3, 22);
    pickup->actualTimer = LabelOn(Child(menu->DailyUnlockedParent, "Timer", {80, -70, 0}), 3, 22);
    pickup->actualTimer->color = {1, 0.85f, 0.3f, 1};
    menu->dailyPickup = pickup;
    menu->DailyLockedParent = Child(row, "DailyLocked", {0, -40, 0});
    menu->DailyLockedLabel = LabelOn(Child(menu->DailyLockedParent, "Label"), 3, 28);
}

// The menu's settings widgets (sound, music, sensitivity) and the version; BACK returns to the
// missions, so the sub-panel has no close button of the settings' own.
void BuildSettings(GameObject* container, PauseMenuScript* menu) {
    LabelOn(Child(container, "Title", {0, 250, 0}), 3, 36, "SETTINGS");
    BuildSettingsWidgets(container, container->AddComponent<SettingsScript>(), 130);
    GameObject* version = Child(container, "Version", {0, -130, 0});
    LabelOn(version, 3, 22);
    version->AddComponent<Utils::ApplicationVersion>();
    GameObject* close =
        MakeButton(container, "CloseButton", ZV_UI("Button_Back"), {0, -220, 0}, 4, 220, 80, "BACK");
    OnClick(close, [menu] { menu->OnSettingClosed(); });
}

Countdown* BuildCountdown(GameObject* ui) {
    GameObject* go = PanelChild(ui, "Countdown", kCountdownDepth);
    auto* countdown = go->AddComponent<Countdown>();
    // The component has to be added before the number, because its startPos gives the number its
    // place.
    GameObject* number = Child(go, "Number", countdown->startPos);
    countdown->countdown = LabelOn(number, 1, 160);
    countdown->tween = number->AddComponent<engine::TweenPosition>();
    countdown->tween->duration = kSlideTime;
    countdown->tween->ignoreTimeScale = false;  // in step with the routine's waits
    countdown->tween->method = engine::Ease::OutQuad;
    // The tween is left off, so the number does not slide until something enables it.
    countdown->tween->SetEnabled(false);
    go->SetActive(false);
    return countdown;
}
}  // namespace

// Needs a non-null hud with a SafeArea/Top object beneath it, as both are used at once. The button
// handlers keep the hud pointer, so the controller has to live as long as the buttons can be
// clicked.
void BuildPausePanel(GameObject* ui, InGameUIController* hud) {
    // in the top left corner, in the band of the HUD's top figures inside the safe area
    GameObject* top = hud->gameObject()->FindChild("SafeArea/Top");
    GameObject* pause = MakeButton(top, "PauseButton", ZV_UI("softSquare"), {-286, -38, 0}, 20, 56, 56, "II");
    pause->GetComponent<engine::Sprite>()->color = {0.1f, 0.1f, 0.15f, 0.7f};
    MatchInk(pause);
    OnClick(pause, [hud] { hud->OnPauseButtonClicked(); });
    pause->SetActive(false);
    hud->pauseButton = pause;

    GameObject* panel = PanelChild(ui, "PausePanel", kPanelDepth);
    panel->SetActive(false);  // its refresh waits for the first pause, with every part in place
    MakeShade(panel, "Shade", 0, {0, 0, 0, 0.6f});
    GameObject* window = Child(panel, "Window");
    SpriteOn(window, ZV_UI("PopupWindow"), 1, 560, 760);
    auto* menu = panel->AddComponent<PauseMenuScript>();
    LabelOn(Child(window, "Title", {0, 330, 0}), 3, 44, "PAUSED");
    GameObject* settings =
        MakeButton(window, "SettingsButton", ZV_UI("Button_Gear"), {220, 330, 0}, 4, 72, 72);
    OnClick(settings, [menu] { menu->OnSettingsClicked(); });

    // The gear, RESUME and QUIT hang from the window and not from these containers, so they stay
    // in place when the settings replace the missions.
    menu->missionsContainer = Child(window, "MissionsContainer");
    BuildMissions(menu->missionsContainer, menu);
    BuildDaily(menu->missionsContainer, menu);
    menu->settingsContainer = Child(window, "SettingsContainer");
    BuildSettings(menu->settingsContainer, menu);
    // Hidden at the start, so the first pause opens on the missions.
    menu->settingsContainer->SetActive(false);

    GameObject* resume =
        MakeButton(window, "ResumeButton", ZV_UI("Button_Play"), {-130, -330, 0}, 4, 220, 80, "RESUME");
    OnClick(resume, [hud] { hud->OnResumeButtonClicked(); });
    GameObject* quit =
        MakeButton(window, "QuitButton", ZV_UI("Button_Back"), {130, -330, 0}, 4, 220, 80, "QUIT");
    OnClick(quit, [hud] { hud->OnQuitButtonClicked(); });

    hud->pausePanel = panel;
    // The countdown hangs from ui beside the panel and not inside it, so it can run while the
    // panel is hidden.
    hud->countdown = BuildCountdown(ui);
}

}  // namespace UI
