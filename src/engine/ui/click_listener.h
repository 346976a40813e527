// Per-object click listener: "on click" delegates with the clicked object, on any object with a collider.
#pragma once

#include "engine/behaviour.h"
#include "engine/ui/delegates.h"
#include "engine/ui/ui_system.h"

namespace engine {

class ClickListener : public Behaviour, public UIEventReceiver {
  public:
    // The object's listener, added when it has none.
    static ClickListener* Get(GameObject* go);

    Delegates<GameObject*> onClick;  // several per object; listeners may remove themselves
    Delegates<GameObject*, bool> onPress;

    void OnUIPress(bool pressed, const UIPointer& p) override;
    void OnUIClick() override;

  protected:
    void OnAttached() override;
};

}  // namespace engine
