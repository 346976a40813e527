/*
 * Start hands the six scene slots to FillPacks with the "keys" store name, using coin-pack items.
 */
#include "screens/shop/keys_shop_script.h"

#include "screens/shop/coin_pack_item.h"
#include "screens/shop/coins_shop_script.h"

namespace UI {

void KeysShopScript::Start() {
    CoinPackItem* const packs[kSlots] = {CoinPack1, CoinPack2, CoinPack3, CoinPack4, CoinPack5, CoinPack6};
    FillPacks("KeysShopScript", kStore, packs);
}

}  // namespace UI
