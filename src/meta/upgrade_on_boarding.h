// The upgrade tutorial: a player still on the starting car with its main weapon unupgraded and the
// gold to pay is led to the garage and to the main weapon's upgrade. It has no flag: it comes back
// at each check while that holds.
#pragma once

#include <cstdint>

#include "meta/tutorial_base.h"

namespace Tutorials {

class UpgradeOnBoarding : public TutorialBase {
  public:
    enum class TUT_STATE : int32_t { START = 0, ENTER_SHOP = 1, UPGRADE_WEAPON = 2 };
    static constexpr int32_t kMinPlayerLevel = 2;

    // scene data
    engine::Panel* buttonsContainer = nullptr;
    engine::GameObject* upgradeShopButton = nullptr;
    engine::Panel* mainWeaponContainer = nullptr;  // the garage's main-weapon card; none without it

    TUT_STATE currentStep = TUT_STATE::START;

    void OnMainMenuLoaded() override { UpgradeTutorialCheck(); }
    void OnDisable() override;

    void UpgradeTutorialCheck();
    void UpdatePanel();
    void OnGotoNextStep();
    void LogCarUpgradeEvent(engine::GameObject* go);
};

}  // namespace Tutorials
