/*
 * Forwards presses and clicks to delegates along with the object they landed on, while the
 * listener is active; Get returns an existing listener first, so callers share one per object.
 */
#include "engine/ui/click_listener.h"

#include "engine/game_object.h"

namespace engine {

ClickListener* ClickListener::Get(GameObject* go) {
    if (!go) return nullptr;
    if (auto* l = go->GetComponent<ClickListener>()) return l;
    return go->AddComponent<ClickListener>();
}

void ClickListener::OnAttached() {
    gameObject()->layer = UILayer;
}

void ClickListener::OnUIPress(bool pressed, const UIPointer&) {
    if (isActiveAndEnabled()) onPress.Invoke(gameObject(), pressed);
}

void ClickListener::OnUIClick() {
    if (isActiveAndEnabled()) onClick.Invoke(gameObject());
}

}  // namespace engine
