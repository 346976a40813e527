/*
 * Scrolls by moving the view's own transform while the panel's clip offset goes the opposite way.
 * Drags, resets and springs all end in MoveContent, which keeps the two in step. A spring is only
 * a stored target that Update approaches frame by frame, and a new one replaces the old.
 * CenterOnChild listens for the end of a drag, picks a child and starts such a spring toward it.
 */
#include "engine/ui/scroll_view.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/game_object.h"
#include "engine/time.h"
#include "engine/ui/panel.h"
#include "engine/ui/widget.h"

namespace engine {
namespace {
constexpr float kArrived = 0.01f;  // local units at which a spring counts as arrived
}

// ---------------------------------------------------------------------------------------------
// ScrollView

void ScrollView::OnAttached() {
    gameObject()->layer = UILayer;
}

Panel* ScrollView::panel() const {
    return GetComponent<Panel>();
}

Vector2 ScrollView::ConstrainToAxes(Vector2 v) const {
    if (movement == Movement::Horizontal) v.y = 0;
    if (movement == Movement::Vertical) v.x = 0;
    return v;
}

Rect ScrollView::ContentBounds() const {
    const Transform& self = transform();
    // The extremes start inverted, so the first corner sets all four of them.
    float x0 = std::numeric_limits<float>::max(), y0 = x0, x1 = -x0, y1 = -x0;
    bool any = false;
    for (const Widget* w : gameObject()->GetComponentsInChildren<Widget>()) {
        // A widget on the view itself isn't content, and disabled widgets take up no room.
        if (w->gameObject() == gameObject() || !w->enabled()) continue;
        for (const Vector3& c : w->worldCorners()) {
            Vector3 l = self.InverseTransformPoint(c);
            x0 = std::min(x0, l.x);
            x1 = std::max(x1, l.x);
            y0 = std::min(y0, l.y);
            y1 = std::max(y1, l.y);
            any = true;
        }
    }
    // Without widgets the result is a zero rectangle, not the inverted extremes.
    if (!any) return {};
    return {x0, y0, x1 - x0, y1 - y0};
}

void ScrollView::MoveContent(Vector2 d) {
    Transform& t = transform();
    // The delta is in the view's own units but localPosition is in its parent's, hence the scale.
    // The clip offset stays in the view's units and takes the delta unscaled.
    t.localPosition += Vector3(d.x * t.localScale.x, d.y * t.localScale.y, 0);
    if (Panel* p = panel()) p->clipOffset = p->clipOffset - d;
}

void ScrollView::ResetPosition() {
    Panel* p = panel();
    if (!p) return;
    StopSpring();
    Rect b = ContentBounds();
    Rect c = p->localClipRect();
    Vector2 d;
    if (movement != Movement::Vertical) d.x = c.x - b.x;
    // y runs upward, so the top edges are y + height.
    if (movement != Movement::Horizontal) d.y = (c.y + c.height) - (b.y + b.height);
    MoveContent(d);
}

void ScrollView::RestrictWithinBounds(bool instant) {
    Panel* p = panel();
    if (!p) return;
    Rect b = ContentBounds();
    Rect c = p->localClipRect();
    Vector2 d;
    if (movement != Movement::Vertical) {
        // Content that fits, or leaves a gap on the left, goes to the left edge; otherwise a gap
        // on the right is closed. With a window from 0 to 100 and content from -150 to 80, d.x is
        // 20.
        if (b.width <= c.width || b.x > c.x)
            d.x = c.x - b.x;
        else if (b.x + b.width < c.x + c.width)
            d.x = (c.x + c.width) - (b.x + b.width);
    }
    if (movement != Movement::Horizontal) {
        const float bt = b.y + b.height, ct = c.y + c.height;
        // The top edge leads here, so short content hangs from the top of the window.
        if (b.height <= c.height || bt < ct)
            d.y = ct - bt;
        else if (b.y > c.y)
            d.y = c.y - b.y;
    }
    if (d.x == 0 && d.y == 0) return;
    if (instant) {
        MoveContent(d);
        return;
    }
    const Transform& t = transform();
    // The same conversion as in MoveContent, since a spring's target is a localPosition.
    SpringTo(t.localPosition + Vector3(d.x * t.localScale.x, d.y * t.localScale.y, 0), springStrength);
}

void ScrollView::SpringTo(Vector3 target, float strength, std::function<void()> onFinished) {
    // A spring still running is replaced and its callback dropped uncalled.
    springing_ = true;
    springTarget_ = target;
    springStrength_ = strength;
    springDone_ = std::move(onFinished);
}

void ScrollView::Update() {
    if (!springing_) return;
    Transform& t = transform();
    const Vector3 from = t.localPosition;
    // Exponential easing covers the same share of the way in a given time at any frame rate.
    // Strength 13 over 1/60 s gives k of about 0.195.
    const float k = 1.0f - std::exp(-springStrength_ * Time::unscaledDeltaTime());
    Vector3 to = from + (springTarget_ - from) * k;
    bool arrived = (springTarget_ - to).magnitude() < kArrived;
    // Easing alone would only creep closer, so the last step lands exactly on the target.
    if (arrived) to = springTarget_;
    Vector3 step = to - from;
    const float sx = t.localScale.x != 0 ? t.localScale.x : 1, sy = t.localScale.y != 0 ? t.localScale.y : 1;
    MoveContent({step.x / sx, step.y / sy});
    if (arrived) {
        springing_ = false;
        // The spring is cleared and its callback moved out before the call, because the callback
        // may start another spring, which clearing afterwards would wipe out.
        auto done = std::move(springDone_);
        springDone_ = nullptr;
        if (done) done();
    }
}

void ScrollView::OnUIPress(bool pressed, const UIPointer&) {
    if (pressed) StopSpring();
}

void ScrollView::OnUIDragStart(const UIPointer&) {
    StopSpring();
    onDragStarted.Invoke();
}

void ScrollView::OnUIDrag(const UIPointer& p) {
    const Transform& t = transform();
    // The pointer's delta goes into the parent's space first, then through the view's scale into
    // the units MoveContent takes. A zero scale counts as 1 to avoid dividing by it.
    Vector3 d = t.parent() ? t.parent()->InverseTransformVector(Vector3(p.delta)) : Vector3(p.delta);
    const float sx = t.localScale.x != 0 ? t.localScale.x : 1, sy = t.localScale.y != 0 ? t.localScale.y : 1;
    MoveContent(ConstrainToAxes({d.x / sx, d.y / sy}));
}

void ScrollView::OnUIDragEnd() {
    // This comes before the event so that a listener such as CenterOnChild can replace the
    // restoring spring with its own.
    if (restrictWithinPanel) RestrictWithinBounds(false);
    onDragFinished.Invoke();
}

// ---------------------------------------------------------------------------------------------
// CenterOnChild

ScrollView* CenterOnChild::scrollView() const {
    GameObject* p = gameObject()->parent();
    // The search starts at the parent; only an object without one looks for a view on itself.
    return p ? p->GetComponentInParent<ScrollView>() : GetComponent<ScrollView>();
}

void CenterOnChild::OnEnable() {
    if (ScrollView* sv = scrollView()) {
        sv->onDragFinished.Add(this, [this] { Recenter(); });
        // The view is remembered so that OnDisable leaves the one that was joined, even if the
        // object has since moved under another.
        subscribed_ = Handle<ScrollView>(sv);
    }
}

void CenterOnChild::OnDisable() {
    if (ScrollView* sv = subscribed_.get()) sv->onDragFinished.RemoveOwner(this);
    subscribed_.reset();
}

void CenterOnChild::Recenter() {
    ScrollView* sv = scrollView();
    Panel* p = sv ? sv->panel() : nullptr;
    if (!p) return;
    const Transform& svt = sv->transform();
    Rect c = p->localClipRect();
    Vector2 centre{c.x + c.width * 0.5f, c.y + c.height * 0.5f};
    GameObject* best = nullptr;
    float bestDist = std::numeric_limits<float>::max();
    for (GameObject* child : gameObject()->children()) {
        if (!child->activeInHierarchy()) continue;
        Vector3 l = svt.InverseTransformPoint(child->transform().position());
        Vector2 d{l.x - centre.x, l.y - centre.y};
        // Distance across the scrolling direction can't be scrolled away, so it doesn't count.
        if (sv->movement == Movement::Horizontal) d.y = 0;
        if (sv->movement == Movement::Vertical) d.x = 0;
        float dist = d.magnitude();
        // Of children equally near, the first in child order wins.
        if (dist < bestDist) {
            bestDist = dist;
            best = child;
        }
    }
    if (best) CenterOn(best);
}

void CenterOnChild::CenterOn(GameObject* child) {
    ScrollView* sv = scrollView();
    Panel* p = sv ? sv->panel() : nullptr;
    if (!child || !p) return;
    const Transform& svt = sv->transform();
    Rect c = p->localClipRect();
    Vector3 l = svt.InverseTransformPoint(child->transform().position());
    Vector2 d{c.x + c.width * 0.5f - l.x, c.y + c.height * 0.5f - l.y};
    if (sv->movement == Movement::Horizontal) d.y = 0;
    if (sv->movement == Movement::Vertical) d.x = 0;
    Vector3 target = svt.localPosition + Vector3(d.x * svt.localScale.x, d.y * svt.localScale.y, 0);
    centered_ = Handle<GameObject>(child);
    // The spring belongs to the view and may outlast this component, so the callback holds a
    // handle, not a bare this.
    Handle<CenterOnChild> self(this);
    sv->SpringTo(target, springStrength, [self] {
        if (CenterOnChild* c = self.get()) c->onFinished.Invoke();
    });
    onCenter.Invoke(child);
}

}  // namespace engine
