// The overlay that covers the road until the run starts: a tap on it raises GameStarted. While a
// first-run onboarding step is on screen it starts the run by itself, one frame after set-up.
#pragma once

#include "engine/behaviour.h"

class TapToStart : public engine::Behaviour {
  public:
    bool start = false;  // taps count once the check after set-up has run

    void OnEnable() override;
    void OnDisable() override;

    void OnGameInitialized();  // the check, one engine frame later
    void CheckAfterFrame();
    void OnStartTapped();  // bound to the overlay's tap

  private:
    void StartRun();
};
