// The tutorial of a car unlocked at the player's level: the garage button pulses until tapped,
// and the garage is told which car to reveal. The car counts as seen from the start.
#pragma once

#include <cstdint>
#include <string>

#include "meta/tutorial_base.h"

namespace engine {
class GameObject;
class Panel;
}  // namespace engine

namespace UI {
class UpgradesMenuScript;
}

namespace Tutorials {

class NewCarOnBoarding : public TutorialBase {
  public:
    enum class CURRENT_STATE : int32_t { START = 0, SCREEN = 1 };

    // scene data
    engine::Panel* buttonsContainer = nullptr;
    engine::GameObject* garageButton = nullptr;
    UI::UpgradesMenuScript* upgradeScript = nullptr;  // told which car to reveal

    CURRENT_STATE currentState = CURRENT_STATE::START;
    std::string car;  // the car this tutorial shows

    void OnMainMenuLoaded() override;  // the start check
    void UpdatePanel();
    void OnNextStep();

    // The car's position among the profile's vehicles in their order, or their number when absent.
    static int32_t RevealIndexOf(const std::string& vehicleId);
};

}  // namespace Tutorials
