// The drone evolution screen: the drone's previous stage and the merged drone side by side, a tap,
// both fly together, the evolved drone revealed with particles and light rays, and a last tap that
// closes it. The drones garage and the run's result screen open it.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/behaviour.h"
#include "engine/math.h"

namespace engine {
class GameObject;
class Label;
class ParticleSystem;
class Sprite;
class UITexture;
}  // namespace engine
namespace DataSchema {
class DroneData;
}

namespace UI {

class DroneEvoContainer : public engine::Behaviour {
  public:
    enum class SCREEN_STATE { START = 0, DOING = 1, END = 2 };
    static constexpr const char* EMPTY_STAR = "Star_Empty";
    static constexpr const char* FILL_STAR = "Star_Filled";  // the screen shows only empty stars

    // scene data
    engine::GameObject* prevDroneParent = nullptr;  // the previous stage
    engine::GameObject* nextDroneParent = nullptr;  // the merged drone
    engine::GameObject* evoDroneParent = nullptr;   // the evolved drone
    engine::UITexture* prevDroneLeft = nullptr;
    engine::UITexture* prevDroneRight = nullptr;
    engine::UITexture* nextDroneLeft = nullptr;
    engine::UITexture* nextDroneRight = nullptr;
    engine::UITexture* evoDroneLeft = nullptr;
    engine::UITexture* evoDroneRight = nullptr;
    std::vector<engine::Sprite*> prevStars;
    std::vector<engine::Sprite*> nextStars;
    std::vector<engine::Sprite*> evoStars;
    engine::Label* prevDroneName = nullptr;
    engine::Label* nextDroneName = nullptr;
    engine::Label* evoDroneName = nullptr;
    engine::GameObject* godRays = nullptr;
    engine::ParticleSystem* particleEffect = nullptr;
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
    // Both halves of a stage from the drone's texture of that rarity (1-based); blank when the
    // drone has no such texture.
    static void ShowBody(const DataSchema::DroneData& drone, int32_t rarity, engine::UITexture* left,
                         engine::UITexture* right);
};

}  // namespace UI
