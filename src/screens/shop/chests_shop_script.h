// The chest section of the shop: four chest offers, the free one among them. Buying or claiming
// an offer draws a chest of its kind and opens the menu's chest reward panel with the reward.
#pragma once

#include "config/config_enums.h"
#include "screens/shell/abstract_view.h"

class ChestRewardScript;

namespace UI {

class ChestShopItem;

class ChestsShopScript : public AbstractView {
  public:
    static constexpr int kSlots = 4;

    // scene data
    ChestShopItem* ChestItem1 = nullptr;
    ChestShopItem* ChestItem2 = nullptr;
    ChestShopItem* ChestItem3 = nullptr;
    ChestShopItem* ChestItem4 = nullptr;
    ChestRewardScript* RewardScript =
        nullptr;  // the menu's panel: inside the clipped section it would be cut off

    // The HUD's panel when none was given; the configuration's offers with an order above 0 fill
    // the slots in order.
    void Start() override;

    // Draws a chest of that kind and shows the reward on the panel; false when nothing was drawn.
    bool ClaimChest(ChestType type);
};

}  // namespace UI
