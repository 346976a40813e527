// The numbers that slide across the screen before a paused run goes on: each enters from the
// right, rests a moment at the centre and leaves to the left; then the done callback runs once.
#pragma once

#include <cstdint>
#include <functional>

#include "engine/behaviour.h"
#include "engine/math.h"

namespace engine {
class Label;
class TweenPosition;
}  // namespace engine

class Countdown : public engine::Behaviour {
  public:
    static constexpr float kHoldTime = 0.2f;  // the number's rest at the centre

    // scene data
    engine::Label* countdown = nullptr;      // shows the number
    engine::TweenPosition* tween = nullptr;  // on the label's object; its duration sets the pace
    engine::Vector3 startPos{800, 0, 0};     // where a number enters
    engine::Vector3 endPos{-800, 0, 0};      // where it leaves

    int32_t i = 0;                     // numbers left to show
    std::function<void()> OnAnimDone;  // called once at the end, then cleared

    void StartCountdown(int count);  // shows the object and starts again from count
    void StopCountDown();            // abandons it; the callback is kept for the next start

  private:
    engine::Routine CountDown();
};
