// The chest reward panel: a closed chest of a kind with an open button. Opening it places the
// kind's case object on the panel; the reveal inside shows the reward and claims it, and the panel
// closes once the claim has run.
#pragma once

#include <functional>

#include "backend/sync_types.h"
#include "config/chest_records.h"
#include "config/config_enums.h"
#include "engine/behaviour.h"
#include "engine/handle.h"

namespace engine {
class GameObject;
class Label;
class Sprite;
struct Template;
}  // namespace engine

class ChestRewardScript : public engine::Behaviour {
  public:
    // scene data
    engine::GameObject* RewardPanel = nullptr;  // receives the case object
    engine::GameObject* OpenButton = nullptr;
    engine::Sprite* ChestIcon = nullptr;
    engine::Label* Title = nullptr;  // the kind's name, in the window's header band
    const engine::Template* FreeCasePrefab = nullptr;
    const engine::Template* HeroicCasePrefab = nullptr;
    const engine::Template* EpicCasePrefab = nullptr;
    const engine::Template* LegendaryCasePrefab = nullptr;
    const engine::Template* DroneCasePrefab = nullptr;

    void Init(const Models::ChestRewardItem& reward, ChestType type, GachaChestSource source);

    Models::ChestRewardItem item;      // the reward shown
    ChestType Type = ChestType::free;  // picks the picture and the grant reason
    GachaChestSource ChestSource = GachaChestSource::FreeChest;
    std::function<void()> OnClaimFinished;  // set by the opener; called once the claim has run

    void OnEnable() override;  // the chest of the kind, ready to be opened
    void OnDisable() override;
    void UpdateDisplay();
    void OpenButtonOnTap();  // a tap while the case is open does nothing

    engine::GameObject* caseInstance() const { return case_.get(); }

  private:
    void ClaimFinished();
    const engine::Template* CaseTemplate() const;
    engine::Handle<engine::GameObject> case_;
};
