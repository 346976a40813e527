// A button: click listeners run when it is tapped while enabled; it usually carries a child label.
#pragma once

#include "engine/behaviour.h"
#include "engine/ui/delegates.h"
#include "engine/ui/ui_system.h"

namespace engine {

class Label;

class Button : public Behaviour, public UIEventReceiver {
  public:
    Delegates<> onClick;  // several per button, in the order added

    // A disabled button switches its collider off, so touches pass through it.
    bool isEnabled() const;
    void SetIsEnabled(bool on);

    Label* label() const;  // the first label on the button or below it

    void OnUIClick() override;

  protected:
    void OnAttached() override;
};

}  // namespace engine
