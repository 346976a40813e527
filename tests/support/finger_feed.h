// Scripted fingers for tests: each frame every finger that is down reports once (began, moved,
// stationary or ended), with its movement and the time since its previous report.
#pragma once

#include <map>
#include <optional>
#include <vector>

#include "engine/input.h"

namespace zvtest {

class FingerFeed {
  public:
    void Down(int finger, engine::Vector2 screen);
    void Move(int finger, engine::Vector2 screen);  // reported at the next frame
    void Up(int finger);                            // ends at the next frame (after a pending move)
    bool IsDown(int finger) const { return fingers_.count(finger) > 0; }
    // Injects this frame's reports (nothing when no finger is down).
    void InjectFrame(float dt);

  private:
    struct Finger {
        engine::Vector2 position;  // last reported
        std::optional<engine::Vector2> next;
        bool began = false, ending = false;
    };
    std::map<int, Finger> fingers_;
};

}  // namespace zvtest
