// A label that shows a text for two seconds and then clears it; a new text restarts the wait.
#pragma once

#include <string>

#include "engine/behaviour.h"
#include "engine/routine.h"

namespace engine {
class Label;
}

namespace Utils {

class ShowAndHideText : public engine::Behaviour {
  public:
    static constexpr float time = 2;  // s a text stays
    static constexpr const char* kRoutine = "ShowAndHide";

    engine::Label* label = nullptr;  // scene data

    void ShowText(const std::string& text);
    engine::Routine ShowAndHide();
};

}  // namespace Utils
