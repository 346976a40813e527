// When a window's next frame begins: at once when the display's vsync already held the frame
// back, else at the frame's due time on a grid of whole steps (no drift from rounding sleeps).
#pragma once

#include <cstdint>

namespace zvapp {

class FramePacer {
  public:
    // vsync: the renderer says its present waits for the display.
    FramePacer(double step, bool vsync);

    // began: when the frame began (its wait over); done: when it was over, presented or not
    // (an unchanged frame is not shown), on one steady clock in seconds. Returns when the next
    // frame should begin, done or later.
    double NextFrame(double began, double done, bool presented = true);

    bool pacedByVsync() const { return vsync_; }
    double step() const { return step_; }

    // A present that waits for a 60 Hz display holds each frame a step: this many frames in a row
    // quicker than this share of a step show that it does not (a virtual display, or a faster
    // one), and the pacer waits by the clock from then on.
    static constexpr int kQuickFramesWithoutVsync = 8;
    static constexpr double kQuickShare = 0.9;
    // A frame this many steps behind its due time starts the grid again from when it was shown,
    // rather than running the next frames back to back to catch up.
    static constexpr double kResyncSteps = 3;

  private:
    double step_;
    bool vsync_;
    int quick_ = 0;       // quick frames in a row while vsync is trusted
    double origin_ = 0;   // the grid's start
    int64_t steps_ = -1;  // steps since origin_ of the frame due next; -1: no grid yet
};

}  // namespace zvapp
