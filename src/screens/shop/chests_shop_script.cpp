#include "screens/shop/chests_shop_script.h"

#include <string>

#include "config/chest_records.h"
#include "config/data_manager.h"
#include "engine/game_object.h"
#include "framework/utils.h"
#include "meta/gacha_manager.h"
#include "platform/enum_names.h"
#include "screens/chests/chest_reward_script.h"
#include "screens/shell/hud_manager.h"
#include "screens/shop/chest_shop_item.h"

namespace UI {

void ChestsShopScript::Start() {
    if (!RewardScript)
        if (const HUDManager* hud = HUDManager::Instance()) RewardScript = hud->rewardScript;
    ChestShopItem* slots[kSlots] = {ChestItem1, ChestItem2, ChestItem3, ChestItem4};
    int filled = 0;
    if (const DataManager* data = DataManager::Instance()) {
        for (const auto& chest : data->StoreChests) {
            if (!chest || chest->Order <= 0) continue;
            if (filled == kSlots) break;
            if (ChestShopItem* item = slots[filled++]) item->Set(chest, this);
        }
    }
    if (filled < kSlots) {
        // thin data: the offers there are, the empty slots hidden
        Utils::LogError("[ChestsShopScript] " + std::to_string(filled) + " chest offers for " +
                        std::to_string(kSlots) + " slots");
        for (int i = filled; i < kSlots; ++i)
            if (slots[i]) slots[i]->gameObject()->SetActive(false);
    }
}

bool ChestsShopScript::ClaimChest(ChestType type) {
    Managers::GachaManager* gacha = Managers::GachaManager::Instance();
    if (!gacha) {
        Utils::LogError("[ChestsShopScript] no chest manager: no chest drawn");
        return false;
    }
    const Models::ChestRewardItem reward = gacha->RewardChest(type);
    if (reward.unique_id.empty()) {
        Utils::LogError("[ChestsShopScript] no chest of type " +
                        std::string(platform::EnumToName(type, ChestTypeNames())) + " could be drawn");
        return false;
    }
    if (!RewardScript) {
        // the reward is an unclaimed record of the profile: the next menu start shows it
        Utils::LogError("[ChestsShopScript] no reward panel: reward " + reward.unique_id + " left for later");
        return true;
    }
    // the free chest reports a purchase too, as the upload records have always had it
    RewardScript->Init(reward, type, GachaChestSource::Purchase);
    RewardScript->gameObject()->SetActive(true);
    return true;
}

}  // namespace UI
