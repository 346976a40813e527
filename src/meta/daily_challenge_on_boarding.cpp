/*
 * Runs a three-state tutorial over the main menu, driven by a constant script of level, texts and
 * analytics steps. OnMainMenuLoaded decides whether to open it, UpdatePanel does the work of the
 * state just entered, and OnNextStep moves currentState on and calls UpdatePanel again. A state
 * must therefore be set before UpdatePanel is called.
 */
#include "meta/daily_challenge_on_boarding.h"

#include "analytics/analytics_events.h"
#include "config/data_manager.h"
#include "config/player_level_config.h"
#include "engine/log.h"
#include "engine/ui/label.h"
#include "engine/ui/panel.h"
#include "meta/onboarding_manager.h"
#include "meta/trigger_next_step_event.h"
#include "profile/player_data.h"
#include "profile/player_schema.h"

namespace Tutorials {

namespace {
// The base class keeps a reference to this object and the last tap handler captures it too, so it
// needs static lifetime. The second text and the later tap share step 24 and differ only in their
// names.
const FeatureScreenTutorial::Script kDaily = {
    &PlayerLevelConfig::DAILY_UNLOCK_LEVEL,
    Vireo::MiscellaneousSchema::DailyChallengeTutorial,
    "DAILY CHALLENGE",
    "Good job! Daily Challenges are unlocked!",
    "Destroy the helicopter and collect the daily star to claim your reward!",
    23,
    "text_daily_challenge_1",
    24,
    "text_daily_challenge_2",
    24,
    "daily_challenge_screen",
};

void LogStep(int32_t step, const char* name) {
    if (AnalyticsEvents* analytics = AnalyticsEvents::Instance()) analytics->LogFTUEvent(step, name);
}
}  // namespace

DailyChallengeOnBoarding::DailyChallengeOnBoarding() : FeatureScreenTutorial(kDaily) {}

void FeatureScreenTutorial::OnMainMenuLoaded() {
    const DataManager* data = DataManager::Instance();
    const OnboardingManager* onboarding = OnboardingManager::Instance();
    if (!data || !data->playerLevelConfig || !onboarding) {
        engine::Debug::LogWarning("Tutorial check skipped: no level configuration or onboarding manager");
        return;
    }
    // exactly at the unlock level: a player already past it never sees it
    if (PlayerData::CurrentPlayerLevel() != (*data->playerLevelConfig).*script_.unlockLevel) return;
    if (PlayerData::GetSavedBoolValue(script_.flag) || onboarding->IsRunning()) return;
    Opening(buttonsContainer);
    // Set again on each opening, so a run that stopped in SCREEN starts over from the first text.
    currentState = CURRENT_STATE::START;
    UpdatePanel();
}

void FeatureScreenTutorial::UpdatePanel() {
    switch (currentState) {
        case CURRENT_STATE::START:
            if (title) title->SetText(script_.title);
            DoRunAnimateMessage(script_.firstText);
            SetNextStep(&FeatureScreenTutorial::OnNextStep);
            Pulse(FeatureButton());
            LogStep(script_.firstStep, script_.firstName);
            break;
        case CURRENT_STATE::SCREEN:
            DoRunAnimateMessage(script_.secondText);
            if (buttonsContainer) buttonsContainer->depth = 1;
            LogStep(script_.secondStep, script_.secondName);
            if (triggerNext) triggerNext->Init([this] { OnNextStep(); });
            break;
        case CURRENT_STATE::END: {
            Closing(nullptr, FeatureButton());  // the container went back in the screen step
            PlayerData::SaveData(script_.flag, true, true);
            // The handler captures the script instead of this, so it does not depend on the
            // tutorial object when the tap comes.
            const Script& s = script_;
            AddOneShotClick(FeatureButton(), [&s] { LogStep(s.tapStep, s.tapName); });
            break;
        }
    }
}

void FeatureScreenTutorial::OnNextStep() {
    switch (currentState) {
        case CURRENT_STATE::START:
            // From here the handler set in START no longer advances the tutorial; the trigger
            // initialised in SCREEN does.
            ClearNextStep();
            currentState = CURRENT_STATE::SCREEN;
            break;
        case CURRENT_STATE::SCREEN:
            currentState = CURRENT_STATE::END;
            break;
        // A late call stops before UpdatePanel, so the flag is not saved again and no second click
        // handler is added.
        case CURRENT_STATE::END:
            return;
    }
    UpdatePanel();
}

}  // namespace Tutorials
