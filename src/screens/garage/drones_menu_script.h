// The drones garage: the player's vehicle between two vertical drone lists, one per mount side.
// The drone centred in a list is equipped on that side at once and shown on the side's upgrade
// card; a drone chest bought here is revealed on the menu's reward panel, and a won drone joins
// its list (a new one) or evolves on the evolution screen (one already owned).
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/behaviour.h"
#include "screens/shell/abstract_view.h"

class Avatar;
class ChestRewardScript;
namespace DataSchema {
class DroneData;
}
namespace Models {
class IAPProductPrototype;
}
namespace engine {
class CenterOnChild;
class GameObject;
class Grid;
class Label;
class ScrollView;
struct Template;
}  // namespace engine

namespace UI {

class CardScript;
class DroneEvoContainer;
class StarsPanelScript;
class StoreDroneScript;

// Holds one drone state; no behaviour.
class DroneVehicleScript : public engine::Behaviour {
  public:
    DataSchema::DroneData* Drone = nullptr;
};

class DronesMenuScript : public AbstractView {
  public:
    // scene data
    Avatar* VehicleAvatar = nullptr;  // the current car with its parts
    CardScript* LeftDroneCard = nullptr;
    CardScript* RightDroneCard = nullptr;
    engine::ScrollView* LeftDroneScrollView = nullptr;
    engine::ScrollView* RightDroneScrollView = nullptr;
    engine::Grid* LeftDroneGrid = nullptr;
    engine::Grid* RightDroneGrid = nullptr;
    engine::CenterOnChild* LeftDronesCenterOnChild = nullptr;
    engine::CenterOnChild* RightDronesCenterOnChild = nullptr;
    const engine::Template* StoreDronePrefab = nullptr;  // "Prefabs/StoreDronePrefab"
    engine::GameObject* LeftDroneUpArrow = nullptr;
    engine::GameObject* LeftDroneDownArrow = nullptr;
    engine::GameObject* RightDroneUpArrow = nullptr;
    engine::GameObject* RightDroneDownArrow = nullptr;
    engine::GameObject* LeftDroneInfoButton = nullptr;
    engine::GameObject* RightDroneInfoButton = nullptr;
    std::vector<engine::GameObject*> RightDroneLockedObjects;
    engine::Label* RightSlotLockedMessage = nullptr;
    // the frame in the right list's place that holds the lock message, shown while it has one
    engine::GameObject* RightSlotLockedPlate = nullptr;
    // in a side's card place while its list has no drone centred: where a drone comes from
    engine::GameObject* LeftDroneEmpty = nullptr;
    engine::GameObject* RightDroneEmpty = nullptr;
    engine::Label* DroneChestCostLabel = nullptr;
    ChestRewardScript* ChestRewardPanel = nullptr;
    DroneEvoContainer* evoContainer = nullptr;
    engine::GameObject* InfoPopup = nullptr;
    StoreDroneScript* InfoDrone = nullptr;
    StarsPanelScript* InfoStarsPanelScript = nullptr;
    engine::Label* InfoTitle = nullptr;
    engine::Label* InfoDescription = nullptr;
    DronesMenuScript* DronesMenu = nullptr;  // set in the scene; nothing reads it

    // the entries of each list in list order; none until filled
    std::optional<std::vector<engine::GameObject*>> LeftDrones;
    std::optional<std::vector<engine::GameObject*>> RightDrones;
    std::shared_ptr<Models::IAPProductPrototype> Product;  // "drone_chest"
    StoreDroneScript* CurrentLeftDrone = nullptr;
    StoreDroneScript* CurrentRightDrone = nullptr;
    std::string droneRewardId;  // the drone won from the last drone chest; empty otherwise

    void Awake() override;
    void OnDestroy() override;
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;

    void PopulateDrones();
    void AddDronesToGrid(const std::string& side);
    static std::vector<DataSchema::DroneData*> GetDroneData(const std::string& side);
    void CenterDrone(int index, const std::string& side);
    void LeftDronesCenterOn(engine::GameObject* go);
    void RightDronesCenterOn(engine::GameObject* go);
    void UpdateLeftDroneDisplay(DataSchema::DroneData& drone);
    void UpdateRightDroneDisplay(DataSchema::DroneData& drone);
    int GetCurrentDroneIndex(const engine::GameObject* go, const std::string& side) const;
    void UpArrowOnTap(const std::string& side);
    void DownArrowOnTap(const std::string& side);
    void LeftDroneInfoOnTap() { SetInfoPopup("left"); }
    void RightDroneInfoOnTap() { SetInfoPopup("right"); }
    void SetInfoPopup(const std::string& side);
    void InfoPopupCloseOnTap();
    void DroneChestBuyButtonOnTap();
    void Purchase();
    void ClaimFinished();
    void OnDroneEvoDoneCheck(bool isEvo);
    void AddToDronesGrid(const std::string& rewardId);
    void ChestClaimFinished() { UpdateDronesDisplay(); }
    void UpdateDronesDisplay();
    void UpdateRightDroneGameobjects();
    void ShowDroneRight() { CenterDrone(0, "right"); }

    bool purchasePending() const { return purchasePending_; }

  private:
    // Each side's card shows only with a drone centred on its list, the note in its place
    // otherwise; a locked right side shows neither.
    void ShowSideCards();
    void OnProfileReplaced();
    void ShowVehicle();
    std::optional<std::vector<engine::GameObject*>>& ListOf(const std::string& side);
    const std::optional<std::vector<engine::GameObject*>>& ListOf(const std::string& side) const;
    engine::CenterOnChild* CenterOf(const std::string& side) const;
    engine::GameObject* AddEntry(DataSchema::DroneData* drone, const std::string& side);
    void RefreshReadyEffects();
    static void ShowOnCard(CardScript* card, DataSchema::DroneData& drone);
    void OnPaymentAnswer(bool success);

    bool started_ = false;
    bool purchasePending_ = false;
    std::string
        boughtRewardId_;  // kept for the claim's economy event: the evolution event clears droneRewardId
    std::function<void()> previousClaim_;  // the panel's callback before this view took it
    bool claimTaken_ = false;
};

}  // namespace UI
