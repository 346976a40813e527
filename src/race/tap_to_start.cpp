#include "race/tap_to_start.h"

#include "engine/game_object.h"
#include "engine/time.h"
#include "framework/action_manager.h"
#include "meta/onboarding_manager.h"

void TapToStart::OnEnable() {
    ZVActionManager::Game::GameInitialized.Add(this, &TapToStart::OnGameInitialized);
}

void TapToStart::OnDisable() {
    ZVActionManager::Game::GameInitialized.Remove(this, &TapToStart::OnGameInitialized);
}

void TapToStart::OnGameInitialized() {
    Invoke("CheckAfterFrame", engine::Time::deltaTime(), [this] { CheckAfterFrame(); });
}

void TapToStart::CheckAfterFrame() {
    // Only a step on screen starts the run by itself: pending chest rewards alone also make the
    // onboarding read as running, and nothing would then switch spawning and the counters on.
    const OnboardingManager* onboarding = OnboardingManager::Instance();
    if (onboarding && onboarding->IsStepRunning()) StartRun();
    start = true;
}

void TapToStart::OnStartTapped() {
    if (!start) return;
    StartRun();
}

void TapToStart::StartRun() {
    if (auto& e = ZVActionManager::Game::GameStarted) e.Invoke();
    gameObject()->SetActive(false);
}
