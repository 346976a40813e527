// A panel groups the widgets below it: one alpha that fades all of them, a depth, and clipping.
#pragma once

#include "engine/behaviour.h"
#include "engine/math.h"

namespace engine {

enum class Clipping { None, SoftClip };

class Panel : public Behaviour {
  public:
    // look
    float alpha = 1;  // 0 hides everything in the panel (and its widgets stop taking touches)
    int depth = 0;    // panels draw in depth order; widget depths order widgets inside a panel
    void SetAlpha(float a) { alpha = a; }
    float finalAlpha() const;  // own alpha times the alphas of the widgets and panels above it

    // clipping: a region in the panel's local units, moved by clipOffset (scroll views move both)
    Clipping clipping = Clipping::None;
    Vector2 clipCenter;
    Vector2 clipSize{640, 1136};
    Vector2 clipOffset;
    void SetClipRegion(Vector2 center, Vector2 size) {
        clipCenter = center;
        clipSize = size;
    }
    Rect localClipRect() const;  // with the offset applied
    Rect worldClipRect() const;  // screen pixels
    bool clips() const { return clipping != Clipping::None; }
};

}  // namespace engine
