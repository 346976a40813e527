// The root of an opened chest's case object: it hands the reward panel the reveal inside.
#pragma once

#include "engine/behaviour.h"

namespace UI {

class CaseRewardScript;

class ChestAnimationPrefabScript : public engine::Behaviour {
  public:
    CaseRewardScript* RewardScript = nullptr;  // scene data
};

}  // namespace UI
