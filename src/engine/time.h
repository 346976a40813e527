// Engine clocks, sampled once per frame by Engine::Step.
#pragma once

#include <cstdint>

namespace engine {

// All state is static, so the process has one set of clocks. Only Engine, as a friend, can move or
// reset them; everyone else reads values that stay the same until the next Advance.
class Time {
public:
    // per frame
    static float deltaTime() { return static_cast<float>(deltaTime_); }
    // The whole step, without scale or cap: a 0.5 s frame at scale 1 and the default maximum gives
    // 0.5 here and 0.333 from deltaTime().
    static float unscaledDeltaTime() { return static_cast<float>(unscaledDeltaTime_); }
    static float time() { return static_cast<float>(time_); }
    static float unscaledTime() { return static_cast<float>(unscaledTime_); }
    static float realtimeSinceStartup() { return static_cast<float>(realtime_); }
    static int64_t frameCount() { return frameCount_; }

    // exact accumulators (routine and delayed-call deadlines use these)
    static double timeExact() { return time_; }
    static double unscaledTimeExact() { return unscaledTime_; }

    // settings
    static float timeScale() { return timeScale_; }
    // A negative scale becomes 0, which halts scaled time while the unscaled clocks run on.
    static void SetTimeScale(float s) { timeScale_ = s < 0 ? 0 : s; }
    static float maximumDeltaTime() { return maximumDeltaTime_; }
    // Takes effect at the next Advance.
    static void SetMaximumDeltaTime(float s) { maximumDeltaTime_ = s; }

private:
    friend class Engine;
    static void Reset();
    static void Advance(double dt);

    // Sums are kept as doubles so that small steps still count once the total is large; the float
    // getters narrow only the copy they return.
    static inline double deltaTime_ = 0;
    static inline double unscaledDeltaTime_ = 0;
    static inline double time_ = 0;
    static inline double unscaledTime_ = 0;
    static inline double realtime_ = 0;
    static inline int64_t frameCount_ = 0;
    static inline float timeScale_ = 1.0f;
    static inline float maximumDeltaTime_ = 1.0f / 3.0f;
};

}  // namespace engine
