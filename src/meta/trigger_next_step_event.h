// A full-screen tap target of a tutorial: armed with the tutorial's next step, one tap runs it,
// empties the step-handler slot and puts the target away.
#pragma once

#include <functional>

#include "engine/behaviour.h"

namespace Tutorials {

class TriggerNextStepEvent : public engine::Behaviour {
  public:
    bool triggerNext = false;  // armed

    // Shows the target and puts the action into the step-handler slot (replacing what was there).
    void Init(std::function<void()> triggerAction);
    // The click of the target's object: only an armed target with a filled slot does anything.
    void OnClick();
};

}  // namespace Tutorials
