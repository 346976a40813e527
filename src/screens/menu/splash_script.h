// The splash gate: the progress bar runs its course, then the main menu opens once the managers
// are ready, the backend status check has answered, the splash animation has ended and the
// platform has answered the advertising-identifier request (or failed to within a few seconds).
// On the way out an unregistered player's registration is started.
#pragma once

#include "engine/behaviour.h"
#include "engine/routine.h"

namespace engine {
class ProgressBar;
class TweenScale;
}  // namespace engine

class SplashScript : public engine::Behaviour {
public:
    // Platforms that never answer the identifier request would hold the splash forever.
    static constexpr double kAdvertisingIdTimeout = 3.0;  // real seconds from the request

    // scene data
    engine::ProgressBar* LoadingProgressBar = nullptr;
    engine::TweenScale* CarScaleAnimation = nullptr;

    // the gate
    bool LoadGame = false;
    bool IsCheckingVersion = true;
    bool IsAnimating = true;
    bool HasDeviceId = false;

    void OnEnable() override;
    void Start() override;
    void OnDisable() override;

    void OnManagersInitComplete();
    void SetProgress(float amount);

private:
    engine::Routine PreLoadData();
    bool GateOpen() const { return LoadGame && !IsCheckingVersion && !IsAnimating && HasDeviceId; }
};
