// The drone evolution screen: the drone's previous stage and the merged drone side by side, a tap,
// the evolved drone revealed, and a last tap that closes it. For now it shows the three stages by
// name and walks through its states on taps and timed waits; the drone bodies, the flight, the
// particles and the light rays come with the drones garage.
#pragma once

#include <functional>

#include "engine/behaviour.h"
#include "engine/math.h"

namespace engine {
class GameObject;
class Label;
}  // namespace engine
namespace DataSchema {
class DroneData;
}

namespace UI {

class DroneEvoContainer : public engine::Behaviour {
  public:
    enum class SCREEN_STATE { START = 0, DOING = 1, END = 2 };

    // scene data
    engine::GameObject* prevDroneParent = nullptr;  // the previous stage
    engine::GameObject* nextDroneParent = nullptr;  // the merged drone
    engine::GameObject* evoDroneParent = nullptr;   // the evolved drone
    engine::Label* prevDroneName = nullptr;
    engine::Label* nextDroneName = nullptr;
    engine::Label* evoDroneName = nullptr;
    engine::GameObject* tapEvoLabel = nullptr;
    engine::GameObject* evoInfoLabel = nullptr;
    engine::GameObject* tapToContinueLabel = nullptr;
    engine::Vector3 startPos;  // of prevDroneParent; nextDroneParent starts mirrored

    SCREEN_STATE screenState = SCREEN_STATE::START;
    std::function<void()> OnEvoDone;  // set by the opener; called once when the screen closes

    // The drone's rarity is already the new one.
    void InitEvoScreen(const DataSchema::DroneData& drone);
    void ResetEverything();
    void OnPanelTapped();  // the screen's tap

  private:
    engine::Routine StartEvoAnim();
};

}  // namespace UI
