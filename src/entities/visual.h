// Look helpers of the road objects. EntityShadow is the drop shadow under a car, drone, rocket,
// barricade or missile, on its own node with a texture widget.
#pragma once

#include "engine/behaviour.h"

struct Shadow;
namespace engine {
class UITexture;
}

namespace Entities {

class EntityShadow : public engine::Behaviour {
  public:
    engine::UITexture* shadow = nullptr;  // the texture widget of the node, taken at each Init
    float prevAlpha = 0;                  // the configured alpha, restored by ShowShadow

    // Without a configuration the node is scaled to 0, which hides the shadow.
    void Init(const Shadow* config);
    void HideShadow();
    void ShowShadow();
};

}  // namespace Entities
