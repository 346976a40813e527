/*
 * Sizes and places interface objects for the real screen, converting pixels to interface units
 * through the UIRoot. SafeAreaAdjust sizes a frame from the safe area, ScreenFit stretches a
 * widget over the screen, and SafeAreaEdge holds an object at the top or bottom of such a frame.
 * The free functions attach these components and set their fields; the measuring happens later,
 * when the component's own method runs. A pin reads its frame's size once, in Start, so the frame
 * must have been adjusted by then.
 */
#include "screens/shell/safe_area_adjust.h"

#include <algorithm>
#include <cmath>

#include "engine/game_object.h"
#include "engine/log.h"
#include "engine/ui/ui_root.h"
#include "engine/ui/widget.h"
#include "platform/numbers.h"
#include "screens/shell/menu_widgets.h"

namespace UI {

void SafeAreaAdjust::AdjustForSafeArea() {
    if (!root) {
        engine::Debug::LogError("[SafeAreaAdjust] " + gameObject()->name() +
                                " has no interface root: left as it is");
        return;
    }
    const engine::Rect s = engine::UIRoot::safeArea();
    const engine::Vector2 screen = engine::UIRoot::screenSize();
    // The factor turns pixels into interface units: a screen 2272 pixels high with a factor of 0.5
    // is 1136 units high.
    const float scale = root->GetPixelSizeAdjustment(platform::RoundToInt32(screen.y));
    const double w = screen.x * scale, h = screen.y * scale;
    const double a = root->GetPixelSizeAdjustment(platform::RoundToInt32(s.height));
    if (auto* widget = GetComponent<engine::Widget>())
        widget->SetDimensions(platform::RoundToInt32(w - a * s.x), platform::RoundToInt32(h - a * s.y));
    else
        engine::Debug::LogError("[SafeAreaAdjust] " + gameObject()->name() + " has no widget: only moved");
    transform().localPosition = {static_cast<float>(-a * s.x / 2), static_cast<float>(-a * s.y / 2), 0};
}

void ScreenFit::FitToScreen() {
    auto* widget = GetComponent<engine::Widget>();
    if (!root || !widget) {
        engine::Debug::LogError("[ScreenFit] " + gameObject()->name() + " has no interface root or widget: left as it is");
        return;
    }
    const engine::Vector2 screen = engine::UIRoot::screenSize();
    const float scale = root->GetPixelSizeAdjustment(platform::RoundToInt32(screen.y));
    // Checked first, so it wins over a set top. The square's side is the screen's diagonal, which
    // covers the screen at any rotation about its centre: 640 by 1136 units gives 1303.9, rounded
    // up to 1304 so no corner falls short.
    if (diagonal) {
        const int side = static_cast<int>(std::ceil(std::hypot(screen.x, screen.y) * scale));
        widget->SetDimensions(side, side);
        return;
    }
    const int w = platform::RoundToInt32(screen.x * scale), h = platform::RoundToInt32(screen.y * scale);
    if (top) {
        // Coordinates are relative to the screen's centre. For h = 1136 and top = 400 the bottom
        // is -568, the height 968 and the centre y -84. A top below the screen's bottom edge gives
        // height 0, not a negative one.
        const float bottom = -h / 2.0f;
        widget->SetDimensions(w, std::max(0, platform::RoundToInt32(*top - bottom)));
        transform().localPosition.y = (*top + bottom) / 2;
        return;
    }
    widget->SetDimensions(w, h);
}

ScreenFit* FitToScreen(engine::GameObject* go) {
    auto* fit = go->AddComponent<ScreenFit>();
    // The root is looked up among the parents now, so the object must already hang under it; with
    // none found, the later fit logs an error and changes nothing.
    fit->root = go->GetComponentInParent<engine::UIRoot>();
    return fit;
}

ScreenFit* FitToScreenBelow(engine::GameObject* go, float top) {
    ScreenFit* fit = FitToScreen(go);
    // Set after the component is added, so it counts only for a fit that runs after this call.
    fit->top = top;
    return fit;
}

ScreenFit* FitToScreenDiagonal(engine::GameObject* go) {
    ScreenFit* fit = FitToScreen(go);
    fit->diagonal = true;
    return fit;
}

void SafeAreaEdge::Start() {
    engine::GameObject* parent = gameObject()->parent();
    const auto* frame = parent ? parent->GetComponent<engine::Widget>() : nullptr;
    if (!frame) {
        engine::Debug::LogError("[SafeAreaEdge] " + gameObject()->name() + " has no frame above it: left as it is");
        return;
    }
    const engine::Rect r = frame->localRect();
    engine::Vector3& at = transform().localPosition;
    // The rect's y is its bottom edge, and a positive inset points inwards from either edge. In a
    // centred frame 1000 high, an inset of 40 gives 460 at the top and -460 at the bottom. Only y
    // changes, so x stays as placed.
    at.y = edge == Edge::Top ? r.y + r.height - inset : r.y + inset;
}

engine::GameObject* SafeAreaFrame(engine::GameObject* parent, engine::UIRoot* root, const std::string& name) {
    engine::GameObject* go = Child(parent, name);
    go->AddComponent<engine::Widget>()->SetDimensions(640, 1136);  // the fit replaces it
    go->AddComponent<SafeAreaAdjust>()->root = root;
    return go;
}

engine::GameObject* PinToEdge(engine::GameObject* frame, const std::string& name, const SafeAreaEdge::Edge edge,
                              const float inset, const float x) {
    const auto* widget = frame->GetComponent<engine::Widget>();
    // A provisional place from the frame's present height: 568 - 40 = 528 for a top pin with inset
    // 40 in an unadjusted frame. Start replaces it, unless the frame has no widget; then this
    // place, measured from the frame's centre, remains.
    const float half = widget ? widget->height() / 2.0f : 0;
    engine::GameObject* go =
        Child(frame, name, {x, edge == SafeAreaEdge::Edge::Top ? half - inset : -half + inset, 0});
    auto* pin = go->AddComponent<SafeAreaEdge>();
    pin->edge = edge;
    pin->inset = inset;
    return go;
}

}  // namespace UI
