// An alert marker for a feature: while enabled it listens to the managers being ready, with a
// handler that has nothing to do yet; its fields are scene data nothing reads.
#pragma once

#include <string>

#include "engine/behaviour.h"

namespace engine {
class GameObject;
}

namespace UI {

class ZVAlert : public engine::Behaviour {
  public:
    engine::GameObject* alert = nullptr;
    std::string Feature;

    void OnEnable() override;
    void OnDisable() override;

  private:
    void OnManagersInitComplete() {}
};

}  // namespace UI
