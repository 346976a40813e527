// The level-up popup of the result screen: the new level, what it unlocks (vehicles, then
// features, else a random cheer), the key refill, the level's score bonus and its coin or gem
// reward, which is queued as soon as the popup is filled.
#pragma once

#include <string>

#include "engine/behaviour.h"

namespace engine {
class GameObject;
class Label;
class Sprite;
}  // namespace engine

class InGameUIController;
class PlayerLevelConfig;

namespace UI {

class LevelUpScreen : public engine::Behaviour {
  public:
    // scene data
    engine::Label* LevelLabel = nullptr;
    engine::Label* unlockedItems = nullptr;  // multi-line
    engine::Label* bonusLabel = nullptr;
    engine::Sprite* rewardSprite = nullptr;
    engine::Label* rewardText = nullptr;
    // the popup's button: it opens the level's chest when the level grants one, else it goes on
    engine::Label* openLabel = nullptr;

    // Fills the popup for the player's current level, which is already the new one, and queues
    // the level's reward.
    void Init();

    // The unlock lines of a level; random messages only when nothing unlocks.
    static std::string UnlockText(const PlayerLevelConfig& cfg, int level);
    // "{0}%" of the bonus factor in its shortest form (0.15 reads "15%", not "15.000001%").
    static std::string BonusText(float factor);

  private:
    void GrantReward(const PlayerLevelConfig& cfg, int level);
};

// Fills `popup` (an object with its own panel, over the result panel) with the level-up layout:
// the window, title, level badge, unlock text, bonus, reward and the OPEN button. Hidden.
LevelUpScreen* BuildLevelUpPopup(engine::GameObject* popup, InGameUIController* hud);

}  // namespace UI
