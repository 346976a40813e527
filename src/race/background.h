// The scrolling road: two tile holders move down at the player's speed and leapfrog each other in
// the late step, so the road never ends; the first tile's width is the road's width. The late step
// also steps the distance signs' holder.
#pragma once

#include <memory>
#include <vector>

#include "entities/entity.h"

struct BackgroundTemplateConfig;
namespace engine {
class UITexture;
}

class BackgroundManager : public Entities::Entity {
  public:
    static BackgroundManager* Instance() { return instance_; }

    static constexpr float WRAP_BELOW_Y = -2870;   // a holder under this line moves up
    static constexpr float HOLDER_SPACING = 2880;  // to this far above the other holder

    // scene data
    std::vector<Entities::Entity*> TextureParents;   // the two tile holders
    std::vector<engine::UITexture*> actualTextures;  // the road tiles, in order

    std::shared_ptr<BackgroundTemplateConfig> config;

    // lifecycle
    void Awake() override;  // reads the road's width
    void OnDestroy() override;
    void LateUpdate() override;  // the wrap, and the sign holder's step

    // Tiles of the template onto the widgets, holders ready to scroll.
    void Init(std::shared_ptr<BackgroundTemplateConfig> c);
    // Moves both holders down by the player's speed.
    void OnUpdate(float dt, float avatarSpeedY) override;
    int GetLastTexture(int index) const { return index == 0 ? 1 : 0; }

    // The road's width in road units: the width of the first tile of the first holder.
    int Width() const { return width_; }

  private:
    static inline BackgroundManager* instance_ = nullptr;
    int width_ = 0;
};
