#include "support/render_counting_renderer.h"

#include "engine/game_object.h"
#include "engine/ui/widget.h"

namespace zvtest {

void CountingRenderer::Render() {
    ++frames;
    last = engine::BuildDrawList();
}

std::vector<std::string> CountingRenderer::DrawnNames() const {
    std::vector<std::string> out;
    for (const auto& it : last) out.push_back(it.widget ? it.widget->gameObject()->name() : "?");
    return out;
}

}  // namespace zvtest
