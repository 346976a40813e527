// The garage: every player vehicle in a carousel that snaps to one centred car, whose name, hit
// points and four part cards fill the view; a locked car says when it unlocks, an unlocked one
// that is not owned can be bought, and an owned one becomes the current car once centred.
#pragma once

#include <string>
#include <vector>

#include "screens/shell/abstract_view.h"

namespace DataSchema {
class VehicleData;
}

namespace engine {
class CenterOnChild;
class GameObject;
class Grid;
class Label;
class ParticleSystem;
class ScrollView;
class Sprite;
struct Template;
}  // namespace engine

namespace UI {

class CardScript;
class StoreVehicleScript;

class UpgradesMenuScript : public AbstractView {
  public:
    std::vector<StoreVehicleScript*> UpgradesVehicles;  // carousel order; built on the first start
    int RevealIndex = -1;   // when 0 or more, the first build centres this index instead of the current car
    std::string vehicleId;  // the car whose purchase is under way

    // scene data
    engine::Label* Name = nullptr;
    engine::Label* HP = nullptr;
    engine::Label* UnlockLevel = nullptr;
    engine::Label* VehicleDescription = nullptr;
    engine::Label* VehiclePurchaseButtonPrice = nullptr;
    CardScript* ArmorCard = nullptr;
    CardScript* MainWeaponCard = nullptr;
    CardScript* TurretCard = nullptr;
    CardScript* SideWeaponCard = nullptr;
    engine::ScrollView* UpgradesScrollView = nullptr;
    engine::Grid* UpgradesGrid = nullptr;
    engine::CenterOnChild* UpgradesCenterOnChild = nullptr;
    const engine::Template* StoreVehiclePrefab = nullptr;
    engine::GameObject* UpgradesLeftArrow = nullptr;
    engine::GameObject* UpgradesRightArrow = nullptr;
    engine::Sprite* LeftCar = nullptr;   // inside a parent shown and hidden with its arrow
    engine::Sprite* RightCar = nullptr;  // likewise
    engine::GameObject* LockPanel = nullptr;
    engine::GameObject* VehiclePurchaseButton = nullptr;
    engine::Sprite* VehiclePurchaseButtonIcon = nullptr;
    engine::ParticleSystem* vehicleGlowFX = nullptr;

    void Awake() override;
    void OnDestroy() override;
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;

    int CurrentIndex() const;  // the centred display's index; 0 when none is centred
    DataSchema::VehicleData* CurrentVehicle() const;
    bool purchasePending() const { return purchasePending_; }

    void UpgradesCenterOn(engine::GameObject* centeredObject);
    void UpdateDisplay();  // the centred car again, and its body
    void UpdateDisplay(DataSchema::VehicleData& vehicle);
    void UpgradesLeftArrowOnTap(engine::GameObject* go);
    void UpgradesRightArrowOnTap(engine::GameObject* go);
    void CenterVehicle(int index);
    void VehiclePurchaseButtonOnTap(engine::GameObject* go);
    void OnPurchaseCallback(bool status);
    void PlayGlow();
    static void ResizeIcon(engine::Sprite* icon, int width, int height);
    void ToggleScrollElements(bool on);
    void ToggleScrollLeftElements(bool on);
    void ToggleScrollRightElements(bool on);

  private:
    void OnProfileReplaced();
    bool purchasePending_ = false;
};

}  // namespace UI
