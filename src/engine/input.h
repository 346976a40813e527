// Input snapshot of a frame: touches, mouse buttons, keys; filled by injection (shell and tests).
#pragma once

#include <cstdint>
#include <set>
#include <vector>

#include "engine/math.h"

namespace engine {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
    int fingerId = 0;
    TouchPhase phase = TouchPhase::Began;
    Vector2 position;       // pixels, origin at the lower-left corner
    Vector2 deltaPosition;  // movement since the previous report
    float deltaTime = 0;    // time since the previous report
    int tapCount = 1;
    bool overUI = false;    // began on an interface widget (set by the widget toolkit)
};

enum class KeyCode { None, Escape, Space, Return, Backspace, LeftArrow, RightArrow, UpArrow, DownArrow, P, D };

class Input {
public:
    // reading (this frame)
    static int touchCount() { return static_cast<int>(touches_.size()); }
    static const Touch& GetTouch(int i) { return touches_.at(static_cast<size_t>(i)); }
    static std::vector<Touch>& touches() { return touches_; }
    static bool GetMouseButton(int button);
    static bool GetMouseButtonDown(int button);
    static bool GetMouseButtonUp(int button);
    static Vector2 mousePosition() { return mousePosition_; }
    static bool GetKey(KeyCode k) { return keysHeld_.count(k) > 0; }
    static bool GetKeyDown(KeyCode k) { return keysDown_.count(k) > 0; }
    static bool GetKeyUp(KeyCode k) { return keysUp_.count(k) > 0; }

    // injection (applies at the next frame's input step)
    static void InjectTouches(std::vector<Touch>&& touches);
    // A copy into storage kept from frame to frame: a frame loop's touches allocate nothing.
    static void InjectTouches(const std::vector<Touch>& touches);
    static void InjectKeyDown(KeyCode k);
    static void InjectKeyUp(KeyCode k);
    static void InjectMouseButton(int button, bool down);
    static void InjectMousePosition(Vector2 p);

    static void Reset();

private:
    friend class Engine;
    static void Snapshot();

    static inline std::vector<Touch> touches_;
    static inline std::vector<Touch> pendingTouches_;
    static inline bool hasPendingTouches_ = false;
    static inline std::set<KeyCode> keysHeld_, keysDown_, keysUp_;
    static inline std::vector<std::pair<KeyCode, bool>> pendingKeys_;
    static inline bool mouseHeld_[3] = {}, mouseDown_[3] = {}, mouseUp_[3] = {};
    static inline std::vector<std::pair<int, bool>> pendingMouse_;
    static inline Vector2 mousePosition_, pendingMousePosition_;
};

// Screen size in pixels and the safe area.
class Screen {
public:
    static int width() { return width_; }
    static int height() { return height_; }
    static Rect safeArea() { return safeArea_.width > 0 ? safeArea_ : Rect{0, 0, float(width_), float(height_)}; }
    static void SetSize(int w, int h) { width_ = w; height_ = h; }
    static void SetSafeArea(Rect r) { safeArea_ = r; }

private:
    static inline int width_ = 640;
    static inline int height_ = 1136;
    static inline Rect safeArea_{};
};

}  // namespace engine
