// The level-up popup of the result screen. For now it names the new level; the unlock list, the
// level's bonus and its coin or gem reward come with the level-up screen.
#pragma once

#include "engine/behaviour.h"

namespace engine {
class Label;
class Sprite;
}  // namespace engine

namespace UI {

class LevelUpScreen : public engine::Behaviour {
  public:
    // scene data
    engine::Label* LevelLabel = nullptr;
    engine::Label* unlockedItems = nullptr;  // multi-line
    engine::Label* bonusLabel = nullptr;
    engine::Sprite* rewardSprite = nullptr;
    engine::Label* rewardText = nullptr;

    // Fills the popup for the player's current level, which is already the new one.
    void Init();
};

}  // namespace UI
