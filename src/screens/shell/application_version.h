// A label that shows the application version, "Ver: 1.2.3".
#pragma once

#include "engine/behaviour.h"

namespace engine {
class Label;
}

namespace Utils {

class ApplicationVersion : public engine::Behaviour {
  public:
    engine::Label* label = nullptr;  // its own object's label

    void Start() override;
};

}  // namespace Utils
