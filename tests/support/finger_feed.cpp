/*
 * Turns scripted finger actions into per-frame touch reports. Down, Move and Up only note what
 * should happen; InjectFrame turns the notes into one report per finger and forgets a finger once
 * it has ended.
 */
#include "support/finger_feed.h"

#include <iterator>

namespace zvtest {

void FingerFeed::Down(int finger, engine::Vector2 screen) {
    Finger f;
    f.position = screen;
    f.began = true;
    fingers_[finger] = f;
}

void FingerFeed::Move(int finger, engine::Vector2 screen) {
    auto it = fingers_.find(finger);
    // Several moves within one frame collapse into the last one.
    if (it != fingers_.end()) it->second.next = screen;
}

void FingerFeed::Up(int finger) {
    auto it = fingers_.find(finger);
    if (it != fingers_.end()) it->second.ending = true;
}

void FingerFeed::InjectFrame(float dt) {
    std::vector<engine::Touch> reports;
    for (auto it = fingers_.begin(); it != fingers_.end();) {
        Finger& f = it->second;
        engine::Touch t;
        t.fingerId = it->first;
        t.deltaTime = dt;
        // The first report is only Began; a move or lift noted in the same frame waits for the
        // next, so a tap takes two frames.
        if (f.began) {
            t.phase = engine::TouchPhase::Began;
            f.began = false;
        } else {
            if (f.next) {
                // From (10, 10) to (13, 10) this gives (3, 0), hence Moved.
                t.deltaPosition = *f.next - f.position;
                f.position = *f.next;
                f.next.reset();
            }
            if (f.ending)
                t.phase = engine::TouchPhase::Ended;
            else
                t.phase = t.deltaPosition == engine::Vector2{} ? engine::TouchPhase::Stationary
                                                               : engine::TouchPhase::Moved;
        }
        t.position = f.position;
        reports.push_back(t);
        it = t.phase == engine::TouchPhase::Ended ? fingers_.erase(it) : std::next(it);
    }
    if (!reports.empty()) engine::Input::InjectTouches(std::move(reports));
}

}  // namespace zvtest
