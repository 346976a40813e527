// Plays the tweens of a target when its own object is clicked, pressed or released: a button's
// animation set up without code. Play also runs it by hand.
#pragma once

#include "engine/behaviour.h"
#include "engine/handle.h"
#include "engine/ui/ui_system.h"

namespace engine {

class GameObject;

class PlayTween : public Behaviour, public UIEventReceiver {
  public:
    enum class Trigger { OnClick, OnPress, OnRelease };

    Handle<GameObject> tweenTarget;  // none: its own object
    Trigger trigger = Trigger::OnClick;
    bool includeChildren = false;  // also the tweens below the target

    // Every tween on the target (and below it, when includeChildren) plays in that direction.
    void Play(bool forward);

    void OnUIPress(bool pressed, const UIPointer& p) override;
    void OnUIClick() override;

  protected:
    void OnAttached() override;
};

}  // namespace engine
