/*
 * Enters widgets in the UISystem registry while they are attached and works out their rectangle,
 * corners and visibility on demand. Size and pivot give localRect, which feeds both the drawn
 * corners and the box collider. The corners are computed afresh on each call, but the collider
 * holds a copy that changes only when ResizeCollider runs.
 */
#include "engine/ui/widget.h"

#include "engine/engine.h"
#include "engine/game_object.h"
#include "engine/physics.h"
#include "engine/ui/panel.h"
#include "engine/ui/ui_system.h"

namespace engine {

Vector2 PivotOffset(Pivot p) {
    switch (p) {
        case Pivot::TopLeft:
            return {0, 1};
        case Pivot::Top:
            return {0.5f, 1};
        case Pivot::TopRight:
            return {1, 1};
        case Pivot::Left:
            return {0, 0.5f};
        case Pivot::Center:
            return {0.5f, 0.5f};
        case Pivot::Right:
            return {1, 0.5f};
        case Pivot::BottomLeft:
            return {0, 0};
        case Pivot::Bottom:
            return {0.5f, 0};
        case Pivot::BottomRight:
            return {1, 0};
    }
    return {0.5f, 0.5f};
}

void Widget::OnAttached() {
    UISystem& ui = UISystem::Get();
    order_ = ui.NextWidgetOrder();
    ui.RegisterWidget(this);
}

// Find rather than Get, so that detaching a widget never creates a UISystem.
void Widget::OnDetached() {
    if (UISystem* ui = UISystem::Find()) ui->UnregisterWidget(this);
}

void Widget::SetDimensions(int w, int h) {
    // An unchanged size returns before the collider step, so after changing only the pivot
    // ResizeCollider has to be called directly.
    if (w == width_ && h == height_) return;
    width_ = w;
    height_ = h;
    if (autoResizeBoxCollider) ResizeCollider();
}

void Widget::ResizeCollider() {
    auto* box = GetComponent<BoxCollider>();
    if (!box) return;
    Rect r = localRect();
    box->size = {r.width, r.height};
    // The centre is relative to the widget's origin: a 100 x 100 widget with a TopLeft pivot has
    // its rectangle at (0, -100) and its collider centre at (50, -50).
    box->center = {r.x + r.width * 0.5f, r.y + r.height * 0.5f};
}

Rect Widget::localRect() const {
    Vector2 po = PivotOffset(pivot);
    return {-po.x * width_, -po.y * height_, float(width_), float(height_)};
}

std::array<Vector3, 4> Widget::WorldCornersOf(const DrawRegion& d) const {
    Rect r = localRect();
    float x0 = r.x + r.width * d.x0, x1 = r.x + r.width * d.x1;
    float y0 = r.y + r.height * d.y0, y1 = r.y + r.height * d.y1;
    Affine2D m = transform().WorldMatrix();
    return {m.Apply({x0, y0, 0}), m.Apply({x0, y1, 0}), m.Apply({x1, y1, 0}), m.Apply({x1, y0, 0})};
}

std::array<Vector3, 4> Widget::worldCorners() const {
    return WorldCornersOf(DrawRegion{});
}

Panel* Widget::panel() const {
    return gameObject()->GetComponentInParent<Panel>();
}

float Widget::finalAlpha() const {
    return color.a * InheritedAlpha(gameObject(), true);
}

bool Widget::isVisible() const {
    return isActiveAndEnabled() && finalAlpha() > 0.001f;
}

void Widget::Fill(DrawList&, Color) const {}

}  // namespace engine
