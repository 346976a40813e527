// Test renderer: counts frames and keeps the last frame's draw list for inspection.
#pragma once

#include <string>
#include <vector>

#include "engine/renderer.h"
#include "engine/ui/draw_list.h"

namespace zvtest {

class CountingRenderer : public engine::Renderer {
  public:
    void Render() override;

    int frames = 0;
    std::vector<engine::DrawItem> last;  // back to front
    // Names of the objects whose widgets and renderers were drawn last frame, back to front.
    std::vector<std::string> DrawnNames() const;
};

}  // namespace zvtest
