// The run singleton: the state of the race being played. The race loop fills it in; the profile
// reads the distance score when a run ends.
#pragma once

#include <cstdint>

#include "engine/behaviour.h"

class Game : public engine::Behaviour {
public:
    static Game* Instance() { return _instance; }

    void Awake() override;
    void OnDestroy() override;

    int64_t distanceScore = 0;  // the run's distance score, a whole number

    static void ResetForTests() { _instance = nullptr; }

private:
    static inline Game* _instance = nullptr;
};
