/*
 * Start hands the six scene slots, in display order, to FillPacks together with the "gems" store
 * name.
 */
#include "screens/shop/gems_shop_script.h"

#include "screens/shop/coins_shop_script.h"
#include "screens/shop/gem_pack_item.h"

namespace UI {

void GemsShopScript::Start() {
    GemPackItem* const packs[kSlots] = {GemPack1, GemPack2, GemPack3, GemPack4, GemPack5, GemPack6};
    FillPacks("GemsShopScript", kStore, packs);
}

}  // namespace UI
