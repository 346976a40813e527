// The full-screen cover that hides a view change: it grows over the screen, reports the moment
// the screen is covered, and shrinks away again, blocking input meanwhile.
#pragma once

#include <functional>

#include "engine/behaviour.h"
#include "engine/math.h"

namespace engine {
class GameObject;
}

class ZVScreenTransition : public engine::Behaviour {
  public:
    // scene data
    engine::GameObject* transitionObject = nullptr;  // the cover
    engine::GameObject* blockCollider = nullptr;     // an input blocker over the screen
    float screenFillTime = 0.25f;
    float animReturnTime = 0.25f;
    engine::Vector3 StartScale{0, 0, 1};
    engine::Vector3 EndScale{700, 700, 1};

    // pending callbacks: the latest call's win, and each runs once
    std::function<void()> screenFilled;
    std::function<void()> screenTransitionDone;

    void TransitionToScreen(std::function<void()> screenFillCallback,
                            std::function<void()> screenTransitionDoneCallback);
    // Covers the screen and stays (before a scene load); the blocker is left alone.
    void JustFillScreen(std::function<void()> screenFillCallback);
    void ScreenFilledTransition();
    void ScreenTransitionDone();
    void DoTestTransition() { TransitionToScreen(nullptr, nullptr); }

    int runningTransitions() const { return running_; }

  private:
    void SequenceEnded();
    int running_ = 0;  // the blocker goes off with the last one, not the first
};
