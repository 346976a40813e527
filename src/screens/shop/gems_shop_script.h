// The gem section of the shop: six real-money gem packs, in their display order.
#pragma once

#include "screens/shell/abstract_view.h"

namespace UI {

class GemPackItem;

class GemsShopScript : public AbstractView {
  public:
    static constexpr int kSlots = 6;
    static constexpr const char* kStore = "gems";

    // scene data
    GemPackItem* GemPack1 = nullptr;
    GemPackItem* GemPack2 = nullptr;
    GemPackItem* GemPack3 = nullptr;
    GemPackItem* GemPack4 = nullptr;
    GemPackItem* GemPack5 = nullptr;
    GemPackItem* GemPack6 = nullptr;

    void Start() override;  // the store's products by ascending Index fill the packs; slots left over hide
};

}  // namespace UI
