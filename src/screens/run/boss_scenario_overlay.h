// The boss warning panel: five code-driven texture widgets and the skull's danger pulse. It has
// no behaviour of its own; the boss encounter places, shows and animates its pieces.
#pragma once

#include "engine/behaviour.h"

namespace engine {
class TweenScale;
}

namespace UI {

class ZVUIWidget;

class BossScenarioOverlay : public engine::Behaviour {
  public:
    static constexpr const char* kTemplate = "UI/BossScenarioPanel";

    ZVUIWidget* warningOverlay = nullptr;
    ZVUIWidget* warningStrip = nullptr;
    ZVUIWidget* warningText = nullptr;
    ZVUIWidget* warningSkull = nullptr;
    ZVUIWidget* warningLogo = nullptr;
    engine::TweenScale* dangerTween = nullptr;  // on its own object, hidden until the skull comes
};

// Registers the panel's object template under kTemplate.
void RegisterBossScenarioPanel();

}  // namespace UI
