// The menu's feature tutorials (bounties, leagues, daily challenge, missions, new car), each on its
// own panel under "Tutorials" beside the views, so a view change never switches them off.
#pragma once

namespace engine {
class GameObject;
}
class HUDManager;
class MainMenuScript;

namespace Tutorials {

// Built in check order: at one check the first whose conditions hold starts.
void BuildFeatureTutorials(engine::GameObject* ui, MainMenuScript* menu, HUDManager* hud);

}  // namespace Tutorials
