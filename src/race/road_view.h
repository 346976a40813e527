// Keeps the main camera showing the interface's virtual screen: 640 units wide and as tall as
// the window's shape makes it, never less than 1136. The road then fills the window's width at
// any shape, and road units are the interface's, so what is laid out in one meets the other.
#pragma once

#include "engine/behaviour.h"

namespace engine {
class Camera;
class UIRoot;
}  // namespace engine

class RoadView : public engine::Behaviour {
  public:
    engine::Camera* camera = nullptr;  // scene data, required
    engine::UIRoot* root = nullptr;    // the interface's root, required

    // Half the screen's height in road units: 568 on the 640 x 1136 screen, more on a taller one.
    float HalfHeight() const;
    void Fit();
    void LateUpdate() override { Fit(); }
};
