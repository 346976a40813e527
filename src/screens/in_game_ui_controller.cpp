/*
 * Keeps the in-run labels and the pause button up to date. The button waits for the game-started
 * event, while Update polls the game and leaves the labels empty until the run has started.
 */
#include "screens/in_game_ui_controller.h"

#include "engine/game_object.h"
#include "engine/ui/label.h"
#include "framework/action_manager.h"
#include "framework/utils.h"
#include "meta/onboarding_manager.h"
#include "race/app_data.h"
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
    // A missing onboarding manager counts as not running. While onboarding runs the button stays
    // hidden until something calls ShowPauseButton itself.
    if (!onboarding || !onboarding->IsRunning()) ShowPauseButton();
}

namespace {
void Show(engine::Label* label, std::string text) {
    // Update comes through here three times a frame, so the comparison keeps SetText for text that
    // has changed.
    if (label && text != label->text()) label->SetText(std::move(text));
}
}  // namespace

void InGameUIController::Update() {
    const Game* game = Game::Instance();
    if (!game) return;
    Show(scoreLabel, game->started ? Utils::CommafyNumber(game->distanceScore + game->killScore) : "");
    const AppData* results = AppData::Instance();
    // Without AppData both target lines go blank, while the score above still shows.
    Show(targetNameLabel, game->started && results ? results->nameText : "");
    Show(targetScoreLabel, game->started && results ? results->scoreText : "");
}
