// Event trigger: press, release, click and drag delegates on an object with a collider.
#pragma once

#include "engine/behaviour.h"
#include "engine/math.h"
#include "engine/ui/delegates.h"
#include "engine/ui/ui_system.h"

namespace engine {

class EventTrigger : public Behaviour, public UIEventReceiver {
  public:
    Delegates<> onPress;
    Delegates<> onRelease;
    Delegates<> onClick;
    Delegates<> onDragStart;
    Delegates<Vector2> onDrag;  // movement since the previous report, screen pixels
    Delegates<> onDragEnd;

    void OnUIPress(bool pressed, const UIPointer& p) override;
    void OnUIClick() override;
    bool takesDrag() const override;
    void OnUIDragStart(const UIPointer& p) override;
    void OnUIDrag(const UIPointer& p) override;
    void OnUIDragEnd() override;

  protected:
    void OnAttached() override;
};

}  // namespace engine
