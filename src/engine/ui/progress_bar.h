// Progress bar (a value 0..1 shown by a foreground widget) and slider (the same, set by dragging).
#pragma once

#include "engine/behaviour.h"
#include "engine/handle.h"
#include "engine/math.h"
#include "engine/ui/delegates.h"
#include "engine/ui/ui_system.h"

namespace engine {

class Widget;

class ProgressBar : public Behaviour {
  public:
    enum class FillDirection { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

    Handle<Widget> foregroundWidget;  // a filled sprite takes the value as its fill amount,
                                      // any other widget draws that share of itself
    Handle<Widget> backgroundWidget;  // the slider's track (the foreground when unset)
    FillDirection fillDirection = FillDirection::LeftToRight;
    Delegates<> onChange;

    float value() const { return value_; }
    void SetValue(float v);  // clamped to 0..1
    void ForceUpdate();      // shows the value on the foreground

    void Start() override { ForceUpdate(); }

  private:
    float value_ = 1;
};

class Slider : public ProgressBar, public UIEventReceiver {
  public:
    Delegates<> onDragFinished;  // when the finger lets go of the slider

    // The value under a screen point, along the track.
    float ValueAt(Vector2 screenPoint) const;

    void OnUIPress(bool pressed, const UIPointer& p) override;
    bool takesDrag() const override { return true; }
    void OnUIDrag(const UIPointer& p) override;

  protected:
    void OnAttached() override;
};

}  // namespace engine
