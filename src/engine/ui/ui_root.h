// The root of an interface: scales a fixed virtual resolution (portrait 640 x 1136) to the screen.
#pragma once

#include "engine/behaviour.h"
#include "engine/math.h"

namespace engine {

class UIRoot : public Behaviour {
  public:
    // virtual resolution; the whole of it stays on screen (fit to width or height, whichever is tighter)
    int manualWidth = 640;
    int manualHeight = 1136;

    // Height in virtual units that the screen shows.
    int activeHeight() const;
    // Virtual units per screen pixel, for the screen height or another one.
    float pixelSizeAdjustment() const;
    float GetPixelSizeAdjustment(int height) const;

    // screen
    static Vector2 screenSize();  // pixels
    static Rect safeArea();       // pixels, origin at the lower-left corner

    // Places the root at the screen centre with the scale of the current screen.
    void UpdateScale();

    void Awake() override;

  protected:
    void OnAttached() override;
    void OnDetached() override;
};

}  // namespace engine
