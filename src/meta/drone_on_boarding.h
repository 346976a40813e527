// The drone tutorial: when the left drone mount unlocks it leads the player to the drone garage,
// and again, naming the granted drone, when the right mount unlocks.
#pragma once

#include <cstdint>
#include <string>

#include "engine/routine.h"
#include "meta/tutorial_base.h"

namespace Tutorials {

class DroneOnBoarding : public TutorialBase {
  public:
    enum class DRONE_STEP : int32_t {
        NONE = 0,
        BUTTON_CLICK = 1,
        ADDITIONAL_INFO1 = 2,
        RIGHT_UNLOCKED = 3,
        ADDITIONAL_INFO2 = 4,
    };
    static constexpr float kRunOutTime = 2.0f;  // the last text stays over the garage this long
    static constexpr const char* kRunOutRoutine = "RunOutTime";

    // scene data
    engine::Panel* buttonContainer = nullptr;
    engine::GameObject* dronesButton = nullptr;
    engine::GameObject* overlay = nullptr;  // left as the scene has it

    DRONE_STEP currentStep = DRONE_STEP::NONE;
    std::string granted;  // the right-mount drone the text names

    void OnMainMenuLoaded() override { DroneTutorialCheck(); }
    void OnDisable() override;

    void DroneTutorialCheck();
    void UpdatePanel();
    void OnGotoNextStep();
    engine::Routine RunOutTime(float time);

  private:
    void Show(DRONE_STEP step);
    void Close();
    bool runningOut_ = false;  // the run-out routine is the caller
};

}  // namespace Tutorials
