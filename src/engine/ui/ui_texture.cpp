/*
 * Keeps a texture widget's picture and the path it goes by in step, and draws them as a single
 * quad. Both setters write path and picture together, and Fill reads the two to choose between the
 * picture, a flat coloured quad and nothing.
 */
#include "engine/ui/ui_texture.h"

#include "engine/art_names.h"
#include "engine/ui/draw_list.h"

namespace engine {

bool UITexture::SetTexturePath(std::string_view path) {
    // A pooled entity set up again names the picture it shows: nothing to look up or copy.
    if (mainTexture && path == path_ && mainTexture->path == path_) return true;
    path_.assign(path);
    mainTexture = path_.empty() ? nullptr : Resources::LoadTexture(path_);
    return mainTexture != nullptr;
}

void UITexture::SetTexture(std::shared_ptr<Texture> texture) {
    // The path is read before the move, which leaves the argument null.
    path_ = texture ? texture->path : std::string();
    mainTexture = std::move(texture);
}

void UITexture::MakePixelPerfect() {
    if (mainTexture && mainTexture->width > 0) SetDimensions(mainTexture->width, mainTexture->height);
}

void UITexture::Fill(DrawList& out, Color c) const {
    auto corners = WorldCornersOf(drawRegion);
    if (!mainTexture) {
        if (path_.empty()) return;
        ArtNames::ReportMissing(ArtKind::Texture, "", path_);
        Color flat = FlatColorFor(path_);
        out.AddFlatQuad(corners, {flat.r * c.r, flat.g * c.g, flat.b * c.b, c.a});
        return;
    }
    const DrawRegion& r = drawRegion;
    const float tw = float(mainTexture->width), th = float(mainTexture->height);
    // drawRegion counts y from the bottom, the rectangle given to UVsFor from the top: with th
    // 100, y from 0 to 0.25 becomes start 75, height 25.
    out.AddQuad(corners,
                UVsFor(*mainTexture, tw * r.x0, th * (1.0f - r.y1), tw * (r.x1 - r.x0), th * (r.y1 - r.y0)),
                mainTexture, c);
}

}  // namespace engine
