/*
 * Runs a two-text tutorial over the main menu as a small state machine, set up by a script of
 * texts, flag, level and analytics steps. OnMainMenuLoaded decides whether it starts; after that
 * OnNextStep moves the state from START to START2 to SCREEN, and UpdatePanel carries out what the
 * new state shows, arms or closes. The first two states each arm the tap that leads on.
 */
#include "meta/bounty_on_boarding.h"

#include "analytics/analytics_events.h"
#include "config/data_manager.h"
#include "config/player_level_config.h"
#include "engine/log.h"
#include "engine/ui/label.h"
#include "meta/onboarding_manager.h"
#include "meta/trigger_next_step_event.h"
#include "profile/player_data.h"
#include "profile/player_schema.h"

namespace Tutorials {

namespace {
// Filled by position, so the order must follow the fields of Script. The tutorial keeps only a
// reference to it, so it must outlive the tutorial, as static storage ensures.
const LeaderboardTutorial::Script kBounty = {
    &PlayerLevelConfig::BOUNTY_UNLOCK_LEVEL,
    Vireo::MiscellaneousSchema::BountyTutorial,
    "BOUNTY UNLOCKED!",
    "You can now hunt other racers to earn gem bounties",
    "Destroy racer cars and collect their pictures to claim bounties!",
    35,
    "text_bounty_unlocked_1",
    36,
    "text_bounty_unlocked_2",
    37,
    "bounty_screen",
    false,
};

void LogStep(int32_t step, const char* name) {
    if (AnalyticsEvents* analytics = AnalyticsEvents::Instance()) analytics->LogFTUEvent(step, name);
}
}  // namespace

BountyOnBoarding::BountyOnBoarding() : LeaderboardTutorial(kBounty) {}

void LeaderboardTutorial::OnMainMenuLoaded() {
    const DataManager* data = DataManager::Instance();
    const OnboardingManager* onboarding = OnboardingManager::Instance();
    if (!data || !data->playerLevelConfig || !onboarding) {
        engine::Debug::LogWarning("Tutorial check skipped: no level configuration or onboarding manager");
        return;
    }
    if (PlayerData::CurrentPlayerLevel() < (*data->playerLevelConfig).*script_.unlockLevel) return;
    // A running onboarding leaves the flag unwritten, so a later menu load can still start this
    // tutorial.
    if (PlayerData::GetSavedBoolValue(script_.flag) || onboarding->IsRunning()) return;
    PlayerData::SaveData(script_.flag, true, true);
    Opening(buttonsContainer);
    currentState = CURRENT_STATE::START;
    UpdatePanel();
}

void LeaderboardTutorial::UpdatePanel() {
    switch (currentState) {
        case CURRENT_STATE::START:
            if (title) title->SetText(script_.title);
            DoRunAnimateMessage(script_.firstText);
            if (nextStep) nextStep->Init([this] { OnNextStep(); });
            DoRunToggleButton(false, leaderboardButton);
            LogStep(script_.firstStep, script_.firstName);
            break;
        case CURRENT_STATE::START2:
            if (title) title->SetText(script_.title);
            DoRunAnimateMessage(script_.secondText);
            DoRunToggleButton(true, leaderboardButton);
            Pulse(leaderboardButton);
            // later than the trigger's own emptying of the slot after this step runs
            Invoke("RegisterNextStep", 0.1f, [this] { RegisterNextStep(); });
            LogStep(script_.secondStep, script_.secondName);
            // The tap is armed either here or in SCREEN, not in both: the bounty script has false,
            // so the tap that ends the second text is itself logged as step 37.
            if (!script_.tapAfterEnd)
                AddOneShotClick(leaderboardButton, [this] { LogStep(script_.tapStep, script_.tapName); });
            break;
        case CURRENT_STATE::SCREEN:
            // Empties the slot RegisterNextStep filled, as no step follows this one.
            ClearNextStep();
            Closing(buttonsContainer, leaderboardButton);
            // added during the ending tap, so only the next one counts
            if (script_.tapAfterEnd)
                AddOneShotClick(leaderboardButton, [this] { LogStep(script_.tapStep, script_.tapName); });
            break;
    }
}

void LeaderboardTutorial::OnNextStep() {
    // SCREEN is the end: a late call must not close the panels and arm the click again.
    if (currentState == CURRENT_STATE::SCREEN) return;
    currentState = currentState == CURRENT_STATE::START ? CURRENT_STATE::START2 : CURRENT_STATE::SCREEN;
    UpdatePanel();
}

void LeaderboardTutorial::RegisterNextStep() {
    SetNextStep(&LeaderboardTutorial::OnNextStep);
}

}  // namespace Tutorials
