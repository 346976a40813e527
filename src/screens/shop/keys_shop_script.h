// The key section of the shop: six key packs bought with gems, sold by the coin-pack item.
#pragma once

#include "screens/shell/abstract_view.h"

namespace UI {

class CoinPackItem;

class KeysShopScript : public AbstractView {
  public:
    static constexpr int kSlots = 6;
    static constexpr const char* kStore = "keys";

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
