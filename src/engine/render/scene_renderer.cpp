/*
 * Gives scene renderers their material handling and turns a sprite into one quad for the draw
 * list. A renderer joins the RenderSystem's registry when attached and leaves it when detached.
 * Its material stays shared until material() copies it, and Fill multiplies the material's colour
 * into what it draws.
 */
#include "engine/render/scene_renderer.h"

#include "engine/art_names.h"
#include "engine/game_object.h"
#include "engine/render/render_system.h"
#include "engine/ui/draw_list.h"

namespace engine {

// ---------------------------------------------------------------------------------------------
// SceneRenderer

bool SceneRenderer::isVisible() const {
    return enabled_ && gameObject() && gameObject()->activeInHierarchy();
}

void SceneRenderer::SetSharedMaterial(std::shared_ptr<Material> m) {
    material_ = std::move(m);
    own_ = false;
}

Material& SceneRenderer::material() {
    if (!own_) {
        // Copied before the caller can write through the reference, so others sharing the material
        // keep theirs unchanged; own_ makes later calls return this same copy.
        material_ = material_ ? std::make_shared<Material>(*material_) : std::make_shared<Material>();
        own_ = true;
    }
    return *material_;
}

void SceneRenderer::SetMaterial(std::shared_ptr<Material> m) {
    material_ = std::move(m);
    // Null leaves own_ false, so the next material() makes a new one instead of dereferencing
    // null.
    own_ = material_ != nullptr;
}

int SceneRenderer::renderQueue() const {
    return material_ ? material_->renderQueue : Material::kDefaultRenderQueue;
}

Color SceneRenderer::Tint(Color c) const {
    if (!material_) return c;
    const Color& m = material_->color;
    return {c.r * m.r, c.g * m.g, c.b * m.b, c.a * m.a};
}

void SceneRenderer::OnAttached() {
    RenderSystem::Get().RegisterRenderer(this);
}

void SceneRenderer::OnDetached() {
    // Find, not Get, so detaching never creates a system only to leave it.
    if (RenderSystem* rs = RenderSystem::Find()) rs->UnregisterRenderer(this);
}

// ---------------------------------------------------------------------------------------------
// SpriteRenderer

void SpriteRenderer::Fill(DrawList& out) const {
    if (spriteName == "None") return;
    // Size 100 with pivot 0.5 spans -50 to 50; pivot 0 spans 0 to 100.
    const float x0 = -pivot.x * size.x, y0 = -pivot.y * size.y;
    const float x1 = x0 + size.x, y1 = y0 + size.y;
    const Affine2D m = transform().WorldMatrix();
    const std::array<Vector3, 4> corners{m.Apply({x0, y0, 0}), m.Apply({x0, y1, 0}), m.Apply({x1, y1, 0}),
                                         m.Apply({x1, y0, 0})};
    const Color c = Tint(color);
    if (!spriteName.empty()) {
        const AtlasSprite* s = atlas ? atlas->GetSprite(spriteName) : nullptr;
        std::shared_ptr<Texture> tex = s ? atlas->texture(*s) : nullptr;
        if (!tex) {
            ArtNames::ReportMissing(ArtKind::Sprite, atlas ? atlas->name : std::string(), spriteName);
            const Color flat = FlatColorFor(spriteName);
            out.AddFlatQuad(corners, {flat.r * c.r, flat.g * c.g, flat.b * c.b, c.a});
            return;
        }
        // the corners are read before the texture handle moves into the quad
        const auto uvs = UVsFor(*tex, float(s->x), float(s->y), float(s->width), float(s->height));
        out.AddQuad(corners, uvs, std::move(tex), c);
        return;
    }
    std::shared_ptr<Texture> tex = texture();
    if (!tex) {
        out.AddFlatQuad(corners, c);
        return;
    }
    out.AddQuad(corners, kWholeTextureUV, std::move(tex), c);
}

}  // namespace engine
