/*
 * Render stores a fresh draw list without drawing, and DrawnNames reads names from that stored
 * list.
 */
#include "support/render_counting_renderer.h"

#include "engine/component.h"
#include "engine/game_object.h"

namespace zvtest {

void CountingRenderer::Render() {
    ++frames;
    last = engine::BuildDrawList();
}

void CountingRenderer::Prepare(const std::shared_ptr<engine::Texture>& texture) {
    prepared.emplace_back(frames, texture);
}

std::vector<std::string> CountingRenderer::DrawnNames() const {
    std::vector<std::string> out;
    // An item without a source gives "?", so names keep the indexes of last.
    for (const auto& it : last) out.push_back(it.source ? it.source->gameObject()->name() : "?");
    return out;
}

}  // namespace zvtest
