// Fits its widget to the screen's safe area when it starts: the widget shrinks by the safe area's
// offsets (in the interface's units) and shifts by half of them, so it stays clear of a notch.
#pragma once

#include <optional>
#include <string>

#include "engine/behaviour.h"

namespace engine {
class GameObject;
class UIRoot;
}  // namespace engine

namespace UI {

class SafeAreaAdjust : public engine::Behaviour {
  public:
    engine::UIRoot* root = nullptr;  // scene data, required

    void Start() override { AdjustForSafeArea(); }
    void AdjustForSafeArea();
};

// Fits its widget to the whole screen when it starts, notch and all: a flash over the screen
// reaches every edge of a window taller or wider than the interface's own shape.
class ScreenFit : public engine::Behaviour {
  public:
    engine::UIRoot* root = nullptr;  // required
    // A square as wide as the screen's diagonal instead: a round cover at this size hides the
    // corners too.
    bool diagonal = false;
    // When set, the widget spans from this height (in its parent's units, the screen's middle
    // at 0) down to the screen's bottom edge instead: a page under a title, to the bottom of a
    // window of any height.
    std::optional<float> top;

    void Start() override { FitToScreen(); }
    void FitToScreen();
};

// Gives go a screen fit under the interface root above it.
ScreenFit* FitToScreen(engine::GameObject* go);
ScreenFit* FitToScreenDiagonal(engine::GameObject* go);
// A screen fit from top (in go's parent's units) down to the screen's bottom edge.
ScreenFit* FitToScreenBelow(engine::GameObject* go, float top);

// Keeps its object at the top or bottom edge of its parent's widget, inset toward the middle:
// a bar or button pinned inside a fitted frame follows the fit. It reads the edge when it starts,
// after the frame (made before it) has fitted itself.
class SafeAreaEdge : public engine::Behaviour {
  public:
    enum class Edge { Top, Bottom };
    Edge edge = Edge::Top;
    float inset = 0;  // from the edge toward the middle

    void Start() override;
};

// A full-screen frame under parent (which sits at the screen's centre) that fits the safe area
// when it starts; it draws nothing and takes no touch.
engine::GameObject* SafeAreaFrame(engine::GameObject* parent, engine::UIRoot* root, const std::string& name);
// An object pinned to the frame's edge at inset, at x from the frame's middle.
engine::GameObject* PinToEdge(engine::GameObject* frame, const std::string& name, SafeAreaEdge::Edge edge,
                              float inset, float x = 0);

}  // namespace UI
