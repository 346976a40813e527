/*
 * Puts the first-run steps on screen and takes them down again. ShowStep turns the overlay's alpha
 * up, raises the manager's running flag, sets the texts and starts what the step needs; Hide is
 * then called with the same step. Messages go through Type, which copies them into typed_ for the
 * AnimateMessage routine to read over many frames. The hold put on the run at TapShoot lasts until
 * SwipeMove is hidden. Labels, panels and singletons are checked for null, so a scene may lack
 * some of them.
 */
#include "screens/menu/onboarding_script.h"

#include "analytics/analytics_events.h"
#include "engine/game_object.h"
#include "engine/ui/label.h"
#include "engine/ui/panel.h"
#include "engine/ui/sprite.h"
#include "framework/action_manager.h"
#include "meta/tutorial_base.h"
#include "race/game.h"
#include "race/spawner.h"

void OnboardingScript::Awake() {
    if (OnboardingPanel) OnboardingPanel->depth = OnboardingPanelDepth;
    typed_.reserve(kTypedRoom);
}

void OnboardingScript::OnDisable() {
    ZVActionManager::Onboarding::GotoNextStep = nullptr;
    MessageAnimatorRunning = false;  // the typing routine ends with the object
    // A step still on screen when its scene goes would leave the flag set for good: the next
    // run would start by itself without traffic, and the back key and pause would stay dead.
    if (stepShown_) {
        stepShown_ = false;
        if (OnboardingManager* onboarding = OnboardingManager::Instance()) onboarding->SetIsRunning(false);
    }
}

void OnboardingScript::SetTitle(const std::string& title) {
    if (Title) Title->SetText(title);
}

// A call made while a message is being typed is dropped, not queued. Assigning typed_ at that
// point would change the string the running routine is still walking through.
void OnboardingScript::Type(std::string_view message) {
    if (MessageAnimatorRunning) return;  // the earlier message is typed to its end
    typed_.assign(message);              // not touched again until this one is typed out
    StartRoutine(AnimateMessage());
}

engine::Routine OnboardingScript::AnimateMessage() {
    MessageAnimatorRunning = true;
    const std::string& message = typed_;
    // laid out once, whole, and shown as far as it is typed
    if (Message) {
        Message->SetText(message);
        Message->SetShownBytes(0);
    }
    // The delay is shared out over all bytes, markup included, so typing takes about a second at
    // most. kSwipeMoveText has 52 bytes, 22 of them markup: each wait is 1/52 s, and the 30
    // visible characters take about 0.58 s. The empty case avoids a division by zero.
    const float delay = message.empty() ? 0.0f : 1.0f / static_cast<float>(message.size());
    // only the text's own characters wait
    size_t shown = 0;
    // TypedShows carries its place in the markup from one byte to the next in this flag, so it has
    // to outlive a single pass of the loop.
    bool inTag = false;
    for (char c : message) {
        if (!Tutorials::TypedShows(c, inTag)) continue;
        if (Message) Message->SetShownBytes(++shown);
        co_await engine::Seconds(delay);
    }
    // an unclosed "[" still shows the whole text
    if (Message) Message->SetText(message);
    MessageAnimatorRunning = false;
}

// Used by both in-run steps. Calling it again for SwipeMove keeps the run held even when TapShoot
// was never shown in this scene.
void OnboardingScript::HoldRunBack() {
    if (Game* game = Game::Instance()) {
        game->DisableDistanceCounter();
        game->DisableDurationCounter();
    }
    if (GameSpawner* spawner = GameSpawner::Instance()) spawner->DisableSpawn();
}

void OnboardingScript::LiftButtonContainer() {
    if (ButtonContainer) ButtonContainer->depth = OnboardingPanelDepth + 1;
}

void OnboardingScript::LogPlayButton() {
    if (AnalyticsEvents* analytics = AnalyticsEvents::Instance())
        analytics->LogFTUEvent(3, "play_button_tapped");
}

