// Materials: what a scene renderer draws with, and its render queue, the first key of the draw order.
#pragma once

#include <memory>
#include <string>

#include "engine/math.h"
#include "engine/resources.h"

namespace engine {

// Shared between renderers by pointer. A renderer's material() copies the shared one on first use,
// so a change made through it (a render queue, a tint) leaves the other renderers alone.
class Material {
  public:
    static constexpr int kDefaultRenderQueue = 2000;  // scene drawables; widgets draw at 3000

    Material() = default;
    explicit Material(std::string n) : name(std::move(n)) {}

    std::string name;
    std::shared_ptr<Texture> mainTexture;   // none: flat quads in the colour
    Color color = Color::white();           // multiplies what the renderer draws
    int renderQueue = kDefaultRenderQueue;  // lower draws first, whatever the panel and widget depths
};

}  // namespace engine
