// One pre-run booster of the game scene's panel: a tap equips it when the gems for everything
// equipped could be paid, or unequips it. Nothing is paid here; the run pays when it starts.
#pragma once

#include <memory>

#include "engine/behaviour.h"

struct ConsumableConfig;

namespace engine {
class BoxCollider;
class GameObject;
class Label;
class Sprite;
}  // namespace engine

namespace Utils {
class ShowAndHideText;
}

namespace UI {

class Consumable : public engine::Behaviour {
  public:
    // "template" is a keyword here: the config the item shows
    std::shared_ptr<ConsumableConfig> templateConfig;
    bool equipped = false;

    // scene data
    engine::Label* ConsumableName = nullptr;
    engine::Label* cost = nullptr;
    engine::Sprite* icon = nullptr;
    engine::GameObject* equippedMark = nullptr;
    engine::GameObject* buyButton = nullptr;
    engine::GameObject* godRays = nullptr;
    Utils::ShowAndHideText* text = nullptr;
    engine::BoxCollider* boxCollider = nullptr;

    void Init(std::shared_ptr<ConsumableConfig> config);
    void OnTapConsumable();

  private:
    void ShowEquipped();
};

}  // namespace UI
