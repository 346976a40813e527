#include "app/frame_pacing.h"

#include <algorithm>

namespace zvapp {

FramePacer::FramePacer(double step, bool vsync) : step_(step), vsync_(vsync) {}

double FramePacer::NextFrame(double began, double done, bool presented) {
    if (vsync_) {
        // a frame not shown was held back by nothing: a step after it began, off the grid
        if (!presented) return std::max(began + step_, done);
        quick_ = done - began < kQuickShare * step_ ? quick_ + 1 : 0;
        if (quick_ < kQuickFramesWithoutVsync) return done;
        vsync_ = false;
        steps_ = -1;
    }
    if (steps_ < 0) {
        origin_ = began;
        steps_ = 0;
    }
    // Due times are whole steps from the grid's start, so sleeping to them adds no error up.
    const double due = origin_ + static_cast<double>(++steps_) * step_;
    if (done - due > kResyncSteps * step_) {
        origin_ = done;
        steps_ = 0;
        return done;
    }
    return std::max(due, done);
}

}  // namespace zvapp
