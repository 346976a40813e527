// The coin section of the shop: six coin packs, bought with gems, in their display order.
#pragma once

#include "screens/abstract_view.h"

namespace UI {

class CoinPackItem;

class CoinsShopScript : public AbstractView {
  public:
    static constexpr int kSlots = 6;
    static constexpr const char* kStore = "gold";

    // scene data
    CoinPackItem* CoinPack1 = nullptr;
    CoinPackItem* CoinPack2 = nullptr;
    CoinPackItem* CoinPack3 = nullptr;
    CoinPackItem* CoinPack4 = nullptr;
    CoinPackItem* CoinPack5 = nullptr;
    CoinPackItem* CoinPack6 = nullptr;

    void Start() override;  // the store's products by ascending Index fill the packs; slots left over hide
};

}  // namespace UI
