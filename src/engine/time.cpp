#include "engine/time.h"

#include <algorithm>

namespace engine {

void Time::Reset() {
    deltaTime_ = unscaledDeltaTime_ = time_ = unscaledTime_ = realtime_ = 0;
    frameCount_ = 0;
    timeScale_ = 1.0f;
    maximumDeltaTime_ = 1.0f / 3.0f;
}

void Time::Advance(double dt) {
    if (dt < 0) dt = 0;
    unscaledDeltaTime_ = dt;
    // The maximum delta caps scaled time after a hitch; real time keeps the whole step.
    deltaTime_ = std::min(dt, static_cast<double>(maximumDeltaTime_)) * timeScale_;
    time_ += deltaTime_;
    unscaledTime_ += dt;
    realtime_ += dt;
    ++frameCount_;
}

}  // namespace engine
