#include "engine/ui/sprite.h"

#include "engine/art_names.h"
#include "engine/ui/draw_list.h"

namespace engine {

// ---------------------------------------------------------------------------------------------
// Sprite

const AtlasSprite* Sprite::GetAtlasSprite() const {
    return atlas ? atlas->GetSprite(spriteName) : nullptr;
}

void Sprite::MakePixelPerfect() {
    if (const AtlasSprite* s = GetAtlasSprite()) SetDimensions(s->width, s->height);
}

void Sprite::Fill(DrawList& out, Color c) const {
    if (spriteName.empty() || spriteName == "None") return;
    DrawRegion r = drawRegion;
    if (type == Type::Filled) {
        if (fillAmount_ <= 0.0001f) return;
        if (fillDirection == FillDirection::Horizontal) {
            const float w = (r.x1 - r.x0) * fillAmount_;
            if (invert)
                r.x0 = r.x1 - w;
            else
                r.x1 = r.x0 + w;
        } else {
            const float h = (r.y1 - r.y0) * fillAmount_;
            if (invert)
                r.y0 = r.y1 - h;
            else
                r.y1 = r.y0 + h;
        }
    }
    auto corners = WorldCornersOf(r);
    const AtlasSprite* s = GetAtlasSprite();
    std::shared_ptr<Texture> tex = s ? atlas->texture(*s) : nullptr;
    if (!tex) {
        ArtNames::ReportMissing(ArtKind::Sprite, atlas ? atlas->name : std::string(), spriteName);
        Color flat = FlatColorFor(spriteName);
        out.AddFlatQuad(corners, {flat.r * c.r, flat.g * c.g, flat.b * c.b, c.a});
        return;
    }
    // Texture rows run downward, widget shares upward.
    const float x = s->x + s->width * r.x0, w = s->width * (r.x1 - r.x0);
    const float y = s->y + s->height * (1.0f - r.y1), h = s->height * (r.y1 - r.y0);
    // the corners are read before the texture handle moves into the quad
    const auto uvs = UVsFor(*tex, x, y, w, h);
    out.AddQuad(corners, uvs, std::move(tex), c);
}

}  // namespace engine
