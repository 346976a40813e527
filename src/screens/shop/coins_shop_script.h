// The coin section of the shop: six coin packs, bought with gems, in their display order.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "engine/game_object.h"
#include "screens/shell/abstract_view.h"

namespace Models {
class IAPProductPrototype;
}

namespace UI {

using ShopProductList = std::vector<std::shared_ptr<Models::IAPProductPrototype>>;

// The products of store by ascending Index (ties keep their order), at most slots of them; fewer
// than slots are logged under owner's name.
ShopProductList ShopProducts(const std::string& owner, const char* store, size_t slots);

// Gives pack k the k-th product of store; packs left over hide.
template <class Item, size_t N>
void FillPacks(const std::string& owner, const char* store, Item* const (&packs)[N]) {
    const ShopProductList products = ShopProducts(owner, store, N);
    for (size_t i = 0; i < N; ++i) {
        if (!packs[i]) continue;
        if (i < products.size())
            packs[i]->Set(products[i]);
        else
            packs[i]->gameObject()->SetActive(false);
    }
}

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
