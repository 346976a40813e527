/*
 * Passes UI pointer events on to delegates that other code subscribes to, dropping those that
 * arrive while the component is inactive or disabled; attaching moves its object to the UI layer.
 */
#include "engine/ui/event_trigger.h"

#include "engine/game_object.h"

namespace engine {

void EventTrigger::OnAttached() {
    gameObject()->layer = UILayer;
}

void EventTrigger::OnUIPress(bool pressed, const UIPointer&) {
    if (!isActiveAndEnabled()) return;
    if (pressed)
        onPress.Invoke();
    else
        onRelease.Invoke();
}

void EventTrigger::OnUIClick() {
    if (isActiveAndEnabled()) onClick.Invoke();
}

// One non-empty drag delegate is enough; the enabled state plays no part here.
bool EventTrigger::takesDrag() const {
    return !onDragStart.empty() || !onDrag.empty() || !onDragEnd.empty();
}

void EventTrigger::OnUIDragStart(const UIPointer&) {
    if (isActiveAndEnabled()) onDragStart.Invoke();
}

void EventTrigger::OnUIDrag(const UIPointer& p) {
    if (isActiveAndEnabled()) onDrag.Invoke(p.delta);
}

void EventTrigger::OnUIDragEnd() {
    if (isActiveAndEnabled()) onDragEnd.Invoke();
}

}  // namespace engine
