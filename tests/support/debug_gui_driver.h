// Drives the debug interface headless as a developer at the window would: the pointer moved over a
// widget found by its label, pressed and released a frame apart, and text typed into a field.
#pragma once

#include <string>

#include "engine/debug/debug_gui.h"
#include "engine/engine.h"

namespace zvtest {

class DebugGUIDriver {
  public:
    explicit DebugGUIDriver(engine::Engine& engine) : engine_(engine) {}

    engine::DebugGUI& gui() { return engine_.GetSystem<engine::DebugGUI>(); }
    void Step(int frames = 1);

    // Both fail the running test when no screen laid out the widget in the last frame.
    void Click(const std::string& label);
    void Type(const std::string& label, const std::string& text);  // replaces what the field held

  private:
    engine::Engine& engine_;
};

}  // namespace zvtest
