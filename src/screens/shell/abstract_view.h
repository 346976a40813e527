// Base of every full-screen menu view: the view stack shows and hides it through these.
#pragma once

#include "engine/behaviour.h"

class AbstractView : public engine::Behaviour {
  public:
    virtual void HideView();                  // deactivates the view's object
    virtual void ToggleView(bool isEnabled);  // the view does its work in its enable and disable
};
