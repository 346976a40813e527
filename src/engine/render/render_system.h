// Scene drawing's per-engine part: the cameras and the scene renderers, each in creation order.
#pragma once

#include <cstddef>
#include <vector>

#include "engine/engine.h"

namespace engine {

class Camera;
class SceneRenderer;

class RenderSystem : public EngineSystem {
  public:
    static RenderSystem& Get();   // of the current engine; created on first use
    static RenderSystem* Find();  // none when no engine or nothing was ever registered

    // registry (cameras and renderers register themselves)
    void RegisterCamera(Camera* c);
    void UnregisterCamera(Camera* c);
    const std::vector<Camera*>& cameras() const { return cameras_; }
    void RegisterRenderer(SceneRenderer* r);
    void UnregisterRenderer(SceneRenderer* r);
    const std::vector<SceneRenderer*>& renderers() const { return renderers_; }  // may hold nulls

    void BeforeRender() override;

  private:
    std::vector<Camera*> cameras_;
    std::vector<SceneRenderer*> renderers_;
    size_t rendererHoles_ = 0;
};

}  // namespace engine
