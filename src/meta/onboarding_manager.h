// The onboarding manager: the first-launch flag and the finished mark of first-run onboarding.
#pragma once

#include "engine/behaviour.h"

class OnboardingManager : public engine::Behaviour {
public:
    static OnboardingManager* Instance() { return instance_; }
    void Awake() override;
    void OnDestroy() override;

    // Absent key: stores true (which saves the store) and answers true.
    bool isFirstTime();
    void SetIsFirstTime(bool value);
    // Onboarding stops running; its last step is stored under "onboard-step".
    void MarkAsFinished();

    bool isRunning = false;
    // The last step of the walk-through; stored, it reads back as finished.
    static constexpr const char* LastStepName = "SwipeMove";

private:
    static inline OnboardingManager* instance_ = nullptr;
};
