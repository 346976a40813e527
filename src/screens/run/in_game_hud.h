// The in-run HUD and the result screen of "GameScene", laid out under the scene's interface root:
// the score, gold, target and health bar over the road, the damage flash, and the result panel
// with its level-up popup, chest panel, drone evolution screen and the cover that leaves the run.
#pragma once

#include "engine/behaviour.h"

namespace engine {
class GameObject;
}
class InGameUIController;

namespace UI {

// How far below the top of the safe area the run's figures and the pause button reach.
constexpr float kHudBandDepth = 86;

// On an object at the floor of the figures' band: keeps Game::HUD_FLOOR_Y there in road units,
// so the road's marks come in below the figures; gone with the HUD, it leaves no floor behind.
class HudBandFloor : public engine::Behaviour {
  public:
    void Start() override { LateUpdate(); }
    void LateUpdate() override;
    void OnDestroy() override;
};

InGameUIController* BuildInGameHUD(engine::GameObject* uiRoot);

}  // namespace UI
