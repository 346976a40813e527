// Fits its widget to the screen's safe area when it starts: the widget shrinks by the safe area's
// offsets (in the interface's units) and shifts by half of them, so it stays clear of a notch.
#pragma once

#include "engine/behaviour.h"

namespace engine {
class UIRoot;
}

namespace UI {

class SafeAreaAdjust : public engine::Behaviour {
  public:
    engine::UIRoot* root = nullptr;  // scene data, required

    void Start() override { AdjustForSafeArea(); }
    void AdjustForSafeArea();
};

}  // namespace UI
