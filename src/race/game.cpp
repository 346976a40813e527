#include "race/game.h"

void Game::Awake() {
    if (!_instance) _instance = this;
}

void Game::OnDestroy() {
    if (_instance == this) _instance = nullptr;
}
