// The missions popup's skip button: shown only while the current mission can be skipped and paid
// for, with its price in gems when it has a gem amount, else in gold.
#pragma once

#include <cstdint>

#include "engine/behaviour.h"

namespace engine {
class Label;
class Sprite;
}  // namespace engine

namespace Missions {
class MissionData;
}
namespace DataStructures {
class Cost;
}

class SkipMissionButton : public engine::Behaviour {
  public:
    // scene data
    engine::Sprite* skipCostIcon = nullptr;
    engine::Label* skipCostLabel = nullptr;

    void Init(const Missions::MissionData& mission, int64_t missionActivationTime);
    void ShowPrice(const DataStructures::Cost& cost);
    void Hide();
};