// Works from the last step the manager reports. None or Welcome prepares both messages, TapShoot
// only the swipe text and its arrows, and a later step nothing.
void OnboardingScript::PrepareRunSteps() {
    OnboardingManager* onboarding = OnboardingManager::Instance();
    if (!onboarding || !Message) return;
    const OnboardStep last = onboarding->GetLastStep();
    const bool tapShoot = last == OnboardStep::None || last == OnboardStep::Welcome;
    if (!tapShoot && last != OnboardStep::TapShoot) return;
    if (tapShoot) Message->PrepareText(kTapShootText);
    Message->PrepareText(kSwipeMoveText);
    if (swipArrows)
        for (engine::Sprite* sprite : swipArrows->GetComponentsInChildren<engine::Sprite>(true)) sprite->PreparePicture();
}

void OnboardingScript::ShowStep(OnboardStep step) {
    if (OnboardingPanel) OnboardingPanel->SetAlpha(1);
    if (OnboardingManager* onboarding = OnboardingManager::Instance()) onboarding->SetIsRunning(true);
    stepShown_ = true;
    switch (step) {
        case OnboardStep::Welcome:
            SetTitle("HEY! WELCOME TO ZELVANA");
            Type("Lets get you in a car and see what you can do");
            // Only the welcome locks the menu; the two drone steps just lift the button container.
            ToggleColliders(false);
            Tutorials::Pulse(playButtonTransform, true);  // the welcome's box stands right over Play
            LiftButtonContainer();
            if (AnalyticsEvents* analytics = AnalyticsEvents::Instance())
                analytics->LogFTUEvent(2, "text_welcome");
            Tutorials::AddOneShotClick(playButtonTransform, [this] { LogPlayButton(); });
            break;
        case OnboardStep::TapShoot:
            Type(kTapShootText);
            HoldRunBack();
            break;
        case OnboardStep::SwipeMove:
            Type(kSwipeMoveText);
            if (swipArrows) swipArrows->SetActive(true);
            HoldRunBack();
            break;
        case OnboardStep::DroneUnlock:
            SetTitle("ZELVANA");
            Type("Lets get you some extra firepower! Head to the drone garage");
            LiftButtonContainer();
            break;
        case OnboardStep::RightSlotUnlock:
            SetTitle("ZELVANA");
            Type("Right drone slot unlocked! Lets equip another drone");
            LiftButtonContainer();
            break;
        default:
            break;
    }
}

// TapShoot falls to the default case on purpose of order: the run stays held, since SwipeMove is
// the step that releases it.
void OnboardingScript::Hide(OnboardStep step) {
    switch (step) {
        case OnboardStep::Welcome:
        case OnboardStep::DroneUnlock:
        case OnboardStep::RightSlotUnlock:
            ResetDepths();
            break;
        case OnboardStep::SwipeMove:
            if (swipArrows) swipArrows->SetActive(false);
            if (GameSpawner* spawner = GameSpawner::Instance()) spawner->EnableSpawn();
            if (Game* game = Game::Instance()) {
                game->EnableDistanceCounter();
                game->EnableDurationCounter();
            }
            break;
        default:
            break;
    }
    if (OnboardingPanel) OnboardingPanel->SetAlpha(0);
    // From here on OnDisable leaves the manager's running flag alone; Hide itself does not lower
    // it.
    stepShown_ = false;
}

// Undoes LiftButtonContainer: with the default panel depth of 5 the container goes from 6 back to
// 1. The colliders follow kToggleDelay later.
void OnboardingScript::ResetDepths() {
    if (ButtonContainer) ButtonContainer->depth = 1;
    ToggleColliders(true);
}

void OnboardingScript::ToggleColliders(bool value) {
    StartRoutine(ToggleCollidersLater(value));
}

engine::Routine OnboardingScript::ToggleCollidersLater(bool value) {
    co_await engine::Seconds(kToggleDelay);
    Tutorials::SetMenuTappable(colliders, ButtonsToLock, value);
}
