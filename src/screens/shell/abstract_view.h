// Base of every full-screen menu view: the view stack shows and hides it through these.
#pragma once

#include <functional>

#include "engine/behaviour.h"

class AbstractView : public engine::Behaviour {
  public:
    virtual void HideView();                  // deactivates the view's object
    virtual void ToggleView(bool isEnabled);  // the view does its work in its enable and disable

    // Fills the view the first time it is shown (under its object, still inactive, so it wakes as
    // a scene's objects do) rather than with the scene: a view few visits open costs the menu's
    // load nothing. The view waits hidden until then.
    void BuildWhenShown(std::function<void()> build);
    bool Built() const { return !build_; }

  private:
    std::function<void()> build_;
};
