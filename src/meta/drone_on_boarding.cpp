/*
 * Shows a drone tutorial in two variants, one for each mount, that share the same path.
 * DroneTutorialCheck chooses the variant from the player's level and saved flags, Show opens it,
 * and OnGotoNextStep leads from the first text to a closing text that a tap or a timer ends.
 * currentStep carries the state, with NONE meaning that nothing is shown. The left variant saves
 * its flag on closing, the right one within the check.
 */
#include "meta/drone_on_boarding.h"

#include <optional>

#include "analytics/analytics_events.h"
#include "config/data_manager.h"
#include "config/player_level_config.h"
#include "engine/log.h"
#include "engine/ui/label.h"
#include "engine/ui/panel.h"
#include "meta/onboarding_manager.h"
#include "profile/drone_data.h"
#include "profile/player_data.h"
#include "profile/player_schema.h"

namespace Tutorials {
namespace {
using Misc = Vireo::MiscellaneousSchema;

// A missing manager counts as nothing running, so it does not hold the tutorial back.
bool OnboardingRuns() {
    const OnboardingManager* onboarding = OnboardingManager::Instance();
    return onboarding && onboarding->IsRunning();
}

void LogStep(int32_t step, const char* name) {
    if (AnalyticsEvents* analytics = AnalyticsEvents::Instance()) analytics->LogFTUEvent(step, name);
}
}  // namespace

void DroneOnBoarding::OnDisable() {
    TutorialBase::OnDisable();
    StopPulse(dronesButton);
    // Without this reset DroneTutorialCheck would take the tutorial as still on screen and return
    // at once.
    currentStep = DRONE_STEP::NONE;
}

void DroneOnBoarding::DroneTutorialCheck() {
    if (currentStep != DRONE_STEP::NONE) return;  // already on screen
    const DataManager* data = DataManager::Instance();
    const PlayerLevelConfig* levels = data ? data->playerLevelConfig.get() : nullptr;
    if (!levels) {
        engine::Debug::LogWarning("DroneOnBoarding: no level configuration; no drone tutorial");
        return;
    }
    const int32_t level = PlayerData::CurrentPlayerLevel();
    // The left variant comes first: a player already past both unlock levels with neither flag
    // saved gets it now and the right one at a later check.
    if (level >= levels->DRONE_UNLOCK_LEVEL && !PlayerData::GetSavedBoolValue(Misc::LeftDroneTutorial)) {
        if (OnboardingRuns()) return;  // the next check tries again
        Show(DRONE_STEP::BUTTON_CLICK);
        LogStep(31, "drones_unlocked");
        return;
    }
    if (level < levels->DRONE_RIGHT_UNLOCK_LEVEL || PlayerData::GetSavedBoolValue(Misc::RightDroneTutorial))
        return;
    // Started over another tutorial it would take that one's step handler, and the other would
    // never close: it waits for the next check instead.
    if (OnboardingRuns()) return;
    for (DataSchema::DroneData* drone : PlayerData::GetPlayerDronesBySide("right")) {
        // The first right-side drone with a level above 0 supplies the name; a drone without a
        // name leaves it empty.
        if (!drone || drone->CurrentLevel() <= 0) continue;
        granted = drone->Name().value_or("");
        Show(DRONE_STEP::RIGHT_UNLOCKED);
        break;
    }
    PlayerData::SaveData(Misc::RightDroneTutorial, true, true);
}

void DroneOnBoarding::Show(DRONE_STEP step) {
    Opening(buttonContainer);
    Pulse(dronesButton);
    // Must precede UpdatePanel, which picks the text from the step.
    currentStep = step;
    SetNextStep(&DroneOnBoarding::OnGotoNextStep);
    UpdatePanel();
}

void DroneOnBoarding::UpdatePanel() {
    auto text = [this](const char* t, const std::string& msg) {
        if (title) title->SetText(t);
        DoRunAnimateMessage(msg);
    };
    switch (currentStep) {
        case DRONE_STEP::BUTTON_CLICK:
            text("DRONES UNLOCKED!", "Lets get you some extra firepower! Head to the drone garage");
            LogStep(32, "text_drones_unlocked_1");
            break;
        case DRONE_STEP::ADDITIONAL_INFO1:
        case DRONE_STEP::ADDITIONAL_INFO2:
            text("NEW DRONE!", currentStep == DRONE_STEP::ADDITIONAL_INFO1
                                   ? std::string("Gun Drone equipped!")
                                   : granted + " equipped! ");
            // the text stays a moment over the garage, which the player may already use
            DoRunToggleButtons(true);
            StopPulse(dronesButton);
            ReleaseRunningFlag();
            break;
        case DRONE_STEP::RIGHT_UNLOCKED:
            text("RIGHT SLOT UNLOCKED!", "Lets get another drone equipped! Head to the drone garage");
            break;
        case DRONE_STEP::NONE:
            break;
    }
}

void DroneOnBoarding::OnGotoNextStep() {
    switch (currentStep) {
        case DRONE_STEP::BUTTON_CLICK:
        case DRONE_STEP::RIGHT_UNLOCKED:
            // Two seconds later the routine calls OnGotoNextStep itself, so the closing text goes
            // away without a tap.
            StartRoutine(kRunOutRoutine, RunOutTime(kRunOutTime));
            // Each first step has its own closing step, which is how the later call knows whether
            // the left flag has to be saved.
            currentStep = currentStep == DRONE_STEP::BUTTON_CLICK ? DRONE_STEP::ADDITIONAL_INFO1
                                                                  : DRONE_STEP::ADDITIONAL_INFO2;
            UpdatePanel();
            break;
        case DRONE_STEP::ADDITIONAL_INFO1:
            Close();
            // Saved only at this point, so a left tutorial disabled earlier starts again at a
            // later check.
            PlayerData::SaveData(Misc::LeftDroneTutorial, true, true);
            break;
        case DRONE_STEP::ADDITIONAL_INFO2:
            Close();
            break;
        case DRONE_STEP::NONE:
            break;
    }
}

engine::Routine DroneOnBoarding::RunOutTime(float time) {
    co_await engine::Seconds(time);
    // Tells Close that it is being called from inside this routine, which must not stop itself
    // while it is still executing.
    runningOut_ = true;
    OnGotoNextStep();
    runningOut_ = false;
}

void DroneOnBoarding::Close() {
    // once: a tap and the run-out both reach here, whichever comes second finds it closed
    currentStep = DRONE_STEP::NONE;
    // After a tap the timer is still pending; left alone, it could advance a tutorial opened again
    // before the two seconds are over.
    if (!runningOut_) StopRoutine(kRunOutRoutine);
    if (mainPanel) mainPanel->SetAlpha(0);
    if (buttonContainer) buttonContainer->depth = 1;
    ClearNextStep();
}

}  // namespace Tutorials
