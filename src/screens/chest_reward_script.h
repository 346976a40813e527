// The chest reward panel: a closed chest of a kind with an open button. For now opening it claims
// the reward at once (the claim transaction and the gacha record) and reports the claim's end to
// the opener; the case animation and the reward's reveal come with the chest screens.
#pragma once

#include <functional>

#include "backend/sync_types.h"
#include "config/chest_records.h"
#include "config/config_enums.h"
#include "engine/behaviour.h"

namespace engine {
class GameObject;
}

class ChestRewardScript : public engine::Behaviour {
  public:
    // scene data
    engine::GameObject* OpenButton = nullptr;

    void Init(const Models::ChestRewardItem& item, ChestType type, GachaChestSource source);

    Models::ChestRewardItem Item;      // the reward shown
    ChestType Type = ChestType::free;  // picks the picture and the grant reason
    GachaChestSource Source = GachaChestSource::FreeChest;
    std::function<void()> OnClaimFinished;  // set by the opener; called once the claim has run

    void OnEnable() override;  // ready to be opened again
    void OpenButtonOnTap();    // claims the reward; a second tap while it runs does nothing

  private:
    void ClaimDone();
    bool claiming_ = false;
};
