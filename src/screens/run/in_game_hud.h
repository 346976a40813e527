// The in-run HUD and the result screen of "GameScene", laid out under the scene's interface root:
// the score, gold, target and health bar over the road, the damage flash, and the result panel
// with its level-up popup, chest panel, drone evolution screen and the cover that leaves the run.
#pragma once

namespace engine {
class GameObject;
}
class InGameUIController;

namespace UI {

// How far below the top of the safe area the run's figures and the pause button reach.
constexpr float kHudBandDepth = 86;

InGameUIController* BuildInGameHUD(engine::GameObject* uiRoot);

}  // namespace UI
