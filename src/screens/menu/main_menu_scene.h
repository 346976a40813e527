// "MainMenuScene": the menu's views, top bar, popups and transition, laid out for a portrait
// phone screen (640 x 1136, origin at the centre).
#pragma once

class HUDManager;

namespace MainMenuScene {

// Registers the builder under "MainMenuScene"; its objects come under the boot's guard.
void Register();
// The menu's interface and its view manager (without the guard), for the scene and for tests.
HUDManager* BuildMenu();

}  // namespace MainMenuScene
