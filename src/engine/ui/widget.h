// Base of every widget: depth, size, pivot, colour and alpha; drawn and hit-tested by the toolkit.
#pragma once

#include <array>
#include <cstdint>

#include "engine/behaviour.h"
#include "engine/math.h"

namespace engine {

class DrawList;
class Panel;

// Where the widget's origin sits on its rectangle.
enum class Pivot { TopLeft, Top, TopRight, Left, Center, Right, BottomLeft, Bottom, BottomRight };

// The pivot as a share of the rectangle from its lower-left corner: (0, 0) lower-left, (1, 1) upper-right.
Vector2 PivotOffset(Pivot p);

// Part of a widget's rectangle that is drawn, as shares from the lower-left corner (progress bars).
struct DrawRegion {
    float x0 = 0, y0 = 0, x1 = 1, y1 = 1;
    constexpr bool operator==(const DrawRegion&) const = default;
};

class Widget : public Behaviour {
  public:
    // look
    int depth = 0;  // drawing and touch order inside the widget's panel; higher is on top
    Color color = Color::white();
    Pivot pivot = Pivot::Center;
    DrawRegion drawRegion;
    float alpha() const { return color.a; }
    void SetAlpha(float a) { color.a = a; }

    // size, in local units
    int width() const { return width_; }
    int height() const { return height_; }
    void SetWidth(int w) { SetDimensions(w, height_); }
    void SetHeight(int h) { SetDimensions(width_, h); }
    void SetDimensions(int w, int h);
    Vector2 localSize() const { return {float(width_), float(height_)}; }
    // Takes the widget's natural size (the sprite's or texture's own); plain widgets have none.
    virtual void MakePixelPerfect() {}

    // A box collider on the object follows the widget's rectangle when set.
    bool autoResizeBoxCollider = false;
    void ResizeCollider();

    // placement
    Rect localRect() const;                       // the rectangle around the origin, after the pivot
    std::array<Vector3, 4> worldCorners() const;  // lower-left, upper-left, upper-right, lower-right
    Panel* panel() const;                         // nearest panel on the object or above it

    // visibility
    float finalAlpha() const;  // own alpha times the alphas of the widgets and panels above it
    bool isVisible() const;    // enabled, active and not faded out

    // drawing (the renderer's draw list); plain widgets draw nothing
    virtual void Fill(DrawList& out, Color finalColor) const;

    uint64_t widgetOrder() const { return order_; }

  protected:
    void OnAttached() override;
    void OnDetached() override;
    // The four corners of a part of the rectangle, in world (screen) coordinates.
    std::array<Vector3, 4> WorldCornersOf(const DrawRegion& r) const;

  private:
    int width_ = 100;
    int height_ = 100;
    uint64_t order_ = 0;
};

}  // namespace engine
