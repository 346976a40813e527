// The camera's shake: a short random jitter of the object it sits on, timed in real time so a
// slowed or paused run does not lengthen it; and the effect component that starts one each time
// its object is enabled.
#pragma once

#include "engine/behaviour.h"
#include "engine/math.h"
#include "engine/routine.h"

namespace UI {

class CameraShake : public engine::Behaviour {
  public:
    static inline CameraShake* instance = nullptr;  // the scene's; none outside the run

    engine::Vector3 _originalPos{};
    float _timeAtCurrentFrame = 0;
    float _timeAtLastFrame = 0;
    float _fakeDelta = 0;  // the last frame's real length, whatever the time scale

    void Awake() override;
    void Update() override;
    void OnDisable() override;
    void OnDestroy() override;

    // Shakes the scene's camera for duration real seconds by up to amount units; a shake under way
    // gives way to the new one, which keeps its rest position. Nothing without a camera shake.
    static void Shake(float duration, float amount);
    void TestShake();  // Shake(2, 4)

    bool IsShaking() const { return shaking_; }

  private:
    engine::Routine ShakeRoutine(float duration, float amount);
    engine::RoutineHandle routine_;
    bool shaking_ = false;  // kept by hand: a deactivation stops the routine before OnDisable
};

class CameraShakeEffect : public engine::Behaviour {
  public:
    float Duration = 0;  // s
    float Amount = 0;    // units

    void OnEnable() override;
};

}  // namespace UI
