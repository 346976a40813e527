/*
 * Init and OnClick share one global handler slot and an armed flag; a tap needs both, so if other
 * code empties the slot, the tap does nothing and the target stays shown.
 */
#include "meta/trigger_next_step_event.h"

#include <utility>

#include "engine/game_object.h"
#include "framework/action_manager.h"

namespace Tutorials {

void TriggerNextStepEvent::Init(std::function<void()> triggerAction) {
    gameObject()->SetActive(true);
    auto& slot = ZVActionManager::Onboarding::GotoNextStep;
    slot = nullptr;
    slot.Add(this, "trigger", std::move(triggerAction));
    triggerNext = true;
}

void TriggerNextStepEvent::OnClick() {
    auto& slot = ZVActionManager::Onboarding::GotoNextStep;
    if (!triggerNext || !slot) return;
    slot.Invoke();
    slot = nullptr;
    triggerNext = false;
    gameObject()->SetActive(false);
}

}  // namespace Tutorials
