/*
 * Works out a panel's effective alpha and its clip rectangle, first in local units and then as a
 * box in world space.
 */
#include "engine/ui/panel.h"

#include <algorithm>

#include "engine/game_object.h"
#include "engine/ui/ui_system.h"

namespace engine {

float Panel::finalAlpha() const {
    return alpha * InheritedAlpha(gameObject(), false);
}

Rect Panel::localClipRect() const {
    return {clipCenter.x + clipOffset.x - clipSize.x * 0.5f, clipCenter.y + clipOffset.y - clipSize.y * 0.5f,
            clipSize.x, clipSize.y};
}

Rect Panel::worldClipRect() const {
    Rect r = localClipRect();
    Affine2D m = transform().WorldMatrix();
    // The corners are transformed one by one and then enclosed, since a rotated panel's clip area
    // is no longer axis-aligned; the box can be larger than the area itself.
    Vector3 c[4] = {m.Apply({r.x, r.y, 0}), m.Apply({r.x, r.y + r.height, 0}),
                    m.Apply({r.x + r.width, r.y + r.height, 0}), m.Apply({r.x + r.width, r.y, 0})};
    float x0 = c[0].x, x1 = c[0].x, y0 = c[0].y, y1 = c[0].y;
    for (const auto& p : c) {
        x0 = std::min(x0, p.x);
        x1 = std::max(x1, p.x);
        y0 = std::min(y0, p.y);
        y1 = std::max(y1, p.y);
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

}  // namespace engine
