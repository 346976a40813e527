// The chest reward panel, as far as the menu hands a reward to it; the reveal and the claim
// come with the chest screens.
#pragma once

#include "backend/sync_types.h"
#include "config/chest_records.h"
#include "config/config_enums.h"
#include "engine/behaviour.h"

class ChestRewardScript : public engine::Behaviour {
  public:
    void Init(const Models::ChestRewardItem& item, ChestType type, GachaChestSource source);

    Models::ChestRewardItem Item;  // the reward shown
    ChestType Type = ChestType::free;  // picks the picture and the grant reason
    GachaChestSource Source = GachaChestSource::FreeChest;
};
