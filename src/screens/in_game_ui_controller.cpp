#include "screens/in_game_ui_controller.h"

#include "engine/game_object.h"
#include "engine/ui/label.h"
#include "framework/action_manager.h"
#include "framework/utils.h"
#include "meta/onboarding_manager.h"
#include "race/entity_manager.h"
#include "race/game.h"

void InGameUIController::Awake() {
    instance_ = this;
    if (pauseButton) pauseButton->SetActive(false);
}

void InGameUIController::OnEnable() {
    isOver = false;
    ZVActionManager::Game::GameStarted.Add(this, &InGameUIController::OnGameStarted);
}

void InGameUIController::OnDisable() {
    ZVActionManager::Game::GameStarted.Remove(this, &InGameUIController::OnGameStarted);
}

void InGameUIController::OnDestroy() {
    if (instance_ == this) instance_ = nullptr;
}

void InGameUIController::Init() {
    if (EntityManager* em = EntityManager::Instance()) a = em->GetAvatar();
    if (scoreLabel) scoreLabel->SetText("");
}

void InGameUIController::ShowPauseButton() {
    if (pauseButton) pauseButton->SetActive(true);
}

void InGameUIController::OnGameStarted() {
    const OnboardingManager* onboarding = OnboardingManager::Instance();
    if (!onboarding || !onboarding->IsRunning()) ShowPauseButton();
}

void InGameUIController::Update() {
    const Game* game = Game::Instance();
    if (!scoreLabel || !game) return;
    std::string text = game->started ? Utils::CommafyNumber(game->distanceScore + game->killScore) : "";
    if (text != scoreLabel->text()) scoreLabel->SetText(std::move(text));
}
