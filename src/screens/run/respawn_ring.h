// The revive ring: placed at the player's vehicle when a revive starts, it switches the traffic
// off, brings the run's time back to normal and grows from the vehicle to the screen's height in
// half a second, clearing every enemy car, missile and barricade piece it reaches. The revive
// handling switches the traffic on again; the ring's end closes the revive.
#pragma once

#include "engine/behaviour.h"

namespace engine {
class UITexture;
}

class RespawnRing : public engine::Behaviour {
  public:
    static constexpr float ringClearTime = 0.5f;  // s to grow to the screen's height
    static constexpr float kStartRadius = 100;

    // ---- scene data
    engine::UITexture* ringTexture = nullptr;  // drawn ringRadius wide and high

    // ---- state
    float ringRadius = kStartRadius;  // the reach of its blast
    float ringExpandRate = 0;         // units per second: 4 x MAX_Y, the screen's height per ringClearTime

    // ---- lifecycle
    void Awake() override;   // the rate, and the traffic off
    void Start() override;   // the run's time back to normal
    void Update() override;  // growth and blast on engine time; gone at 2 x MAX_Y wide

  private:
    bool ended_ = false;
};
