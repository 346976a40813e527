// The two labels of a drone slot's unlock button: free to build, or its gem price to unlock.
#pragma once

#include <string>

#include "engine/behaviour.h"

namespace engine {
class Label;
}

namespace Tutorials {

class DroneSlotUnlock : public engine::Behaviour {
  public:
    engine::Label* costLabel = nullptr;  // scene data
    engine::Label* header = nullptr;

    // slot names the mount; the texts are the same for both
    void Init(int gemCost, const std::string& slot);
};

}  // namespace Tutorials
