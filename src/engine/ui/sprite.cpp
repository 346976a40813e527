/*
 * Looks up a named picture in an atlas and adds it to a draw list as one quad. Fill cuts the draw
 * region down to the filled share, takes the world corners from it, then maps the same region to
 * texture pixels, through slice axes when the picture has a border. PreparePicture can fetch the
 * texture ahead of that.
 */
#include "engine/ui/sprite.h"

#include <algorithm>

#include "engine/art_names.h"
#include "engine/engine.h"
#include "engine/renderer.h"
#include "engine/ui/draw_list.h"

namespace engine {

// ---------------------------------------------------------------------------------------------
// Sprite

const AtlasSprite* Sprite::GetAtlasSprite() const {
    return atlas ? atlas->GetSprite(spriteName) : nullptr;
}

void Sprite::MakePixelPerfect() {
    // An unknown sprite leaves the dimensions alone.
    if (const AtlasSprite* s = GetAtlasSprite()) SetDimensions(s->FullWidth(), s->FullHeight());
}

void Sprite::Fill(DrawList& out, Color c) const {
    if (spriteName.empty() || spriteName == "None") return;
    DrawRegion r = drawRegion;
    if (type == Type::Filled) {
        if (fillAmount_ <= 0.0001f) return;
        if (fillDirection == FillDirection::Horizontal) {
            // The fill is a share of the draw region, not of the whole widget: a region from 0.2
            // to 0.8 at half fill becomes 0.2 to 0.5, or 0.5 to 0.8 when inverted.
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
        // The tint multiplies the colour, while alpha comes from the tint alone.
        out.AddFlatQuad(corners, {flat.r * c.r, flat.g * c.g, flat.b * c.b, c.a});
        return;
    }
    SliceAxis u, v;
    if (s->HasBorder()) SliceFor(*s, u, v);
    // Texture rows run downward, widget shares upward.
    const float u0 = u.At(r.x0), u1 = u.At(r.x1), v0 = v.At(r.y0), v1 = v.At(r.y1);
    const float x = s->x + s->width * u0, w = s->width * (u1 - u0);
    // For a sprite 100 rows high, the lowest quarter (v0 = 0, v1 = 0.25) starts at row 75 and is
    // 25 rows high.
    const float y = s->y + s->height * (1.0f - v1), h = s->height * (v1 - v0);
    // the corners are read before the texture handle moves into the quad
    const auto uvs = UVsFor(*tex, x, y, w, h);
    out.AddSlicedQuad(corners, uvs, std::move(tex), c, u.Part(r.x0, r.x1), v.Part(r.y0, r.y1));
}

void Sprite::PreparePicture() {
    const AtlasSprite* s = atlas ? GetAtlasSprite() : nullptr;
    // The shared pointer keeps the texture alive; a sprite that isn't found drops the one held
    // before.
    prepared_ = s ? atlas->texture(*s) : nullptr;
    Engine* e = Engine::Current();
    if (prepared_ && e && e->renderer()) e->renderer()->Prepare(prepared_);
}

void Sprite::SliceFor(const AtlasSprite& s, SliceAxis& u, SliceAxis& v) const {
    const float W = static_cast<float>(width()), H = static_cast<float>(height());
    const float w = static_cast<float>(s.width), h = static_cast<float>(s.height);
    // Returning here leaves the axes at their defaults and avoids dividing by zero.
    if (W <= 0 || H <= 0) return;
    // The corners at their pixels' size, smaller with the sprite drawn smaller than it was made
    // (so the two of a side always fit: they are less than its whole width at that size).
    const float k =
        std::min({1.0f, W / static_cast<float>(s.FullWidth()), H / static_cast<float>(s.FullHeight())});
    const float left = s.borderLeft * k, right = s.borderRight * k, bottom = s.borderBottom * k,
                top = s.borderTop * k;
    // Each axis pairs border positions as shares of the widget with the same borders as shares of
    // the picture. A 20 pixel left border of a picture 100 wide, drawn 200 wide at k = 1, ends at
    // 0.1 of the widget but 0.2 of the picture.
    u = {left / W, 1 - right / W, s.borderLeft / w, 1 - s.borderRight / w};
    v = {bottom / H, 1 - top / H, s.borderBottom / h, 1 - s.borderTop / h};
}

}  // namespace engine
