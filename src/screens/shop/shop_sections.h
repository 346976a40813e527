// Builders of the shop's sections inside their section objects.
#pragma once

namespace engine {
class GameObject;
}
class ChestRewardScript;

namespace UI {

class ChestsShopScript;
class CoinsShopScript;
class GemsShopScript;
class KeysShopScript;

// Four offers 2x2 under section; rewardScript is the panel their chests open (may be set later).
ChestsShopScript* BuildChestsShop(engine::GameObject* section, ChestRewardScript* rewardScript);
// Six packs 2x3 under section.
CoinsShopScript* BuildCoinsShop(engine::GameObject* section);
// Six real-money gem packs 2x3 under section (the menu's section and the in-run gem store).
GemsShopScript* BuildGemsShop(engine::GameObject* section);
// Six key packs 2x3 under section.
KeysShopScript* BuildKeysShop(engine::GameObject* section);

}  // namespace UI
