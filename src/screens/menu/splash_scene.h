// What "SplashScene" shows beside the boot object: the title, the car growing into view and the
// loading bar, with the splash gate that leaves for the main menu.
#pragma once

class SplashScript;

namespace SplashScene {

SplashScript* BuildContent();

}  // namespace SplashScene
