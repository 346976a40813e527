// Renderers of scene objects: a material shared until this renderer asks for its own copy, and the
// quads it adds to the frame's draw list. SpriteRenderer draws one sprite or texture quad.
//
// The draw list orders every drawable by render queue (the material's, 2000 by default; widgets
// draw at 3000), then panel depth and widget depth (renderers count as 0), then creation order.
// A renderer under a UI root draws in screen space, any other through the main camera.
#pragma once

#include <memory>
#include <string>

#include "engine/component.h"
#include "engine/math.h"
#include "engine/render/material.h"
#include "engine/ui/atlas.h"

namespace engine {

class DrawList;

class SceneRenderer : public Component {
  public:
    // visibility
    bool enabled() const { return enabled_; }
    void SetEnabled(bool on) { enabled_ = on; }
    bool isVisible() const;  // enabled, on an active object

    // materials
    const std::shared_ptr<Material>& sharedMaterial() const { return material_; }
    void SetSharedMaterial(std::shared_ptr<Material> m);  // drops this renderer's own copy, if any
    // This renderer's own material: on first use a copy of the shared one (a new one when there is
    // none), which from then on is also what sharedMaterial() returns.
    Material& material();
    void SetMaterial(std::shared_ptr<Material> m);  // takes m as this renderer's own material
    bool hasOwnMaterial() const { return own_; }
    int renderQueue() const;  // of the material in use; 2000 without one

    // drawing: the draw list calls Fill on visible renderers, in world (scene) coordinates
    virtual void Fill(DrawList& out) const = 0;

  protected:
    void OnAttached() override;
    void OnDetached() override;
    // The material's texture and colour, tinted.
    std::shared_ptr<Texture> texture() const { return material_ ? material_->mainTexture : nullptr; }
    Color Tint(Color c) const;

  private:
    std::shared_ptr<Material> material_;
    bool own_ = false;
    bool enabled_ = true;
};

// One quad on its object: a sprite of an atlas by name, else the material's main texture. A
// sprite missing from its atlas draws as a flat quad of a colour derived from its name; "None"
// draws nothing; without sprite or texture the quad is flat in the tint.
class SpriteRenderer : public SceneRenderer {
  public:
    std::shared_ptr<Atlas> atlas;
    std::string spriteName;
    void SetAtlas(const std::string& atlasName) { atlas = Atlas::Find(atlasName); }
    Vector2 size{100, 100};        // local units
    Vector2 pivot{0.5f, 0.5f};     // where the object's origin sits, as shares from the lower-left corner
    Color color = Color::white();  // multiplies the material's colour

    void Fill(DrawList& out) const override;
};

}  // namespace engine
