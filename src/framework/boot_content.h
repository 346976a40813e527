// The application's scenes and the boot's manager template list.
#pragma once

#include <string>
#include <vector>

namespace Boot {

// The manager templates, in creation order. Each manager comes after every manager it needs when it
// wakes: the drone manager before the configuration manager (whose load initialises it), both
// before the application manager, then everything that reads configuration or saves.
const std::vector<std::string>& ManagerTemplatePaths();

// Registers the manager templates and the scenes "SplashScene", "MainMenuScene" and "GameScene".
void RegisterContent();

}  // namespace Boot
