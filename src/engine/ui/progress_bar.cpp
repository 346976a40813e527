/*
 * Keeps a share from 0 to 1 and shows it on the foreground widget, as the fill of a Filled sprite
 * or as a cut-down draw region. Changes go through SetValue, which clamps, redraws and then tells
 * the listeners. The slider turns a pressed or dragged screen point into such a share along its
 * track and hands it to SetValue too.
 */
#include "engine/ui/progress_bar.h"

#include "engine/game_object.h"
#include "engine/ui/sprite.h"
#include "engine/ui/widget.h"

namespace engine {

// ---------------------------------------------------------------------------------------------
// ProgressBar

void ProgressBar::SetValue(float v) {
    v = Mathf::Clamp01(v);
    // Setting the same value again stops here, so a listener that writes the value back from
    // onChange doesn't loop.
    if (v == value_) return;
    value_ = v;
    ForceUpdate();
    onChange.Invoke();
}

void ProgressBar::ForceUpdate() {
    Widget* fg = foregroundWidget.get();
    if (!fg) return;
    const bool horizontal =
        fillDirection == FillDirection::LeftToRight || fillDirection == FillDirection::RightToLeft;
    const bool inverted =
        fillDirection == FillDirection::RightToLeft || fillDirection == FillDirection::TopToBottom;
    if (auto* s = dynamic_cast<Sprite*>(fg); s && s->type == Sprite::Type::Filled) {
        s->fillDirection = horizontal ? Sprite::FillDirection::Horizontal : Sprite::FillDirection::Vertical;
        s->invert = inverted;
        s->SetFillAmount(value_);
        return;
    }
    // At 0.25, LeftToRight ends the region at x1 = 0.25 and RightToLeft starts it at x0 = 0.75.
    DrawRegion r;
    if (horizontal) {
        if (inverted)
            r.x0 = 1 - value_;
        else
            r.x1 = value_;
    } else {
        if (inverted)
            r.y0 = 1 - value_;
        else
            r.y1 = value_;
    }
    fg->drawRegion = r;
}

// ---------------------------------------------------------------------------------------------
// Slider

void Slider::OnAttached() {
    gameObject()->layer = UILayer;
}

float Slider::ValueAt(Vector2 screenPoint) const {
    const Widget* track = backgroundWidget ? backgroundWidget.get() : foregroundWidget.get();
    if (!track) track = GetComponent<Widget>();
    // With no widget to measure against, a touch leaves the value as it was.
    if (!track) return value();
    Vector3 l = track->transform().InverseTransformPoint(Vector3(screenPoint));
    Rect r = track->localRect();
    // On a track from x = -100 with width 200, a point at x = 50 gives 0.75 left to right and 0.25
    // right to left.
    float t = 0;
    switch (fillDirection) {
        case FillDirection::LeftToRight:
            t = (l.x - r.x) / r.width;
            break;
        case FillDirection::RightToLeft:
            t = (r.x + r.width - l.x) / r.width;
            break;
        case FillDirection::BottomToTop:
            t = (l.y - r.y) / r.height;
            break;
        case FillDirection::TopToBottom:
            t = (r.y + r.height - l.y) / r.height;
            break;
    }
    return Mathf::Clamp01(t);
}

void Slider::OnUIPress(bool pressed, const UIPointer& p) {
    if (!isActiveAndEnabled()) return;
    if (pressed) {
        SetValue(ValueAt(p.position));
        return;
    }
    onDragFinished.Invoke();
}

void Slider::OnUIDrag(const UIPointer& p) {
    if (isActiveAndEnabled()) SetValue(ValueAt(p.position));
}

}  // namespace engine
