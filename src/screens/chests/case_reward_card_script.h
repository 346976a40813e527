// One reward card of the chest reveal: the reward's icon or drone body, its title and count, with a
// highlight and a pop as a card is filled.
#pragma once

#include <string>

#include "config/config_enums.h"
#include "engine/behaviour.h"

namespace engine {
class GameObject;
class Label;
class Sprite;
class TweenAlpha;
class TweenScale;
}  // namespace engine

namespace UI {

class StoreDroneScript;

class CaseRewardCardScript : public engine::Behaviour {
  public:
    static constexpr int kBGWidth = 165;       // a part card
    static constexpr int kWideBGWidth = 250;   // the armour card with its card count
    static constexpr float kArmorIconX = -70;  // the armour icon beside its wide count

    // scene data
    engine::Sprite* BG = nullptr;
    engine::Label* Title = nullptr;
    engine::Sprite* Icon = nullptr;
    StoreDroneScript* Drone = nullptr;
    engine::Label* Count = nullptr;
    engine::TweenScale* ScaleAnimation = nullptr;
    engine::TweenAlpha* AlphaAnimation = nullptr;
    engine::GameObject* BGHighlight = nullptr;

    // Highlights the card with its count: "x{count}" for an empty text, else the text.
    void Set(CaseRewardType type, int count, const std::string& countToDisplay);
    void Set(CaseRewardType type, int count);
    void Reset();                          // icon back in line, narrow BG, no highlight or count
    void SetIconOffset(float x, float y);  // the icon's local x; y is kept as it is
};

}  // namespace UI
