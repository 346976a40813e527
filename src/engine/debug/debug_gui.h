// The engine's immediate-mode debug interface, on Dear ImGui: developer screens lay out labels,
// text fields, buttons and scroll views in their OnGUI every frame, and the interface is drawn
// over the game.
//
// One interface frame per engine frame, at the end of the frame (step 8, after the deferred
// destroys and before the renderer), and only while a screen is open: with none it costs nothing.
// A backend (the desktop's SDL2 one) gives each frame its size and input and draws the result;
// without one the interface still steps, sized to the screen, with input only from the calls under
// "input" below. Tests click and type by a widget's label through the rectangle the last frame
// gave it.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/engine.h"

struct ImDrawData;
struct ImGuiContext;

namespace engine {

class DebugScreen;

// The platform side of the interface.
class DebugGUIBackend {
  public:
    virtual ~DebugGUIBackend() = default;
    virtual void NewFrame() = 0;  // display size and input of the frame about to be laid out
};

// A widget's place in interface pixels, from the top-left corner of the display.
struct DebugRect {
    float left = 0;
    float top = 0;
    float right = 0;
    float bottom = 0;
    float centerX() const { return (left + right) / 2; }
    float centerY() const { return (top + bottom) / 2; }
};

class DebugGUI : public EngineSystem {
  public:
    DebugGUI();
    ~DebugGUI() override;
    DebugGUI(const DebugGUI&) = delete;
    DebugGUI& operator=(const DebugGUI&) = delete;

    // screens: a DebugScreen opens itself when enabled and closes when disabled; each gets a
    // window of its own, in the order they opened
    void Open(DebugScreen* screen);
    void Close(DebugScreen* screen);
    bool IsOpen(const DebugScreen* screen) const;
    size_t openScreens() const { return screens_.size(); }

    // widgets, for OnGUI (a label names its widget within its screen; "##" hides what follows)
    void Label(const std::string& text);
    bool TextField(const std::string& label, std::string& text);  // true when the text changed
    bool Button(const std::string& label);  // true in the frame a click is released on it
    void SameLine();                        // the next widget goes on the line of the last one
    // A scrolled area; height 0 takes what the window has left. It follows its bottom while
    // scrolled to it, so lines added to a log stay in view.
    void BeginScrollView(const std::string& id, float height);
    void EndScrollView();

    // input without a backend, in interface pixels from the top-left corner
    void MouseMove(float x, float y);
    void MouseButton(bool down);
    void TypeText(const std::string& utf8);

    // what the last frame laid out
    std::optional<DebugRect> ItemRect(const std::string& label) const;  // none when not laid out
    const std::vector<std::string>& Labels() const { return labels_; }  // label texts, in order
    bool WantsMouse() const;       // the pointer is over a screen or holds one of its widgets
    bool WantsKeyboard() const;    // a text field takes the keys
    ImDrawData* DrawData() const;  // none when the last frame drew no screen
    int64_t frames() const { return frames_; }

    // platform
    ImGuiContext* context() const { return context_; }
    void SetBackend(DebugGUIBackend* backend) { backend_ = backend; }

    void BeforeRender() override;

  private:
    void Record(const std::string& label);
    void Use() const;  // makes this interface ImGui's current context

    ImGuiContext* context_ = nullptr;
    DebugGUIBackend* backend_ = nullptr;
    std::vector<DebugScreen*> screens_;
    std::map<std::string, DebugRect> rects_;      // the frame being laid out
    std::map<std::string, DebugRect> lastRects_;  // the last frame's
    std::vector<std::string> labelsNow_;
    std::vector<std::string> labels_;
    int scrollDepth_ = 0;  // scroll views open in the screen being laid out
    bool drew_ = false;
    int64_t frames_ = 0;
};

}  // namespace engine
