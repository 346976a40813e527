/*
 * Keeps the registries of cameras and renderers that drawing walks. Unregistering a renderer only
 * nulls its slot, so positions hold during a walk, and BeforeRender squeezes the holes out later.
 */
#include "engine/render/render_system.h"

#include <algorithm>

namespace engine {

RenderSystem& RenderSystem::Get() {
    return Engine::Get().GetSystem<RenderSystem>();
}

RenderSystem* RenderSystem::Find() {
    Engine* e = Engine::Current();
    return e ? e->FindSystem<RenderSystem>() : nullptr;
}

void RenderSystem::RegisterCamera(Camera* c) {
    cameras_.push_back(c);
}

void RenderSystem::UnregisterCamera(Camera* c) {
    std::erase(cameras_, c);
}

void RenderSystem::RegisterRenderer(SceneRenderer* r) {
    renderers_.push_back(r);
}

void RenderSystem::UnregisterRenderer(SceneRenderer* r) {
    auto it = std::find(renderers_.begin(), renderers_.end(), r);
    if (it == renderers_.end()) return;
    *it = nullptr;  // the draw list may be walking the registry
    ++rendererHoles_;
}

void RenderSystem::BeforeRender() {
    // Waits until the holes pass 64 and outnumber the live entries: 65 holes in 129 slots are
    // erased, 65 in 130 stay.
    if (rendererHoles_ > 64 && rendererHoles_ * 2 > renderers_.size()) {
        std::erase(renderers_, nullptr);
        rendererHoles_ = 0;
    }
}

}  // namespace engine
