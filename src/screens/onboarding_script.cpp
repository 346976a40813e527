/*
 * Shows each onboarding step's texts at once and holds the run back for the two in-run steps.
 * ShowStep turns on the overlay and the manager's running flag before it picks the step; Hide
 * turns the overlay off and, for SwipeMove, releases the run.
 */
#include "screens/onboarding_script.h"

#include "engine/game_object.h"
#include "engine/ui/label.h"
#include "engine/ui/panel.h"
#include "race/game.h"
#include "race/spawner.h"

// An empty title leaves the label's earlier title in place, which is how the in-run steps call it;
// an empty message would clear the text.
void OnboardingScript::SetMessage(const std::string& title, const std::string& message) {
    if (Title && !title.empty()) Title->SetText(title);
    if (Message) Message->SetText(message);
}

void OnboardingScript::HoldRunBack() {
    if (Game* game = Game::Instance()) {
        game->DisableDistanceCounter();
        game->DisableDurationCounter();
    }
    if (GameSpawner* spawner = GameSpawner::Instance()) spawner->DisableSpawn();
}

void OnboardingScript::ShowStep(OnboardStep step) {
    if (OnboardingPanel) OnboardingPanel->SetAlpha(1);
    if (OnboardingManager* onboarding = OnboardingManager::Instance()) onboarding->SetIsRunning(true);
    switch (step) {
        case OnboardStep::Welcome:
            SetMessage("HEY! WELCOME TO ZELVANA", "Lets get you in a car and see what you can do");
            break;
        case OnboardStep::TapShoot:
            SetMessage("", kTapShootText);
            HoldRunBack();
            break;
        case OnboardStep::SwipeMove:
            SetMessage("", kSwipeMoveText);
            if (swipArrows) swipArrows->SetActive(true);
            HoldRunBack();
            break;
        case OnboardStep::DroneUnlock:
            SetMessage("ZELVANA", "Lets get you some extra firepower! Head to the drone garage");
            break;
        case OnboardStep::RightSlotUnlock:
            SetMessage("ZELVANA", "Right drone slot unlocked! Lets equip another drone");
            break;
        default:
            break;
    }
}

// Hiding TapShoot only clears the overlay. Spawning and both counters stay off until SwipeMove is
// hidden, so that step has to follow for the run to go on.
void OnboardingScript::Hide(OnboardStep step) {
    if (step == OnboardStep::SwipeMove) {
        if (swipArrows) swipArrows->SetActive(false);
        if (GameSpawner* spawner = GameSpawner::Instance()) spawner->EnableSpawn();
        if (Game* game = Game::Instance()) {
            game->EnableDistanceCounter();
            game->EnableDurationCounter();
        }
    }
    if (OnboardingPanel) OnboardingPanel->SetAlpha(0);
}
