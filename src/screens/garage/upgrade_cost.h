// An upgrade price on a card: the currency icon and the amount.
#pragma once

#include <optional>

#include "config/cost.h"
#include "engine/behaviour.h"

namespace engine {
class Label;
class Sprite;
}  // namespace engine

namespace UI {

class UpgradeCost : public engine::Behaviour {
  public:
    // scene data
    engine::Sprite* sprite = nullptr;
    engine::Label* label = nullptr;

    // No price keeps what is shown; gems when the gem amount is above 0, else gold.
    void Init(const std::optional<DataStructures::Cost>& cost);
};

}  // namespace UI
