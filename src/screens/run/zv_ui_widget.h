// A texture widget placed, sized, coloured and scaled by code (the boss warning's pieces).
#pragma once

#include <string>

#include "engine/behaviour.h"

namespace engine {
class UITexture;
}

namespace UI {

class ZVUIWidget : public engine::Behaviour {
  public:
    engine::UITexture* texture = nullptr;  // the widget it drives

    // Loads the texture (path without its extension), sets the size and the local x, y (depth kept).
    void Init(const std::string& file, float posX, float posY, float width, float height);
    void SetColor(float r, float g, float b, float a);
    void SetScale(float sx, float sy);  // depth scale kept
};

}  // namespace UI
