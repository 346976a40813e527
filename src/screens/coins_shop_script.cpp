/*
 * Fills the coin shop's pack slots once at start with the store's products, in rising Index order,
 * and hides the slots left over.
 */
#include "screens/coins_shop_script.h"

#include <algorithm>
#include <string>

#include "config/data_manager.h"
#include "config/store_records.h"
#include "engine/game_object.h"
#include "framework/utils.h"
#include "screens/coin_pack_item.h"

namespace UI {

void CoinsShopScript::Start() {
    CoinPackItem* slots[kSlots] = {CoinPack1, CoinPack2, CoinPack3, CoinPack4, CoinPack5, CoinPack6};
    std::vector<std::shared_ptr<Models::IAPProductPrototype>> products;
    if (const DataManager* data = DataManager::Instance()) products = data->GetIAPProductsByStore(kStore);
    // The sort is stable, so products with an equal Index keep the order in which they were
    // returned.
    std::stable_sort(products.begin(), products.end(),
                     [](const auto& a, const auto& b) { return a->Index < b->Index; });
    // With 4 products, slots 0 to 3 are set and the rest are switched off; products beyond kSlots
    // are dropped without a log.
    const int count = static_cast<int>(std::min<size_t>(products.size(), kSlots));
    if (count < kSlots)
        Utils::LogError("[CoinsShopScript] " + std::to_string(products.size()) + " \"" + kStore +
                        "\" products for " + std::to_string(kSlots) + " packs");
    for (int i = 0; i < kSlots; ++i) {
        if (!slots[i]) continue;
        if (i < count)
            slots[i]->Set(products[static_cast<size_t>(i)]);
        else
            slots[i]->gameObject()->SetActive(false);
    }
}

}  // namespace UI
