// The mission's gem reward under the missions popup's goals.
#pragma once

#include <cstdint>
#include <string>

#include "engine/behaviour.h"
#include "engine/ui/label.h"

class MissionRewardUI : public engine::Behaviour {
  public:
    engine::Label* rewardLabel = nullptr;

    void Init(int32_t reward) {
        if (rewardLabel) rewardLabel->SetText(std::to_string(reward) + (reward == 1 ? " Gem" : " Gems"));
    }
};
