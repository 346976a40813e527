// The touch kit's record of one finger (or of several together), carried by the hub's gesture slots.
#pragma once

#include <cstdint>
#include <string>

#include "engine/math.h"

namespace Zelvana {

class TCKTouchData {
  public:
    enum class Phase { TAP = 0, HOLD = 1 };

    static constexpr float SQR_DRAG_DIST = 225.0f;  // more than 15 pixels from the start is a drag

    float HOLD_TIME = 0.2f;  // seconds after which a still touch is held
    bool stationary = true;  // not yet moved more than the drag distance
    Phase phase = Phase::TAP;
    engine::Vector2 _initialPos;  // screen position where the touch began
    engine::Vector2 pos;          // current screen position
    engine::Vector3 delta;        // movement per frame
    float size = 0;               // spread of the fingers (combined record only)
    int32_t count = 1;            // fingers this record stands for
    int32_t id = 0;               // the engine's finger id
    float _lifetime = 0;          // seconds since the touch began

    int32_t countIndex() const { return count - 1; }  // element of the hub's gesture arrays
    engine::Vector2 Movement() const { return pos - _initialPos; }
    float SqrDist() const;

    // Restarts the record for a new touch at a screen position.
    void Take(engine::Vector2 position);
    // Advances the record by a time: held after HOLD_TIME; past the drag distance it stops being
    // still and, unless a flick could follow (a flick listener for its finger count), is held and
    // raises OnStartDrag.
    void Update(float time);

    std::string ToString() const;
};

}  // namespace Zelvana
