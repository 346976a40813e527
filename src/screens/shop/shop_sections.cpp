/*
 * Assembles the chest, coin, gem and key sections in code. Each section builder adds the section's
 * script, has the item objects made as children of the section and stores them in the script's
 * slot fields. The pack sections share LayOutPacks, which takes the addresses of those fields and
 * the function that builds one item; keys reuse the coin item.
 */
#include "screens/shop/shop_sections.h"

#include <string>

#include "engine/art_names.h"
#include "engine/game_object.h"
#include "engine/ui/label.h"
#include "engine/ui/sprite.h"
#include "screens/shell/menu_widgets.h"
#include "screens/shop/chest_shop_item.h"
#include "screens/shop/chests_shop_script.h"
#include "screens/shop/coin_pack_item.h"
#include "screens/shop/coins_shop_script.h"
#include "screens/shop/gem_pack_item.h"
#include "screens/shop/gems_shop_script.h"
#include "screens/shop/keys_shop_script.h"

namespace UI {

namespace {
using engine::GameObject;

// Each column centre lies this far from the middle, so the columns are 290 apart and items 280
// wide leave a gap of 10.
constexpr float kColumnX = 145;
constexpr int kItemW = 280;

// Builds one 280 by 370 offer. Its price label and button background are looked up on the finished
// button, so MakeButton has to run before them.
ChestShopItem* BuildChestItem(GameObject* section, const std::string& name, engine::Vector3 at) {
    GameObject* go = Child(section, name, at);
    SpriteOn(go, ZV_UI("ShopItem_Frame"), 2, kItemW, 370);
    auto* item = go->AddComponent<ChestShopItem>();
    item->Name = LabelOn(Child(go, "Name", {0, 150, 0}), 4, 30);
    item->Icon = SpriteOn(Child(go, "Icon", {0, 50, 0}), ZV_UI("chest_free"), 3, 180, 150);
    item->Timer = LabelOn(Child(go, "Timer", {0, -75, 0}), 4, 26);
    item->BuyButton = MakeButton(go, "BuyButton", ZV_UI("Button_Buy"), {0, -140, 0}, 3, 220, 80);
    item->BuyButtonBG = item->BuyButton->GetComponent<engine::Sprite>();
    // Searched without the inactive flag that BuildGemPack passes, so the section has to be active
    // while its chests are built.
    item->Price = item->BuyButton->GetComponentInChildren<engine::Label>();
    item->Price->SetDimensions(140, 80);
    item->PriceIcon =
        SpriteOn(Child(item->BuyButton, "PriceIcon", {60, 0, 0}), ZV_UI("Icon_Video"), 6, 44, 44);
    // the button's three dots, dimmed with it while the free chest waits without a video
    for (int i = 0; i < 3; ++i)
        item->BuyButtonDots.push_back(
            SpriteOn(Child(item->BuyButton, "Dot" + std::to_string(i + 1), {-20.0f + 20.0f * i, -30, 0}),
                     ZV_UI("Dot"), 6, 10, 10));
    item->Timer->gameObject()->SetActive(false);
    return item;
}

// Builds one 280 by 220 pack. The coin and key sections both use it, so a change here shows in
// both, and like the chest offer it needs an active section for its label search.
CoinPackItem* BuildCoinPack(GameObject* section, const std::string& name, engine::Vector3 at) {
    GameObject* go = Child(section, name, at);
    SpriteOn(go, ZV_UI("ShopItem_Frame"), 2, kItemW, 220);
    auto* pack = go->AddComponent<CoinPackItem>();
    pack->Name = LabelOn(Child(go, "Name", {0, 85, 0}), 4, 24);
    pack->Icon = SpriteOn(Child(go, "Icon", {-70, 15, 0}), ZV_UI("store_coins_1"), 3, 100, 100);
    pack->Count = LabelOn(Child(go, "Count", {55, 15, 0}), 4, 32);
    pack->BuyButton = MakeButton(go, "BuyButton", ZV_UI("Button_Buy"), {0, -70, 0}, 3, 200, 64);
    pack->Price = pack->BuyButton->GetComponentInChildren<engine::Label>();
    // Shifted 15 left of the button's centre and narrowed to 120 of its 200, to leave room for the
    // gem icon at x 60.
    pack->Price->transform().localPosition = {-15, 0, 0};
    pack->Price->SetDimensions(120, 64);
    SpriteOn(Child(pack->BuyButton, "Icon_Gem", {60, 0, 0}), ZV_UI("Icon_Gem"), 6, 40, 40);
    return pack;
}

GemPackItem* BuildGemPack(GameObject* section, const std::string& name, engine::Vector3 at) {
    GameObject* go = Child(section, name, at);
    SpriteOn(go, ZV_UI("ShopItem_Frame"), 2, kItemW, 220);
    auto* pack = go->AddComponent<GemPackItem>();
    pack->Name = LabelOn(Child(go, "Name", {0, 85, 0}), 4, 24);
    pack->Icon = SpriteOn(Child(go, "Icon", {-70, 10, 0}), ZV_UI("store_gems_1"), 3, 120, 120);
    pack->Count = LabelOn(Child(go, "Count", {55, 20, 0}), 4, 32);
    GameObject* badge = Child(go, "Extra", {75, -20, 0});
    // Label and badge sprite share one object, so switching that object off hides both. Depth 6
    // keeps the text over the sprite's 5.
    pack->Extra = LabelOn(badge, 6, 22);
    pack->Extra->color = ReadableInk(SpriteOn(badge, ZV_UI("Badge_Extra"), 5, 100, 40));
    pack->BuyButton = MakeButton(go, "BuyButton", ZV_UI("Button_Buy"), {0, -70, 0}, 3, 200, 64);
    // the white button art takes the real-money green, and the price the ink that reads on it
    pack->BuyButton->GetComponent<engine::Sprite>()->color = {0.29f, 0.78f, 0.42f, 1};
    // Comes after the tint, because the ink is chosen to read on the button's colour.
    MatchInk(pack->BuyButton);
    // the in-run shop builds its packs while inactive
    pack->Price = pack->BuyButton->GetComponentInChildren<engine::Label>(true);
    // No gem icon shares this button, so the price may take 180 of its 200.
    pack->Price->SetDimensions(180, 64);
    return pack;
}

// Six packs in two columns of three rows, as the coin section lays them out.
template <class Item, class Build>
void LayOutPacks(GameObject* section, Item** const (&packs)[6], const std::string& prefix, Build build) {
    // Even indices go left and odd ones right, while i / 2 picks the row at y 240, 0 or -240. For
    // i = 3 that gives x 145 and y 0, under the prefix followed by 4. The array parameter has a
    // fixed size, so a section with another number of slots does not compile.
    for (int i = 0; i < 6; ++i) {
        const float x = i % 2 == 0 ? -kColumnX : kColumnX;
        const float y = 240.0f - 240.0f * static_cast<float>(i / 2);
        *packs[i] = build(section, prefix + std::to_string(i + 1), engine::Vector3{x, y, 0});
    }
}
}  // namespace

ChestsShopScript* BuildChestsShop(GameObject* section, ChestRewardScript* rewardScript) {
    auto* shop = section->AddComponent<ChestsShopScript>();
    shop->RewardScript = rewardScript;
    // The rows at y 170 and -210 are 380 apart, 10 more than an item's height.
    shop->ChestItem1 = BuildChestItem(section, "ChestItem1", {-kColumnX, 170, 0});
    shop->ChestItem2 = BuildChestItem(section, "ChestItem2", {kColumnX, 170, 0});
    shop->ChestItem3 = BuildChestItem(section, "ChestItem3", {-kColumnX, -210, 0});
    shop->ChestItem4 = BuildChestItem(section, "ChestItem4", {kColumnX, -210, 0});
    return shop;
}

CoinsShopScript* BuildCoinsShop(GameObject* section) {
    auto* shop = section->AddComponent<CoinsShopScript>();
    CoinPackItem** const packs[] = {&shop->CoinPack1, &shop->CoinPack2, &shop->CoinPack3,
                                    &shop->CoinPack4, &shop->CoinPack5, &shop->CoinPack6};
    LayOutPacks(section, packs, "CoinPack", BuildCoinPack);
    return shop;
}

GemsShopScript* BuildGemsShop(GameObject* section) {
    auto* shop = section->AddComponent<GemsShopScript>();
    // The fields' addresses let LayOutPacks write each pack straight into the script. Their order
    // is the display order, and they must be filled before the script's Start reads them.
    GemPackItem** const packs[] = {&shop->GemPack1, &shop->GemPack2, &shop->GemPack3,
                                   &shop->GemPack4, &shop->GemPack5, &shop->GemPack6};
    LayOutPacks(section, packs, "GemPack", BuildGemPack);
    return shop;
}

KeysShopScript* BuildKeysShop(GameObject* section) {
    auto* shop = section->AddComponent<KeysShopScript>();
    CoinPackItem** const packs[] = {&shop->CoinPack1, &shop->CoinPack2, &shop->CoinPack3,
                                    &shop->CoinPack4, &shop->CoinPack5, &shop->CoinPack6};
    // The children are called CoinPack1 to CoinPack6 here too, like the script's fields.
    LayOutPacks(section, packs, "CoinPack", BuildCoinPack);
    return shop;
}

}  // namespace UI
