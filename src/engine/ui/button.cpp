/*
 * Passes a click on to the button's listeners while its behaviour is active and its collider,
 * where it has one, is on; without a collider the active state alone decides.
 */
#include "engine/ui/button.h"

#include "engine/game_object.h"
#include "engine/physics.h"
#include "engine/ui/label.h"

namespace engine {

void Button::OnAttached() {
    gameObject()->layer = UILayer;
}

bool Button::isEnabled() const {
    if (!isActiveAndEnabled()) return false;
    auto* c = GetComponent<Collider>();
    return !c || c->enabled();
}

void Button::SetIsEnabled(bool on) {
    if (auto* c = GetComponent<Collider>()) c->SetEnabled(on);
}

Label* Button::label() const {
    return gameObject()->GetComponentInChildren<Label>(true);
}

void Button::OnUIClick() {
    if (isEnabled()) onClick.Invoke();
}

}  // namespace engine
