// The light strip that sweeps over a card that can be upgraded now, looping until stopped.
#pragma once

#include <memory>

#include "engine/behaviour.h"
#include "engine/math.h"

namespace engine {
class Sequence;
class Transform;
}  // namespace engine

namespace UI {

class ShineCardEffect : public engine::Behaviour {
  public:
    // scene data
    engine::Transform* stripTransform = nullptr;
    engine::Vector3 startPosition;
    engine::Vector3 endPosition;
    float shineTime = 0.6f;   // seconds of one sweep
    float shineDelay = 1.5f;  // seconds between sweeps

    void StartEffect();  // restarts: at most one sweep sequence runs
    void StopEffect();   // kills the sweep and hides the strip
    void OnDisable() override;
    // A shine started while the card was hidden has had no disable to stop it: its sweep holds
    // the strip, which goes with the card.
    void OnDestroy() override;

    bool running() const;

  private:
    std::shared_ptr<engine::Sequence> seq_;
};

}  // namespace UI
