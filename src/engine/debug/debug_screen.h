// Developer screens on the debug interface, and the registry that opens them by name (the desktop
// build opens them only when a developer flag asks for one; the game never does).
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/behaviour.h"

namespace engine {

class DebugGUI;

// A behaviour with a window on the debug interface: open while enabled and active, laid out by
// OnGUI once per interface frame. A subclass that overrides OnEnable or OnDisable calls these.
class DebugScreen : public Behaviour {
  public:
    virtual std::string Title() const = 0;  // the window's title
    virtual void OnGUI(DebugGUI& gui) = 0;

    void OnEnable() override;
    void OnDisable() override;
};

class DebugScreens {
  public:
    using Builder = std::function<void(GameObject& root)>;  // adds the screen to a new object

    static void Register(const std::string& name, Builder build);
    static bool Has(const std::string& name);
    static std::vector<std::string> Names();  // sorted
    // A new object named after the screen, kept across scene loads, holding it; null when unknown.
    static GameObject* Open(const std::string& name);
};

}  // namespace engine
