// Builders of the shop's chest and coin sections inside their section objects.
#pragma once

namespace engine {
class GameObject;
}
class ChestRewardScript;

namespace UI {

class ChestsShopScript;
class CoinsShopScript;

// Four offers 2x2 under section; rewardScript is the panel their chests open (may be set later).
ChestsShopScript* BuildChestsShop(engine::GameObject* section, ChestRewardScript* rewardScript);
// Six packs 2x3 under section.
CoinsShopScript* BuildCoinsShop(engine::GameObject* section);

}  // namespace UI
