// The steering-input record: the run's record, which the run controller fills from the touch
// kit's events, and the player vehicle's own record, which keeps its anchors and smoothing.
#pragma once

#include "engine/math.h"

namespace Zelvana {

class ZVInput {
  public:
    bool isInit = false;          // own record: the vehicle has taken its steering anchors
    bool down = false;            // run: a one-finger press is active; own: anchored to the current press
    bool move = false;            // run: cleared at a press, set by every later event of it
    bool validArea = false;       // own: the finger is down below road y = 0 (fire and lift)
    engine::Vector2 firstDownPt;  // run: where the press began
    engine::Vector2 lastDownPt;   // run: the finger at the press and at every later event of it
    engine::Vector2 curPt;        // run: the latest event
    engine::Vector2 inSmoothPos;  // own: the smoothed finger position
    engine::Vector2 inAnchorPos;  // own: the finger when the vehicle anchored
    engine::Vector2 myAnchorPos;  // own: the vehicle's x (less its collision push) and resting y then
    engine::Vector2 lastValid;    // own: the last finger position inside the valid area
};

}  // namespace Zelvana
