// A pickup's upgrade card in the pickups view, with an info button that opens the view's popup.
#pragma once

#include <functional>
#include <memory>

#include "screens/garage/card_script.h"

class PickupData;

namespace DataSchema {
class PlayerPickupData;
}

namespace UI {

class PickupsShopScript;

class PickupItemScript : public CardScript {
  public:
    // scene data
    engine::GameObject* InfoButton = nullptr;
    PickupsShopScript* Parent = nullptr;
    // What the info button asks of the view; the view sets it when it fills the card.
    std::function<void(const PickupData&)> ShowInfo;

    std::shared_ptr<PickupData> Pickup;

    void OnEnable() override;
    void OnDisable() override;
    void Init(std::shared_ptr<PickupData> pickup, DataSchema::PlayerPickupData* state);
    void InfoButtonOnTap(engine::GameObject* go);
};

}  // namespace UI
