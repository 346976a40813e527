#include "race/director.h"

#include "framework/action_manager.h"
#include "race/scenarios.h"
#include "race/spawner.h"

void GameDirector::Awake() {
    updateGameSpeedKEnabled = false;
    instance_ = this;
}

void GameDirector::OnEnable() {
    ZVActionManager::Game::GameInitialized.Add(this, &GameDirector::OnGameInitalized);
    ZVActionManager::Game::AvatarRevive.Add(this, &GameDirector::OnAvatarRevive);
}

void GameDirector::OnDisable() {
    ZVActionManager::Game::GameInitialized.Remove(this, &GameDirector::OnGameInitalized);
    ZVActionManager::Game::AvatarRevive.Remove(this, &GameDirector::OnAvatarRevive);
}

void GameDirector::OnDestroy() {
    if (instance_ == this) instance_ = nullptr;
}

void GameDirector::OnStarted() {
    gameSpawner = GameSpawner::Instance();
    reviveSlowGameSpeedK = 1;
}

void GameDirector::OnUpdate(float /*dt*/) {
    if (!gameSpawner) return;  // the run has not started
}

void GameDirector::OnAvatarRevive(ReviveMethod, int32_t) {
    reviveSlowGameSpeedK = REVIVE_SLOW_GAMESPEED_K;
}
