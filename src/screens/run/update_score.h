// The result panel's score and gold: the run's score and gold shown at once, the title and the
// high-score marks for a new best, then the gold display slides in.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/behaviour.h"

namespace engine {
class GameObject;
class Label;
class TweenPosition;
}  // namespace engine

namespace UI {

class UpdateScore : public engine::Behaviour {
  public:
    // scene data
    engine::Label* scoreLabel = nullptr;
    engine::Label* currencyLabel = nullptr;
    engine::Label* scoreTitleLabel = nullptr;
    std::vector<engine::GameObject*> highScoreElements;  // shown only for a new high score
    engine::TweenPosition* coinScoreTween = nullptr;     // the two slide the gold display in
    engine::TweenPosition* actualCoinTween = nullptr;

    // Awaited by the result sequence; compares with the saved high score, still the old one.
    engine::Routine Init(int64_t totalScore, int64_t currency);
    engine::Routine PlayInAnim();
    void Test() {}  // does nothing
};

}  // namespace UI
