// Test renderer: counts frames and keeps the last frame's draw list for inspection.
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/renderer.h"
#include "engine/ui/draw_list.h"

namespace zvtest {

class CountingRenderer : public engine::Renderer {
  public:
    void Render() override;
    void Prepare(const std::shared_ptr<engine::Texture>& texture) override;

    int frames = 0;
    // Pictures handed over ahead of their draw, with the frames drawn before each.
    std::vector<std::pair<int, std::shared_ptr<engine::Texture>>> prepared;
    std::vector<engine::DrawItem> last;  // back to front
    // Names of the objects whose widgets and renderers were drawn last frame, back to front.
    std::vector<std::string> DrawnNames() const;
};

}  // namespace zvtest
