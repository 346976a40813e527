/*
 * Resizes and moves its widget by the safe area's offsets, after converting screen pixels to
 * interface units through the root.
 */
#include "screens/safe_area_adjust.h"

#include "engine/game_object.h"
#include "engine/log.h"
#include "engine/ui/ui_root.h"
#include "engine/ui/widget.h"
#include "platform/numbers.h"

namespace UI {

void SafeAreaAdjust::AdjustForSafeArea() {
    if (!root) {
        engine::Debug::LogError("[SafeAreaAdjust] " + gameObject()->name() +
                                " has no interface root: left as it is");
        return;
    }
    const engine::Rect s = engine::UIRoot::safeArea();
    const engine::Vector2 screen = engine::UIRoot::screenSize();
    const float scale = root->GetPixelSizeAdjustment(platform::RoundToInt32(screen.y));
    const double w = screen.x * scale, h = screen.y * scale;
    // The offsets use the factor for the safe area's height, the full size the one for the
    // screen's height.
    const double a = root->GetPixelSizeAdjustment(platform::RoundToInt32(s.height));
    if (auto* widget = GetComponent<engine::Widget>())
        widget->SetDimensions(platform::RoundToInt32(w - a * s.x), platform::RoundToInt32(h - a * s.y));
    else
        engine::Debug::LogError("[SafeAreaAdjust] " + gameObject()->name() + " has no widget: only moved");
    // With a factor of 0.5 and offsets x 0, y 100, the height has lost 50 units and the widget
    // shifts by -25, half the loss.
    transform().localPosition = {static_cast<float>(-a * s.x / 2), static_cast<float>(-a * s.y / 2), 0};
}

}  // namespace UI
