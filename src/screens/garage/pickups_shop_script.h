// The pickups view: one upgrade card per pickup and a popup that tells what a pickup does.
#pragma once

#include "screens/shell/abstract_view.h"

class PickupData;

namespace engine {
class GameObject;
class Label;
class Sprite;
}  // namespace engine

namespace UI {

class PickupItemScript;

class PickupsShopScript : public AbstractView {
  public:
    // scene data: the cards by pickup type, and the information popup
    PickupItemScript* Boost = nullptr;
    PickupItemScript* Magnet = nullptr;
    PickupItemScript* DoubleShot = nullptr;
    PickupItemScript* ScoreMod = nullptr;
    PickupItemScript* Repair = nullptr;
    PickupItemScript* DoubleCoin = nullptr;
    engine::GameObject* PickupInfoPopup = nullptr;
    engine::Label* InfoTitle = nullptr;
    engine::Sprite* InfoIcon = nullptr;
    engine::Label* InfoDescription = nullptr;
    engine::Label* InfoTip = nullptr;
    engine::GameObject* InfoCloseButton = nullptr;

    void Awake() override;
    void OnDestroy() override;
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void ShowInfoPopup(const PickupData& pickup);
    void InfoCloseButtonOnTap(engine::GameObject* go);

  private:
    void Fill();
    bool filled_ = false;
};

}  // namespace UI
