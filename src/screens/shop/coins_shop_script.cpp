/*
 * Picks a store's products for a shop section and hands them to its packs: ShopProducts sorts,
 * checks and trims the list, and Start passes the six packs to FillPacks.
 */
#include "screens/shop/coins_shop_script.h"

#include <algorithm>
#include <string>

#include "config/data_manager.h"
#include "config/store_records.h"
#include "engine/game_object.h"
#include "framework/utils.h"
#include "screens/shop/coin_pack_item.h"

namespace UI {

ShopProductList ShopProducts(const std::string& owner, const char* store, size_t slots) {
    ShopProductList products;
    if (const DataManager* data = DataManager::Instance()) products = data->GetIAPProductsByStore(store);
    // Sorting comes before the trim, so with 8 products for 6 slots the two with the highest Index
    // are dropped, not the last two configured.
    std::stable_sort(products.begin(), products.end(),
                     [](const auto& a, const auto& b) { return a->Index < b->Index; });
    if (products.size() < slots)
        Utils::LogError("[" + owner + "] " + std::to_string(products.size()) + " \"" + store + "\" products for " +
                        std::to_string(slots) + " packs");
    if (products.size() > slots) products.resize(slots);
    return products;
}

void CoinsShopScript::Start() {
    CoinPackItem* const packs[kSlots] = {CoinPack1, CoinPack2, CoinPack3, CoinPack4, CoinPack5, CoinPack6};
    FillPacks("CoinsShopScript", kStore, packs);
}

}  // namespace UI
