// A card's five stars, and the blink of the newest star after an upgrade.
#pragma once

#include <string>
#include <vector>

#include "engine/behaviour.h"

namespace engine {
class Sprite;
}

namespace UI {

class StarsPanelScript : public engine::Behaviour {
  public:
    static constexpr const char* EnabledStar = "Star_Filled";
    static constexpr const char* DisabledStar = "Star_Empty";

    // scene data
    engine::Sprite* Star1 = nullptr;
    engine::Sprite* Star2 = nullptr;
    engine::Sprite* Star3 = nullptr;
    engine::Sprite* Star4 = nullptr;
    engine::Sprite* Star5 = nullptr;
    std::vector<engine::Sprite*> Stars;  // Star1..Star5, filled in Awake

    void Awake() override;
    void UpdateStars(int stars);  // the first `stars` filled, the rest empty
    // Blinks the last filled star after 2 x delay, then raises the upgrade-effect event; with no
    // filled star the event is raised at once.
    void PlayStartFX(float delay);
};

}  // namespace UI
