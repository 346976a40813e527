/*
 * Gathers injected touches, key changes, mouse buttons and pointer position in pending storage,
 * and turns them into one frame's readable state when Snapshot runs. An injection therefore stays
 * unseen by the getters until the next Snapshot. Held keys and buttons carry over between
 * snapshots, while touches and the down and up marks last for one. The state is static, shared by
 * the whole program, and Reset clears both the pending and the readable side.
 */
#include "engine/input.h"

namespace engine {

// Replaces touches still pending from an earlier call; the lists are not merged.
void Input::InjectTouches(std::vector<Touch>&& touches) {
    pendingTouches_ = std::move(touches);
    hasPendingTouches_ = true;
}
void Input::InjectTouches(const std::vector<Touch>& touches) {
    pendingTouches_.assign(touches.begin(), touches.end());
    hasPendingTouches_ = true;
}
void Input::InjectKeyDown(KeyCode k) { pendingKeys_.push_back({k, true}); }
void Input::InjectKeyUp(KeyCode k) { pendingKeys_.push_back({k, false}); }
void Input::InjectMouseButton(int button, bool down) { pendingMouse_.push_back({button, down}); }
void Input::InjectMousePosition(Vector2 p) { pendingMousePosition_ = p; }

bool Input::GetMouseButton(int b) { return b >= 0 && b < 3 && mouseHeld_[b]; }
bool Input::GetMouseButtonDown(int b) { return b >= 0 && b < 3 && mouseDown_[b]; }
bool Input::GetMouseButtonUp(int b) { return b >= 0 && b < 3 && mouseUp_[b]; }

void Input::Snapshot() {
    // Touches are a per-frame report: what was injected for this frame, else none.
    if (hasPendingTouches_) {
        touches_.swap(pendingTouches_);  // both keep their storage
        pendingTouches_.clear();
        hasPendingTouches_ = false;
    } else {
        touches_.clear();
    }
    keysDown_.clear();
    keysUp_.clear();
    for (auto& [k, down] : pendingKeys_) {
        if (down) {
            // Changes replay in the order injected, and a repeated down on a held key marks
            // nothing. A down and an up in one batch leave the key in both keysDown_ and keysUp_
            // but not in keysHeld_, so a quick tap is still seen.
            if (!keysHeld_.count(k)) keysDown_.insert(k);
            keysHeld_.insert(k);
        } else {
            if (keysHeld_.count(k)) keysUp_.insert(k);
            keysHeld_.erase(k);
        }
    }
    pendingKeys_.clear();
    for (int i = 0; i < 3; ++i) mouseDown_[i] = mouseUp_[i] = false;
    for (auto& [b, down] : pendingMouse_) {
        if (b < 0 || b >= 3) continue;
        if (down && !mouseHeld_[b]) mouseDown_[b] = true;
        if (!down && mouseHeld_[b]) mouseUp_[b] = true;
        mouseHeld_[b] = down;
    }
    pendingMouse_.clear();
    mousePosition_ = pendingMousePosition_;
}

void Input::Reset() {
    touches_.clear();
    pendingTouches_.clear();
    hasPendingTouches_ = false;
    keysHeld_.clear();
    keysDown_.clear();
    keysUp_.clear();
    pendingKeys_.clear();
    for (int i = 0; i < 3; ++i) mouseHeld_[i] = mouseDown_[i] = mouseUp_[i] = false;
    pendingMouse_.clear();
    mousePosition_ = pendingMousePosition_ = {};
}

}  // namespace engine
