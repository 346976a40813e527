#include "app/sdl/sdl_renderer.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <mutex>
#include <optional>

#include "app/sdl/png_loader.h"
#include "engine/component.h"
#include "engine/engine.h"
#include "engine/game_object.h"
#include "engine/log.h"
#include "engine/resources.h"
#include "engine/scene.h"
#include "engine/transform.h"
#include "engine/ui/draw_list.h"
#include "engine/ui/label.h"
#include "engine/ui/text_measure.h"

namespace zvsdl {
namespace {

Uint8 Channel(float v) {
    return static_cast<Uint8>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
}

// What an item draws, as a hash: two items with the same hash put the same pixels on the screen.
struct ItemHash {
    uint64_t h;
    void Bytes(const void* p, size_t n) {
        const auto* b = static_cast<const unsigned char*>(p);
        for (size_t i = 0; i < n; ++i) h = (h ^ b[i]) * 0x100000001b3ull;
    }
    template <class T>
    void Add(const T& v) {
        Bytes(&v, sizeof v);
    }
    void Add(const engine::Color& c) { Add(c.r), Add(c.g), Add(c.b), Add(c.a); }
    void Add(const engine::Vector2& v) { Add(v.x), Add(v.y); }
    void Add(const engine::Rect& r) { Add(r.x), Add(r.y), Add(r.width), Add(r.height); }
};

// The sizes a scaled text is rasterised at (the next one above its size on screen, so it is
// always copied scaled): steps of about a seventh, so a copy scaled down from one looks as the
// text made at its own size.
int SteppedSize(int px) {
    static constexpr int kSizes[] = {8,  10, 12, 14, 16, 18,  21,  24,  28,  32,  36,  42,  48,
                                     56, 64, 72, 84, 96, 112, 128, 148, 170, 196, 226, 256};
    for (int s : kSizes)
        if (s > px) return s;
    return px;
}

uint64_t HashItem(uint64_t seed, const engine::DrawItem& item) {
    ItemHash h{seed};
    h.Add(item.kind);
    h.Add(item.clipped);
    if (item.clipped) h.Add(item.clip);
    if (item.kind == engine::DrawItem::Kind::Quad) {
        h.Add(item.texture.get());
        for (const auto& c : item.corners) h.Add(c);
        for (const auto& t : item.uv) h.Add(t);
        h.Add(item.color);
        h.Add(item.sliced);
        if (item.sliced)
            for (const engine::SliceAxis* s : {&item.sliceU, &item.sliceV})
                h.Add(s->a0), h.Add(s->a1), h.Add(s->b0), h.Add(s->b1);
        return h.h;
    }
    h.Add(item.fontSize), h.Add(item.alignment), h.Add(item.verticalPivot), h.Add(item.alpha);
    h.Add(item.localRect);
    h.Add(item.shownBytes);
    const engine::Affine2D& m = item.world;
    h.Add(m.a), h.Add(m.b), h.Add(m.c), h.Add(m.d), h.Add(m.tx), h.Add(m.ty);
    if (item.lines)
        for (const engine::TextLine& line : *item.lines) {
            h.Add(line.runs.size());
            for (const engine::TextRun& run : line.runs) {
                h.Add(run.text.size());
                h.Bytes(run.text.data(), run.text.size());
                h.Add(run.color);
            }
        }
    return h.h;
}

// The surfaces the software targets draw into, by their renderer: a blended fill is drawn into
// them directly (SDL's own blends a colour per pixel through its generic format path there).
std::mutex targetsMutex;
std::vector<std::pair<SDL_Renderer*, SDL_Surface*>> targets;

SDL_Surface* TargetSurface(SDL_Renderer* renderer) {
    std::lock_guard<std::mutex> lock(targetsMutex);
    for (const auto& [r, s] : targets)
        if (r == renderer) return s;
    return nullptr;
}

// Blends one colour over a rectangle of a 32-bit surface as SDL's blended fill does (each channel
// the colour times its alpha, plus what was there times the rest), from a table per channel.
// False for a format it does not know: SDL fills it.
bool BlendFill(SDL_Surface* surface, const SDL_Rect& rect, Uint8 r, Uint8 g, Uint8 b, Uint8 a) {
    const SDL_PixelFormat* f = surface->format;
    if (f->BytesPerPixel != 4 || !f->Amask || f->Rloss || f->Gloss || f->Bloss || f->Aloss) return false;
    const auto mul = [](unsigned x, unsigned y) { return Uint8(x * y / 255); };
    const unsigned rest = 255u - a;
    Uint8 table[4][256];
    const Uint8 add[4] = {mul(r, a), mul(g, a), mul(b, a), a};
    const Uint8 shifts[4] = {f->Rshift, f->Gshift, f->Bshift, f->Ashift};
    int byteOf[4];
    for (int c = 0; c < 4; ++c) {
        if (shifts[c] % 8) return false;
        byteOf[c] = SDL_BYTEORDER == SDL_LIL_ENDIAN ? shifts[c] / 8 : 3 - shifts[c] / 8;
    }
    for (int c = 0; c < 4; ++c)
        for (unsigned v = 0; v < 256; ++v) table[byteOf[c]][v] = Uint8(mul(rest, v) + add[c]);
    if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0) return false;
    for (int y = rect.y; y < rect.y + rect.h; ++y) {
        Uint8* p = static_cast<Uint8*>(surface->pixels) + size_t(y) * size_t(surface->pitch) + size_t(rect.x) * 4;
        for (Uint8* end = p + size_t(rect.w) * 4; p < end; p += 4)
            p[0] = table[0][p[0]], p[1] = table[1][p[1]], p[2] = table[2][p[2]], p[3] = table[3][p[3]];
    }
    if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
    return true;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// SoftwareTarget

SoftwareTarget::SoftwareTarget(int width, int height) {
    surface_ = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
    if (!surface_) {
        engine::Debug::LogError(std::string("[Render] cannot make a drawing surface: ") + SDL_GetError());
        return;
    }
    renderer_ = SDL_CreateSoftwareRenderer(surface_);
    if (!renderer_) {
        engine::Debug::LogError(std::string("[Render] no software renderer: ") + SDL_GetError());
        return;
    }
    std::lock_guard<std::mutex> lock(targetsMutex);
    targets.emplace_back(renderer_, surface_);
}

SoftwareTarget::~SoftwareTarget() {
    if (renderer_) {
        std::lock_guard<std::mutex> lock(targetsMutex);
        std::erase(targets, std::make_pair(renderer_, surface_));
    }
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (surface_) SDL_FreeSurface(surface_);
}

// ---------------------------------------------------------------------------------------------
// OpaqueRuns

void OpaqueRuns::Build(const uint8_t* rgba, int width, int height) {
    width_ = width;
    rowStart_.assign(static_cast<size_t>(height) + 1, 0);
    runs_.clear();
    for (int y = 0; y < height; ++y) {
        rowStart_[static_cast<size_t>(y)] = static_cast<uint32_t>(runs_.size());
        const uint8_t* row = rgba + static_cast<size_t>(y) * width * 4;
        for (int x = 0; x < width;) {
            while (x < width && row[x * 4 + 3] != 255) ++x;
            const int begin = x;
            while (x < width && row[x * 4 + 3] == 255) ++x;
            if (x > begin) runs_.emplace_back(begin, x);
        }
    }
    rowStart_[static_cast<size_t>(height)] = static_cast<uint32_t>(runs_.size());
    runs_.shrink_to_fit();
}

bool OpaqueRuns::Covers(int x, int y, int w, int h) const {
    const int height = static_cast<int>(rowStart_.size()) - 1;
    if (w <= 0 || h <= 0 || x < 0 || y < 0 || x + w > width_ || y + h > height) return false;
    for (int row = y; row < y + h; ++row) {
        const auto first = runs_.begin() + rowStart_[static_cast<size_t>(row)];
        const auto last = runs_.begin() + rowStart_[static_cast<size_t>(row) + 1];
        // the last run starting at or before x must reach x + w
        auto it = std::upper_bound(first, last, x, [](int v, const std::pair<int, int>& r) { return v < r.first; });
        if (it == first || std::prev(it)->second < x + w) return false;
    }
    return true;
}

// ---------------------------------------------------------------------------------------------
// SdlRenderer

SdlRenderer::SdlRenderer(SDL_Renderer* renderer, std::string fontFile, bool present)
    : renderer_(renderer), present_(present), text_(renderer, std::move(fontFile)) {
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    SDL_RendererInfo info{};
    software_ = SDL_GetRendererInfo(renderer_, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
    surface_ = TargetSurface(renderer_);
    glyphs_.reserve(TextCache::kMaxComposed);  // a run's glyphs: the first long number grows nothing
    mirrorRow_.resize(2048);  // made here: a mirrored layer first made in a run allocates nothing
    // wrapping labels measure with the font that draws them
    engine::SetTextMeasure([this](std::string_view text, int fontSize) {
        return static_cast<float>(text_.Width(text, fontSize));
    });
}

SdlRenderer::~SdlRenderer() {
    engine::SetTextMeasure(nullptr);
    DropBakes(nullptr);
    for (Spare& s : spares_)
        if (s.texture) DestroySpare(s);
    for (Sheet& sheet : sheets_)
        if (sheet.texture) DestroySheet(sheet);
    LetGoKept();
    if (scratch_) SDL_DestroyTexture(scratch_);
    for (auto& [key, u] : textures_)
        if (u.texture) SDL_DestroyTexture(u.texture);
}

SdlRenderer::Uploaded* SdlRenderer::TextureFor(const std::shared_ptr<engine::Texture>& tex) {
    if (!tex || tex->width <= 0 || tex->height <= 0) return nullptr;
    auto it = textures_.find(tex.get());
    if (it != textures_.end()) {
        // Same address but a different texture (the old one was freed): upload again.
        if (it->second.source.lock() == tex) {
            it->second.lastUsed = frames_;
            return it->second.texture ? &it->second : nullptr;
        }
        DropCopy(it);
    }
    // The scene left behind may still have copies here: they go before this one is made, so two
    // scenes' pictures are never held at once.
    ForgetUnheld();
    // pixels another renderer dropped are read again from the file
    if (tex->rgba.empty() && !engine::Resources::LoadPixels(*tex)) return nullptr;
    const uint8_t* px = tex->rgba.data();
    const size_t bytes = size_t(tex->width) * size_t(tex->height) * 4;
    bool flat = true;
    for (size_t i = 4; i < bytes && flat; i += 4) flat = std::equal(px, px + 4, px + i);
    // A picture of one colour (a screen's shade) is kept as one texel of it: every texel a copy
    // of it could read is that colour, so it draws the same pixels at any size.
    const int w = flat ? 1 : tex->width, h = flat ? 1 : tex->height;
    ++uploads_;
    // Drawing into a software target, a picture is kept where its texels can be read back: the
    // software renderer's streaming texture lends its own pixels (see BlendScaled).
    const bool readable = !flat && surface_;
    SDL_Texture* t = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32,
                                       readable ? SDL_TEXTUREACCESS_STREAMING : SDL_TEXTUREACCESS_STATIC, w, h);
    Uploaded& u = textures_[tex.get()];
    u = {tex, t, {}};
    if (!t) return nullptr;
    u.readable = readable;
    SDL_UpdateTexture(t, nullptr, px, tex->width * 4);
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    u.opaque.Build(px, w, h);
    u.opaqueAll = u.opaque.Covers(0, 0, w, h);
    u.flat = flat;
    if (u.flat) std::copy(px, px + 4, u.flatColor);
    u.bytes = size_t(w) * size_t(h) * 4;
    u.lastUsed = frames_;
    // The renderer's copy is the one drawn: a picture with a file to read it again from keeps no
    // second copy (one made in memory keeps its pixels, there is nowhere to read them from).
    if (!tex->path.empty() && engine::Resources::Locate(tex->path, {".png"})) {
        tex->rgba.clear();
        tex->rgba.shrink_to_fit();
    }
    return &u;
}

SdlRenderer::Copies::iterator SdlRenderer::DropCopy(Copies::iterator it) {
    DropBakes(it->second.texture);
    if (it->second.texture) SDL_DestroyTexture(it->second.texture);
    return textures_.erase(it);
}

void SdlRenderer::ForgetUnheld() {
    for (auto it = textures_.begin(); it != textures_.end();)
        it = it->second.source.expired() ? DropCopy(it) : std::next(it);
}

void SdlRenderer::LetGoCarried(bool idle) {
    for (auto it = textures_.begin(); it != textures_.end();) {
        const Uploaded& u = it->second;
        const std::shared_ptr<engine::Texture> tex = u.source.lock();
        const bool unused = idle ? u.carried && u.bytes >= kCarriedIdleMinBytes && u.lastUsed < frames_ - kCarriedIdleFrames
                                 : u.lastUsed < sceneFrame_;
        it = unused && (!tex || MadeAgain(tex)) ? DropCopy(it) : std::next(it);
    }
}

size_t SdlRenderer::textureBytes() const {
    size_t n = 0;
    for (const auto& [key, u] : textures_) n += u.bytes;
    return n;
}

void SdlRenderer::Quad(SDL_Texture* tex, const engine::Vector2 (&c)[4], const engine::Vector2 (&uv)[4],
                       engine::Color col, Uploaded* up, bool text) {
    const OpaqueRuns* opaque = up ? &up->opaque : nullptr;
    const SDL_Color sc{Channel(col.r), Channel(col.g), Channel(col.b), Channel(col.a)};
    engine::Vector2 p[4] = {c[0], c[1], c[2], c[3]};
    engine::Vector2 t[4] = {uv[0], uv[1], uv[2], uv[3]};
    // An upright textured quad (the usual sprite) is cut to the screen, its texture corners with
    // it, and copied; SDL's software triangle path crashes reading past large pictures.
    const bool upright = p[0].x == p[1].x && p[2].x == p[3].x && p[1].y == p[2].y && p[0].y == p[3].y &&
                         t[0].x == t[1].x && t[2].x == t[3].x && t[1].y == t[2].y && t[0].y == t[3].y;
    if (tex && upright && p[0].x != p[2].x && p[0].y != p[1].y) {
        auto cut = [](float& a, float& b, float& ta, float& tb, float lo, float hi) {
            // a..b along one axis (either order), with texture coordinates ta..tb
            const float a0 = a, b0 = b, ta0 = ta, tb0 = tb;
            auto at = [&](float x) { return ta0 + (tb0 - ta0) * (x - a0) / (b0 - a0); };
            const float mn = std::min(a0, b0), mx = std::max(a0, b0);
            if (mx <= lo || mn >= hi) return false;
            const float nmn = std::max(mn, lo), nmx = std::min(mx, hi);
            if (a0 < b0) {
                a = nmn, b = nmx;
            } else {
                a = nmx, b = nmn;
            }
            ta = at(a), tb = at(b);
            return true;
        };
        float x0 = p[0].x, x1 = p[2].x, u0 = t[0].x, u1 = t[2].x;
        float y0 = p[0].y, y1 = p[1].y, v0 = t[0].y, v1 = t[1].y;
        if (!cut(x0, x1, u0, u1, 0.0f, float(outW_)) || !cut(y0, y1, v0, v1, 0.0f, float(outH_))) return;
        // drawn as a scaled copy: the software renderer's triangle path reads past big pictures
        int tw = 0, th = 0;
        SDL_QueryTexture(tex, nullptr, nullptr, &tw, &th);
        // Each edge is rounded to its pixel, not the size: quads that share an edge meet without a
        // gap (the software copy truncates a float rectangle's corner and size apart, which left
        // seams between road tiles and the screen's bottom row unpainted).
        const int left = static_cast<int>(std::lround(std::min(x0, x1)));
        const int right = static_cast<int>(std::lround(std::max(x0, x1)));
        const int top = static_cast<int>(std::lround(float(outH_) - std::max(y0, y1)));
        const int bottom = static_cast<int>(std::lround(float(outH_) - std::min(y0, y1)));
        if (right <= left || bottom <= top) return;
        const SDL_Rect dst{left, top, right - left, bottom - top};
        // the texels between two texture coordinates on each axis
        const auto texels = [tw, th](float ua, float ub, float va, float vb) {
            return SDL_Rect{static_cast<int>(std::floor(std::min(ua, ub) * tw + 0.001f)),
                            static_cast<int>(std::floor(std::min(va, vb) * th + 0.001f)),
                            std::max(1, static_cast<int>(std::lround(std::abs(ub - ua) * tw))),
                            std::max(1, static_cast<int>(std::lround(std::abs(vb - va) * th)))};
        };
        const SDL_Rect src = texels(u0, u1, v0, v1);
        int flip = SDL_FLIP_NONE;
        if ((x1 - x0) * (u1 - u0) < 0) flip |= SDL_FLIP_HORIZONTAL;
        if ((y1 - y0) * (v1 - v0) > 0) flip |= SDL_FLIP_VERTICAL;  // texture rows run down, screen y up
        // Untinted and opaque throughout its rectangle: a plain copy, which blending would not change.
        const bool plain = opaque && sc.r == 255 && sc.g == 255 && sc.b == 255 && sc.a == 255 &&
                           opaque->Covers(src.x, src.y, src.w, src.h);
        const bool tinted = sc.r != 255 || sc.g != 255 || sc.b != 255 || sc.a != 255;
        const bool scaled = src.w != dst.w || src.h != dst.h;
        const uint32_t packed = uint32_t(sc.r) << 24 | uint32_t(sc.g) << 16 | uint32_t(sc.b) << 8 | sc.a;
        const bool small = dst.w * dst.h < kSmallLayerArea;
        if (up && up->flat) {
            FillFlat(*up, dst, sc);
            return;
        }
        // The whole picture at its drawn size, uncut by the screen's edge, and where on it the cut
        // part lies: one scrolling in (an enemy, its shadow, its bullets) takes its part of the
        // same layer each frame instead of a new one. Sized from the quad's size, not its rounded
        // edges, so it stays one size as it moves. False when it is too big or the part is not in it.
        const auto whole = [&](SDL_Rect& layerSrc, int& lw, int& lh, SDL_Rect& part) {
            const int wl = static_cast<int>(std::lround(std::min(p[0].x, p[2].x)));
            const int wt = static_cast<int>(std::lround(float(outH_) - std::max(p[0].y, p[1].y)));
            const int ww = static_cast<int>(std::lround(std::abs(p[2].x - p[0].x)));
            const int wh = static_cast<int>(std::lround(std::abs(p[1].y - p[0].y)));
            const SDL_Rect wholePart{dst.x - wl, dst.y - wt, dst.w, dst.h};
            if (ww * wh > kWholeLayerMaxArea || wholePart.x < 0 || wholePart.y < 0 || wholePart.x + dst.w > ww ||
                wholePart.y + dst.h > wh)
                return false;
            layerSrc = texels(t[0].x, t[2].x, t[0].y, t[1].y);
            lw = ww, lh = wh;
            part = wholePart;
            return true;
        };
        if (software_ && (opaque || text) && !plain && flip == SDL_FLIP_NONE && (tinted || scaled) &&
            BakePays(dst.w * dst.h)) {
            SDL_Rect layerSrc = src, part{0, 0, dst.w, dst.h};
            int lw = dst.w, lh = dst.h;
            // uncut, the layer is drawn as the copy it stands for, texel for texel
            const bool cutByEdge = x0 != p[0].x || x1 != p[2].x || y0 != p[0].y || y1 != p[1].y;
            if (cutByEdge && !whole(layerSrc, lw, lh, part)) layerSrc = src, lw = dst.w, lh = dst.h, part = {0, 0, dst.w, dst.h};
            SDL_Rect at{};
            if (SDL_Texture* baked = BakedLayer(tex, layerSrc, lw, lh, packed, SDL_FLIP_NONE, kBakeAfterFrames, at, false, text)) {
                part.x += at.x, part.y += at.y;
                SDL_RenderCopy(renderer_, baked, &part, &dst);
                return;
            }
        } else if (software_ && opaque && flip != SDL_FLIP_NONE) {
            // A piece made once, flipped at its drawn size (scaled, then mirrored, as SDL's own
            // flipped copy does, so a mirrored half matches its other half pixel for pixel), a
            // small one with its tint in it: SDL's software copy makes a picture for each flipped copy.
            const uint32_t pieceTint = tinted && small ? packed : 0xFFFFFFFFu;
            constexpr int after = 2;
            int pieceW = dst.w, pieceH = dst.h;
            // A flipped piece holds the whole picture, uncut: a flipped copy of a part alone
            // allocates, frame after frame.
            SDL_Rect pieceSrc = src, part{0, 0, pieceW, pieceH};
            if (!(tinted && small) && !whole(pieceSrc, pieceW, pieceH, part)) {
                pieceSrc = src, pieceW = dst.w, pieceH = dst.h, part = {0, 0, dst.w, dst.h};
            }
            const bool tintNow = tinted && pieceTint == 0xFFFFFFFFu;
            // one piece for each way its tint is on and for a scaled or 1:1 copy of it
            const int mode = flip | (tintNow && (sc.r != 255 || sc.g != 255 || sc.b != 255) ? 4 : 0) |
                             (tintNow && sc.a != 255 ? 8 : 0) | (part.w != dst.w || part.h != dst.h ? 16 : 0);
            SDL_Rect at{};
            SDL_Texture* piece = BakedLayer(tex, pieceSrc, pieceW, pieceH, pieceTint, mode, after, at, true);
            // Not made yet (a piece's first frames, a tween's steps): written by hand into the
            // scratch texture as its piece would be and copied from there, the pixels the piece
            // will draw, without the pictures SDL's own flipped copy makes for itself.
            if (!piece && pieceW * pieceH <= kScratchMaxArea) {
                at = SDL_Rect{0, 0, pieceW, pieceH};
                SDL_Texture* scratch = Scratch(pieceW, pieceH);
                if (scratch && MirrorByHand(tex, pieceSrc, scratch, at, flip, pieceTint)) piece = scratch;
            }
            if (piece) {
                part.x += at.x, part.y += at.y;
                if (tintNow) {
                    SDL_SetTextureColorMod(piece, sc.r, sc.g, sc.b);
                    SDL_SetTextureAlphaMod(piece, sc.a);
                }
                SDL_RenderCopy(renderer_, piece, &part, &dst);
                if (tintNow) {
                    SDL_SetTextureColorMod(piece, 255, 255, 255);
                    SDL_SetTextureAlphaMod(piece, 255);
                }
                return;
            }
        }
        // Scaled, untinted and blended (a tween's steps, a layer's first frames): scaled unblended
        // into a scratch texture, then blended 1:1, which together cost a fraction of SDL's
        // copy that scales and blends at once, and give its pixels.
        if (software_ && scaled && !tinted && !plain && flip == SDL_FLIP_NONE && dst.w * dst.h <= kScratchMaxArea) {
            if (SDL_Texture* scratch = Scratch(dst.w, dst.h)) {
                const SDL_Rect layer{0, 0, dst.w, dst.h};
                SDL_BlendMode blend = SDL_BLENDMODE_BLEND;
                SDL_GetTextureBlendMode(tex, &blend);
                SDL_Texture* screen = SDL_GetRenderTarget(renderer_);
                SDL_SetRenderTarget(renderer_, scratch);
                SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_NONE);
                SDL_RenderCopy(renderer_, tex, &src, &layer);
                SDL_SetTextureBlendMode(tex, blend);
                SDL_SetRenderTarget(renderer_, screen);
                SDL_RenderCopy(renderer_, scratch, &layer, &dst);
                return;
            }
        }
        if (up && up->readable && scaled && !tinted && !plain && flip == SDL_FLIP_NONE && BlendScaled(tex, src, dst))
            return;
        SDL_SetTextureColorMod(tex, sc.r, sc.g, sc.b);
        SDL_SetTextureAlphaMod(tex, sc.a);
        if (plain) SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_NONE);
        SDL_RenderCopyEx(renderer_, tex, &src, &dst, 0.0, nullptr, static_cast<SDL_RendererFlip>(flip));
        if (plain) SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
        SDL_SetTextureColorMod(tex, 255, 255, 255);
        SDL_SetTextureAlphaMod(tex, 255);
        return;
    }
    SDL_Vertex v[4];
    for (int i = 0; i < 4; ++i) {
        v[i].position = {p[i].x, float(outH_) - p[i].y};  // screen y runs up, SDL's down
        v[i].color = sc;
        v[i].tex_coord = {t[i].x, t[i].y};
    }
    static const int kIndices[6] = {0, 1, 2, 0, 2, 3};
    SDL_RenderGeometry(renderer_, tex, v, 4, kIndices, 6);
}

void SdlRenderer::FillFlat(const Uploaded& up, const SDL_Rect& dst, const SDL_Color& tint) {
    // SDL's copy tints each texel (truncating), then blends it as a fill of that colour blends
    const auto mod = [](uint8_t texel, uint8_t by) { return Uint8(unsigned(texel) * by / 255); };
    const Uint8 a = mod(up.flatColor[3], tint.a);
    ++filled_;
    if (a == 0) return;  // a clear picture leaves the screen as it was
    const Uint8 cr = mod(up.flatColor[0], tint.r), cg = mod(up.flatColor[1], tint.g), cb = mod(up.flatColor[2], tint.b);
    if (a != 255 && surface_ && !SDL_GetRenderTarget(renderer_)) {
        // straight into the screen's pixels, within the clip, once SDL has drawn what came before
        float scaleX = 1, scaleY = 1;
        SDL_RenderGetScale(renderer_, &scaleX, &scaleY);
        SDL_Rect view{}, area{0, 0, surface_->w, surface_->h}, clip{};
        SDL_RenderGetViewport(renderer_, &view);
        if (scaleX == 1 && scaleY == 1 && view.x == 0 && view.y == 0) {
            SDL_Rect r{};
            if (!SDL_IntersectRect(&dst, &area, &r)) return;
            if (SDL_RenderIsClipEnabled(renderer_)) {
                SDL_RenderGetClipRect(renderer_, &clip);
                if (!SDL_IntersectRect(&r, &clip, &r)) return;
            }
            SDL_RenderFlush(renderer_);
            if (BlendFill(surface_, r, cr, cg, cb, a)) return;
        }
    }
    Uint8 r = 0, g = 0, b = 0, da = 0;
    SDL_GetRenderDrawColor(renderer_, &r, &g, &b, &da);
    SDL_SetRenderDrawColor(renderer_, cr, cg, cb, a);
    // an opaque fill replaces what is under it: the plain fill, many times faster again
    if (a == 255) SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_RenderFillRect(renderer_, &dst);
    if (a == 255) SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(renderer_, r, g, b, da);
}

bool SdlRenderer::Lendable(SDL_Texture* tex, int& w, int& h) {
    Uint32 format = 0;
    int access = 0;
    return SDL_QueryTexture(tex, &format, &access, &w, &h) == 0 && access == SDL_TEXTUREACCESS_STREAMING &&
           format == SDL_PIXELFORMAT_RGBA32;
}

bool SdlRenderer::BlendScaled(SDL_Texture* tex, const SDL_Rect& src, const SDL_Rect& dst) {
    if (!surface_ || SDL_GetRenderTarget(renderer_) || SDL_RenderIsClipEnabled(renderer_)) return false;
    int tw = 0, th = 0;
    if (!Lendable(tex, tw, th) || surface_->format->format != SDL_PIXELFORMAT_RGBA32) return false;
    // nearest texels, blended, untinted: the copy this one stands for
    SDL_BlendMode blend = SDL_BLENDMODE_NONE;
    SDL_ScaleMode sampling = SDL_ScaleModeLinear;
    Uint8 r = 0, g = 0, b = 0, a = 0;
    if (SDL_GetTextureBlendMode(tex, &blend) != 0 || blend != SDL_BLENDMODE_BLEND ||
        SDL_GetTextureScaleMode(tex, &sampling) != 0 || sampling != SDL_ScaleModeNearest ||
        SDL_GetTextureColorMod(tex, &r, &g, &b) != 0 || SDL_GetTextureAlphaMod(tex, &a) != 0 || (r & g & b & a) != 255)
        return false;
    float scaleX = 1, scaleY = 1;
    SDL_RenderGetScale(renderer_, &scaleX, &scaleY);
    SDL_Rect view{};
    SDL_RenderGetViewport(renderer_, &view);
    if (scaleX != 1 || scaleY != 1 || view.x != 0 || view.y != 0) return false;
    // SDL copies the part of src inside the picture to the whole of dst
    const SDL_Rect whole{0, 0, tw, th}, screen{0, 0, surface_->w, surface_->h};
    SDL_Rect from{};
    if (!SDL_IntersectRect(&src, &whole, &from)) return true;
    SDL_Rect inside{};
    if (dst.w <= 0 || dst.h <= 0 || !SDL_IntersectRect(&dst, &screen, &inside) || !SDL_RectEquals(&inside, &dst) ||
        from.w > 0xFFFF || from.h > 0xFFFF || dst.w > 0xFFFF || dst.h > 0xFFFF)
        return false;
    SDL_RenderFlush(renderer_);  // what came before is in the pixels first
    void* lent = nullptr;
    int pitch = 0;
    if (SDL_LockTexture(tex, nullptr, &lent, &pitch) != 0) return false;
    if (SDL_MUSTLOCK(surface_) && SDL_LockSurface(surface_) != 0) {
        SDL_UnlockTexture(tex);
        return false;
    }
    // Nearest texels as SDL steps through them: in 16.16 fixed point from the middle of the first
    // destination pixel. An opaque texel gives itself and a clear one leaves the pixel, as
    // blending them would; the rest blend as SDL's scaled blend rounds.
    const uint32_t stepX = uint32_t((uint64_t(from.w) << 16) / uint64_t(dst.w));
    const uint32_t stepY = uint32_t((uint64_t(from.h) << 16) / uint64_t(dst.h));
    const auto* texels = static_cast<const Uint8*>(lent) + size_t(from.y) * size_t(pitch) + size_t(from.x) * 4;
    auto* pixels = static_cast<Uint8*>(surface_->pixels) + size_t(dst.y) * size_t(surface_->pitch) + size_t(dst.x) * 4;
    uint32_t y = stepY / 2;
    for (int row = 0; row < dst.h; ++row, y += stepY) {
        const Uint8* in = texels + size_t(y >> 16) * size_t(pitch);
        Uint8* out = pixels + size_t(row) * size_t(surface_->pitch);
        uint32_t x = stepX / 2;
        for (int col = 0; col < dst.w; ++col, x += stepX, out += 4) {
            const Uint8* t = in + size_t(x >> 16) * 4;
            const unsigned a = t[3];
            if (a == 255) {
                std::memcpy(out, t, 4);
            } else if (a != 0) {
                const unsigned rest = 255 - a;
                for (int c = 0; c < 3; ++c) out[c] = Uint8(t[c] * a / 255 + rest * out[c] / 255);
                out[3] = Uint8(a + rest * out[3] / 255);
            }
        }
    }
    if (SDL_MUSTLOCK(surface_)) SDL_UnlockSurface(surface_);
    SDL_UnlockTexture(tex);
    ++handBlended_;
    return true;
}

SDL_Texture* SdlRenderer::BakedLayer(SDL_Texture* source, const SDL_Rect& src, int w, int h, uint32_t color, int flip,
                                      int after, SDL_Rect& at, bool piece, bool text) {
    Bake* found = nullptr;
    // A new layer takes a free slot, else the candidate unused longest, else the made layer unused
    // longest; never one drawn this frame or the one before, so layers in steady use never make
    // way for candidates (which would make them again and again).
    Bake* free = nullptr;
    Bake* oldCandidate = nullptr;
    Bake* oldMade = nullptr;
    for (Bake& b : bakes_) {
        if (b.source == source && b.sx == src.x && b.sy == src.y && b.sw == src.w && b.sh == src.h && b.w == w &&
            b.h == h && b.color == color && b.flip == flip) {
            found = &b;
            break;
        }
        if (!b.source) {
            if (!free) free = &b;
        } else if (!b.texture) {
            if (b.lastFrame < frames_ && (!oldCandidate || b.lastFrame < oldCandidate->lastFrame)) oldCandidate = &b;
        } else if (b.lastFrame < frames_ - 1 && (!oldMade || b.lastFrame < oldMade->lastFrame)) {
            oldMade = &b;
        }
    }
    Bake* spare = free ? free : (oldCandidate ? oldCandidate : oldMade);
    if (!found) {
        if (!spare) return nullptr;
        Release(*spare);
        found = spare;
        *found = Bake{source, src.x, src.y, src.w, src.h, w, h, color, flip, nullptr, 0, 0, -1, 0, piece, text};
    }
    found->piece = found->piece || piece;
    at = SDL_Rect{found->ox(), found->oy(), w, h};
    if (found->lastFrame == frames_) return found->texture;  // drawn twice in a frame
    found->streak = found->lastFrame == frames_ - 1 ? found->streak + 1 : 1;
    found->lastFrame = frames_;
    if (found->texture || found->streak < after) return found->texture;
    if (!found->piece) ReleaseSuperseded(*found);
    SDL_Texture* t = nullptr;
    if (SheetFits(w, h)) {
        if (!TakeCells(*found, w, h)) return nullptr;
        t = sheets_[size_t(found->sheet)].texture;
    } else {
        t = TargetFor(w, h, found->tw, found->th);
    }
    if (!t) return nullptr;
    ++layersBaked_;
    at = SDL_Rect{found->ox(), found->oy(), w, h};
    if ((flip & 3) != SDL_FLIP_NONE && MirrorByHand(source, src, t, at, flip & 3, color)) {
        ++mirroredByHand_;
        found->texture = t;
        return t;
    }
    // Drawn into its own texture by the same scaled copy, unblended, so it holds the tinted texels.
    SDL_Texture* screen = SDL_GetRenderTarget(renderer_);
    Uint8 r = 0, g = 0, b = 0, a = 0;
    SDL_GetRenderDrawColor(renderer_, &r, &g, &b, &a);
    SDL_SetRenderTarget(renderer_, t);
    SDL_BlendMode drawBlend = SDL_BLENDMODE_NONE;
    SDL_GetRenderDrawBlendMode(renderer_, &drawBlend);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 0);
    const SDL_Rect layer = at;  // a reused texture may be larger, a sheet holds others: the layer is its part
    SDL_RenderFillRect(renderer_, &layer);
    SDL_SetRenderDrawBlendMode(renderer_, drawBlend);
    SDL_SetTextureBlendMode(source, SDL_BLENDMODE_NONE);
    SDL_SetTextureColorMod(source, Uint8(color >> 24), Uint8(color >> 16), Uint8(color >> 8));
    SDL_SetTextureAlphaMod(source, Uint8(color));
    if ((flip & 3) == SDL_FLIP_NONE)
        SDL_RenderCopy(renderer_, source, &src, &layer);
    else
        SDL_RenderCopyEx(renderer_, source, &src, &layer, 0.0, nullptr, static_cast<SDL_RendererFlip>(flip & 3));
    SDL_SetTextureBlendMode(source, SDL_BLENDMODE_BLEND);
    SDL_SetTextureColorMod(source, 255, 255, 255);
    SDL_SetTextureAlphaMod(source, 255);
    SDL_SetRenderTarget(renderer_, screen);
    SDL_SetRenderDrawColor(renderer_, r, g, b, a);
    found->texture = t;
    return t;
}

bool SdlRenderer::MirrorByHand(SDL_Texture* source, const SDL_Rect& src, SDL_Texture* layer, const SDL_Rect& at,
                               int flip, uint32_t color) {
    const int w = at.w, h = at.h;
    int tw = 0, th = 0;
    if (!Lendable(source, tw, th)) return false;
    // SDL would cut a source reaching past the picture, and step through the cut part
    if (w <= 0 || h <= 0 || size_t(w) > mirrorRow_.size() || src.w <= 0 || src.h <= 0 || src.x < 0 || src.y < 0 ||
        src.x + src.w > tw || src.y + src.h > th || src.w > 0xFFFF || src.h > 0xFFFF || w > 0xFFFF || h > 0xFFFF)
        return false;
    void* lent = nullptr;
    int pitch = 0;
    if (SDL_LockTexture(source, nullptr, &lent, &pitch) != 0) return false;
    const unsigned mr = color >> 24, mg = (color >> 16) & 255, mb = (color >> 8) & 255, ma = color & 255;
    // nearest texels in 16.16 fixed point from the middle of the first pixel, as SDL's scaled copy
    const uint32_t stepX = uint32_t((uint64_t(src.w) << 16) / uint64_t(w));
    const uint32_t stepY = uint32_t((uint64_t(src.h) << 16) / uint64_t(h));
    const auto* texels = static_cast<const Uint8*>(lent) + size_t(src.y) * size_t(pitch) + size_t(src.x) * 4;
    auto* out = reinterpret_cast<Uint8*>(mirrorRow_.data());
    for (int row = 0; row < h; ++row) {
        const uint32_t scaledRow = uint32_t((flip & SDL_FLIP_VERTICAL) ? h - 1 - row : row);
        const Uint8* in = texels + size_t((stepY / 2 + scaledRow * stepY) >> 16) * size_t(pitch);
        for (int col = 0; col < w; ++col) {
            const uint32_t scaledCol = uint32_t((flip & SDL_FLIP_HORIZONTAL) ? w - 1 - col : col);
            const Uint8* t = in + size_t((stepX / 2 + scaledCol * stepX) >> 16) * 4;
            Uint8* o = out + size_t(col) * 4;
            o[0] = Uint8(t[0] * mr / 255), o[1] = Uint8(t[1] * mg / 255), o[2] = Uint8(t[2] * mb / 255);
            o[3] = Uint8(t[3] * ma / 255);
        }
        const SDL_Rect line{at.x, at.y + row, w, 1};
        if (SDL_UpdateTexture(layer, &line, out, w * 4) != 0) {
            SDL_UnlockTexture(source);
            return false;
        }
    }
    SDL_UnlockTexture(source);
    return true;
}

SDL_Texture* SdlRenderer::Scratch(int w, int h) {
    if (scratch_ && scratchW_ >= w && scratchH_ >= h) return scratch_;
    int sw = std::max(scratchW_, RoundUp(w)), sh = std::max(scratchH_, RoundUp(h));
    if (sw * sh > kScratchMaxArea * 2) sw = RoundUp(w), sh = RoundUp(h);  // a wide one, then a tall one
    if (scratch_) SDL_DestroyTexture(scratch_);
    scratch_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_TARGET, sw, sh);
    scratchW_ = scratch_ ? sw : 0, scratchH_ = scratch_ ? sh : 0;
    if (scratch_) SDL_SetTextureBlendMode(scratch_, SDL_BLENDMODE_BLEND);
    return scratch_;
}

// Layers come and go all run long (a warning, a banner at each size of its tween, a shadow): their
// textures are kept when let go and taken again by the next layer they hold, so a run makes each
// only once. A new one is made a little larger than asked, to fit the sizes near it.
SDL_Texture* SdlRenderer::TargetFor(int w, int h, int& tw, int& th) {
    Spare* best = nullptr;
    for (Spare& s : spares_)
        if (s.texture && s.w >= w && s.h >= h && (!best || s.w * s.h < best->w * best->h)) best = &s;
    // a spare far larger than the layer would hold memory a larger layer may need
    if (best && size_t(best->w) * size_t(best->h) <= 4 * size_t(w) * size_t(h) + kSpareSlack) {
        SDL_Texture* t = best->texture;
        tw = best->w, th = best->h;
        spareBytes_ -= size_t(tw) * size_t(th) * 4;
        *best = Spare{};
        return t;
    }
    tw = std::min(RoundUp(w), std::max(w, outW_));
    th = std::min(RoundUp(h), std::max(h, outH_));
    const size_t bytes = size_t(tw) * size_t(th) * 4;
    // the largest spare goes first, then an empty sheet, then the layer unused longest
    while (bakedBytes_ + bytes > bakeBudget_) {
        if (Spare* largest = LargestSpare())
            DestroySpare(*largest);
        else if (!DropEmptySheet() && !EvictOldest())
            return nullptr;
    }
    SDL_Texture* t = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_TARGET, tw, th);
    if (t) {
        SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
        bakedBytes_ += bytes;
        ++layerTexturesMade_;
    }
    return t;
}

bool SdlRenderer::SheetFits(int w, int h) const {
    return bakeBudget_ >= 4 * kSheetBytes && w <= kSheetSize && h <= kSheetSize && w * h <= kSheetLayerMaxArea;
}

bool SdlRenderer::PlaceIn(const Sheet& sheet, int cw, int ch, int& cx, int& cy) {
    const uint32_t mask = (1u << cw) - 1u;
    for (int y = 0; y + ch <= kSheetCells; ++y) {
        for (int x = 0; x + cw <= kSheetCells; ++x) {
            const uint32_t m = mask << x;
            int row = y;
            while (row < y + ch && (sheet.rows[size_t(row)] & m) == 0) ++row;
            if (row == y + ch) {
                cx = x, cy = y;
                return true;
            }
        }
    }
    return false;
}

bool SdlRenderer::TakeCells(Bake& b, int w, int h) {
    const int cw = (w + kSheetCell - 1) / kSheetCell, ch = (h + kSheetCell - 1) / kSheetCell;
    for (;;) {
        // the fullest sheet with room first, so the emptier ones empty and can go
        Sheet* best = nullptr;
        int bx = 0, by = 0;
        for (Sheet& sheet : sheets_) {
            int x = 0, y = 0;
            if (sheet.texture && (!best || sheet.layers > best->layers) && PlaceIn(sheet, cw, ch, x, y))
                best = &sheet, bx = x, by = y;
        }
        if (best) {
            for (int row = by; row < by + ch; ++row) best->rows[size_t(row)] |= uint16_t(((1u << cw) - 1u) << bx);
            ++best->layers;
            b.sheet = int(best - sheets_.data());
            b.cx = bx, b.cy = by, b.cw = cw, b.ch = ch;
            b.tw = cw * kSheetCell, b.th = ch * kSheetCell;
            return true;
        }
        Sheet* slot = nullptr;
        for (Sheet& sheet : sheets_)
            if (!sheet.texture && !slot) slot = &sheet;
        if (slot && bakedBytes_ + kSheetBytes <= bakeBudget_) {
            slot->texture =
                SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_TARGET, kSheetSize, kSheetSize);
            if (!slot->texture) return false;
            SDL_SetTextureBlendMode(slot->texture, SDL_BLENDMODE_BLEND);
            slot->rows = {};
            slot->layers = 0;
            bakedBytes_ += kSheetBytes;
            ++layerTexturesMade_;
            continue;
        }
        // room, by letting go of spares, then of the layer unused longest
        if (Spare* largest = LargestSpare())
            DestroySpare(*largest);
        else if (!EvictOldest())
            return false;
    }
}

void SdlRenderer::FreeCells(Bake& b) {
    Sheet& sheet = sheets_[size_t(b.sheet)];
    for (int row = b.cy; row < b.cy + b.ch; ++row) sheet.rows[size_t(row)] &= uint16_t(~(((1u << b.cw) - 1u) << b.cx));
    b.sheet = -1;
    if (--sheet.layers > 0) return;
    size_t empty = 0;
    for (const Sheet& s : sheets_) empty += s.texture && s.layers == 0;
    if (empty > kEmptySheetsKept) DestroySheet(sheet);
}

bool SdlRenderer::DropEmptySheet() {
    for (Sheet& sheet : sheets_) {
        if (sheet.texture && sheet.layers == 0) {
            DestroySheet(sheet);
            return true;
        }
    }
    return false;
}

void SdlRenderer::DestroySheet(Sheet& sheet) {
    SDL_DestroyTexture(sheet.texture);
    bakedBytes_ -= kSheetBytes;
    sheet = Sheet{};
}

int SdlRenderer::layerSheets() const {
    int n = 0;
    for (const Sheet& s : sheets_) n += s.texture != nullptr;
    return n;
}

int SdlRenderer::RoundUp(int n) {
    return (n + kSpareStep - 1) / kSpareStep * kSpareStep;
}

void SdlRenderer::DestroySpare(Spare& s) {
    SDL_DestroyTexture(s.texture);
    bakedBytes_ -= size_t(s.w) * size_t(s.h) * 4;
    spareBytes_ -= size_t(s.w) * size_t(s.h) * 4;
    s = Spare{};
}

SdlRenderer::Spare* SdlRenderer::LargestSpare() {
    Spare* largest = nullptr;
    for (Spare& s : spares_)
        if (s.texture && (!largest || s.w * s.h > largest->w * largest->h)) largest = &s;
    return largest;
}

void SdlRenderer::Release(Bake& b) {
    if (b.sheet >= 0) {
        FreeCells(b);
    } else if (b.texture) {
        Spare* slot = nullptr;
        Spare* smallest = nullptr;
        for (Spare& s : spares_) {
            if (!s.texture) {
                slot = &s;
                break;
            }
            if (!smallest || s.w * s.h < smallest->w * smallest->h) smallest = &s;
        }
        if (!slot && smallest->w * smallest->h < b.tw * b.th) {
            DestroySpare(*smallest);
            slot = smallest;
        }
        const size_t bytes = size_t(b.tw) * size_t(b.th) * 4;
        // spares are memory held for later: only layers of a modest size, and a few of them
        while (slot && bytes <= kSpareMaxBytes && spareBytes_ + bytes > kSpareMaxBytes) {
            Spare* largest = LargestSpare();
            if (!largest || size_t(largest->w) * size_t(largest->h) * 4 < bytes) break;
            DestroySpare(*largest);
        }
        if (slot && bytes <= kSpareMaxBytes && spareBytes_ + bytes <= kSpareMaxBytes) {
            *slot = Spare{b.texture, b.tw, b.th};
            spareBytes_ += bytes;
        } else {
            SDL_DestroyTexture(b.texture);
            bakedBytes_ -= bytes;
        }
    }
    b = Bake{};
}

void SdlRenderer::ReleaseSuperseded(const Bake& made) {
    for (Bake& b : bakes_)
        if (&b != &made && b.texture && !b.piece && b.source == made.source && b.sx == made.sx &&
            b.sy == made.sy && b.sw == made.sw && b.sh == made.sh && b.flip == made.flip &&
            b.lastFrame < frames_ - 1)
            Release(b);
}

bool SdlRenderer::EvictOldest() {
    // one drawn this frame or the one before is in steady use: making way for another would only
    // make it again
    Bake* oldest = nullptr;
    for (Bake& b : bakes_)
        if (b.texture && b.lastFrame < frames_ - 1 && (!oldest || b.lastFrame < oldest->lastFrame)) oldest = &b;
    if (!oldest) return false;
    if (oldest->sheet >= 0) {
        FreeCells(*oldest);
    } else {
        SDL_DestroyTexture(oldest->texture);
        bakedBytes_ -= size_t(oldest->tw) * size_t(oldest->th) * 4;
    }
    *oldest = Bake{};
    return true;
}

void SdlRenderer::DropBakes(const SDL_Texture* source) {
    keptItems_ = 0;  // a texture went: what the kept screen shows may be drawn otherwise now
    for (Bake& b : bakes_)
        if (b.source && (!source || b.source == source)) Release(b);
}

int SdlRenderer::bakedLayers() const {
    int n = 0;
    for (const Bake& b : bakes_) n += b.texture != nullptr;
    return n;
}

bool SdlRenderer::HasArea(const engine::DrawItem& item) {
    const auto& k = item.corners;
    return (k[2].x - k[0].x) * (k[3].y - k[1].y) != (k[3].x - k[1].x) * (k[2].y - k[0].y);
}

void SdlRenderer::Draw(const engine::DrawItem& item) {
    if (item.clipped) {
        SDL_Rect r{static_cast<int>(std::floor(item.clip.x)),
                   static_cast<int>(std::floor(outH_ - (item.clip.y + item.clip.height))),
                   static_cast<int>(std::ceil(item.clip.width)),
                   static_cast<int>(std::ceil(item.clip.height))};
        SDL_RenderSetClipRect(renderer_, &r);
    }
    if (item.kind == engine::DrawItem::Kind::Text) {
        DrawText(item);
    } else if (HasArea(item)) {  // one of no size (a cover shrunk to nothing) draws nothing and needs no picture
        Uploaded* up = TextureFor(item.texture);
        SDL_Texture* tex = up ? up->texture : nullptr;
        engine::Color col = item.color;
        if (item.texture && !tex) {
            // A texture known by size only draws as its stand-in colour.
            engine::Color flat = engine::FlatColorFor(item.texture->path);
            col = {flat.r * col.r, flat.g * col.g, flat.b * col.b, col.a};
        }
        // a nine-sliced picture is drawn piece by piece, each an ordinary quad
        const int n = engine::PiecesOf(item, pieces_);
        for (int i = 0; i < n; ++i) {
            const engine::QuadPiece& p = pieces_[static_cast<size_t>(i)];
            const engine::Vector2 c[4] = {p.corners[0], p.corners[1], p.corners[2], p.corners[3]};
            const engine::Vector2 uv[4] = {p.uv[0], p.uv[1], p.uv[2], p.uv[3]};
            Quad(tex, c, uv, col, up);
        }
    }
    if (item.clipped) SDL_RenderSetClipRect(renderer_, nullptr);
    ++drawn_;
}

// Rasterise at the size the text has on screen, then map pixels back to local units. A text
// scaled by an animation (a pop-up growing, a banner pulsing) is drawn from glyphs made at a few
// sizes and copied scaled down: made at each size it passes, it would rasterise (and allocate)
// every frame. Its scale is read against its interface's root, which fits the virtual screen to
// the real one.
int SdlRenderer::TextPixels(int fontSize, const engine::Affine2D& m, const engine::Component* source, float& unit) {
    const float sy = std::sqrt(m.c * m.c + m.d * m.d);
    int px = std::max(1, static_cast<int>(std::lround(float(fontSize) * sy)));
    unit = sy > 0 ? 1.0f / sy : 1.0f;
    bool animated = false;
    if (source) {
        const engine::Transform* top = &source->transform();
        while (top->parent()) top = top->parent();
        const float rootScale = std::abs(top->localScale.y);
        animated = rootScale > 0 && std::abs(sy / rootScale - 1.0f) > 0.01f;
    }
    if (animated) {
        px = SteppedSize(px);
        unit = float(fontSize) / float(px);
    }
    return px;
}

void SdlRenderer::DrawText(const engine::DrawItem& item) {
    if (!item.lines || item.lines->empty()) return;
    const engine::Affine2D& m = item.world;
    const float sy = std::sqrt(m.c * m.c + m.d * m.d);
    if (sy <= 0) return;
    float unit = 1.0f;
    const int px = TextPixels(item.fontSize, m, item.source, unit);
    const float lineH = text_.LineSkip(px) * unit;
    // A text typed out stands as its start would on its own: the lines it has reached make the
    // block, and each line is aligned by the width of what it shows.
    size_t linesShown = item.lines->size();
    if (item.shownBytes != engine::DrawItem::kAllShown) {
        linesShown = 0;
        size_t before = 0;
        for (const engine::TextLine& line : *item.lines) {
            if (before >= item.shownBytes && linesShown > 0) break;
            ++linesShown;
            for (const auto& run : line.runs) before += run.text.size();
        }
    }
    const float blockH = lineH * float(linesShown);
    const engine::Rect& r = item.localRect;
    float top;
    if (item.verticalPivot > 0.75f)
        top = r.y + r.height;
    else if (item.verticalPivot < 0.25f)
        top = r.y + blockH;
    else
        top = r.y + r.height * 0.5f + blockH * 0.5f;

    // A run's pictures (one text, or a number's glyphs) and its width in pixels.
    auto layout = [&](const std::string& text) {
        int width = 0;
        if (!text_.Compose(text, px, glyphs_, width)) {
            glyphs_.clear();
            if (const auto* t = text_.Get(text, px)) {
                glyphs_.push_back({t->texture, 0, t->width, t->height});
                width = t->width;
            }
        }
        return width;
    };
    // The width of a run's first bytes, as they are drawn alone.
    auto startWidth = [&](const std::string& text, size_t bytes) {
        if (bytes >= text.size()) return layout(text);
        int width = 0;
        if (text_.Compose(std::string_view(text).substr(0, bytes), px, glyphs_, width)) return width;
        return text_.PrefixWidth(text, px, bytes);
    };
    // Typed out, the whole text's pictures and their starts' widths are made by its first frame,
    // not one run at a time by the frames that reach them.
    if (item.shownBytes != engine::DrawItem::kAllShown)
        for (const engine::TextLine& line : *item.lines)
            for (const auto& run : line.runs)
                if (layout(run.text) > 0 && !TextCache::Composed(run.text)) text_.PrefixWidth(run.text, px, 0);
    size_t shown = item.shownBytes;
    for (const engine::TextLine& line : *item.lines) {
        float w = 0;
        size_t left = shown;
        for (const auto& run : line.runs) {
            w += float(startWidth(run.text, left)) * unit;
            left = left > run.text.size() ? left - run.text.size() : 0;
        }
        float x = r.x;
        if (item.alignment == engine::TextAlignment::Center) x = r.x + (r.width - w) * 0.5f;
        if (item.alignment == engine::TextAlignment::Right) x = r.x + r.width - w;
        for (const auto& run : line.runs) {
            if (shown == 0) return;
            engine::Color col = run.color;
            col.a *= item.alpha;
            const float runW = float(layout(run.text)) * unit;
            // The run's start only: a number's first glyphs, or its picture cut where the start ends.
            const bool whole = shown >= run.text.size();
            const bool composed = !whole && TextCache::Composed(run.text);
            const int cut = whole || composed ? 0 : text_.PrefixWidth(run.text, px, shown);
            for (size_t k = 0; k < glyphs_.size(); ++k) {
                const TextCache::Glyph& g = glyphs_[k];
                if (composed && k >= shown) break;
                float share = 1;
                if (!whole && !composed) share = g.width > 0 ? std::clamp(float(cut) / float(g.width), 0.0f, 1.0f) : 0;
                const float gx = x + float(g.x) * unit, rw = float(g.width) * unit * share, rh = float(g.height) * unit;
                engine::Vector3 l[4] = {{gx, top - rh, 0}, {gx, top, 0}, {gx + rw, top, 0}, {gx + rw, top - rh, 0}};
                engine::Vector2 c[4];
                for (int i = 0; i < 4; ++i) {
                    engine::Vector3 p = m.Apply(l[i]);
                    c[i] = {p.x, p.y};
                }
                const engine::Vector2 uv[4] = {{0, 1}, {0, 0}, {share, 0}, {share, 1}};
                Quad(g.texture, c, uv, col, nullptr, true);
            }
            x += runW;
            shown = whole ? shown - run.text.size() : 0;
        }
        top -= lineH;
    }
}

void SdlRenderer::SceneLeft() {
    LetGoKept();
    // A large picture the last frames did not draw (the menus' backdrop under the closed cover, the
    // menus' round cover a run shows only at its end) is read again from its file if the next
    // scene shows it, instead of lying under that scene's pictures as they are read. One handed
    // over for the next scene stays.
    for (auto it = textures_.begin(); it != textures_.end();) {
        const Uploaded& u = it->second;
        const bool idle = !u.ahead && u.bytes >= kCarriedIdleMinBytes && u.lastUsed < frames_ - 2;
        it = idle && MadeAgain(u.source.lock()) ? DropCopy(it) : std::next(it);
    }
}

void SdlRenderer::SceneLoaded() {
    // the scene before's kept screen draws nothing of this one: its memory goes before the new
    // scene's pictures are made
    LetGoKept();
    warmTexts_ = true;
    warmLater_ = engine::SceneManager::ActiveScenePrepared();
    warmJobs_.clear();
    warmNext_ = 0;
    warmSkipping_ = false;
    sceneFrame_ = frames_;
    carriedSweep_ = true;
    for (auto& [key, u] : textures_) u.carried = !u.ahead, u.ahead = false;
}

void SdlRenderer::WarmTexts(bool later) {
    text_.Unpin();
    engine::Engine* e = engine::Engine::Current();
    if (!e) return;
    // a number label's sizes: labelStart none; a text label's runs: budgeted per label
    auto warm = [&](std::string_view text, int px, std::optional<bool> labelStart) {
        if (later)
            warmJobs_.push_back({px, std::string(text), labelStart.has_value(), labelStart.value_or(false)});
        else
            text_.Warm(text, px);
    };
    for (engine::GameObject* root : e->RootObjects())
        for (const engine::Label* label : root->GetComponentsInChildren<engine::Label>(true)) {
            const engine::Affine2D m = label->transform().WorldMatrix();
            if (m.c * m.c + m.d * m.d <= 0) continue;
            float unit = 1;
            const int px = TextPixels(label->drawnFontSize(), m, label, unit);
            // The texts it is to be given (a message typed out mid-run) were named ahead: all of
            // them, whatever the budget.
            label->ForEachPreparedLines([&](const std::vector<engine::TextLine>& lines) {
                for (const engine::TextLine& line : lines)
                    for (const engine::TextRun& run : line.runs) text_.WarmTyped(run.text, px);
            });
            // A label that shows a number (or nothing yet: a counter) gets the size's number
            // glyphs, and the next step up's, which it is drawn from while it pulses; big ones
            // are made when first drawn (a big countdown's glyphs cost a lot to keep). The
            // others get their texts, the scene's own
            // only (objects kept from scene to scene were warmed with the scene they came with)
            // and within a budget: a hidden panel's title costs a frame when it first shows,
            // every text a scene could show would cost a lot of memory.
            if (label->text().empty() || TextCache::Composed(label->text())) {
                for (const int size : {px, SteppedSize(px)})
                    if (size <= kWarmNumberMaxSize) warm({}, size, std::nullopt);
                // A pooled one (a score popping up) grows into its size when it shows: it is
                // drawn from each step below it on the way.
                if (root->kept())
                    for (int size = SteppedSize(0); size < px && size <= kWarmNumberMaxSize; size = SteppedSize(size))
                        warm({}, size, std::nullopt);
                continue;
            }
            if (root->kept() || (!later && text_.pinnedBytes() > kWarmTextBytes)) continue;
            bool first = true;
            for (const engine::TextLine& line : *label->lines())
                for (const engine::TextRun& run : line.runs) {
                    warm(run.text, px, first);
                    first = false;
                }
        }
}

void SdlRenderer::WarmShare() {
    const int before = text_.rasterCount();
    while (warming() && text_.rasterCount() - before < kWarmRastersPerFrame) {
        const WarmJob& job = warmJobs_[warmNext_++];
        if (job.labelStart) warmSkipping_ = text_.pinnedBytes() > kWarmTextBytes;
        if (job.labelText && warmSkipping_) continue;
        text_.Warm(job.text, job.px);
    }
    if (!warming()) {
        warmJobs_.clear();
        warmNext_ = 0;
    }
}

void SdlRenderer::Render() {
    if (warmTexts_) {
        warmTexts_ = false;
        WarmTexts(warmLater_);
        // the scene's busiest frame grows neither the list nor what is kept of it
        const size_t room = engine::ReserveDrawList();
        prefix_.reserve(room);
        lastPrefix_.reserve(room);
        if (present_) shownTextures_.reserve(room);
    } else if (warming()) {
        WarmShare();
    }
    SDL_GetRendererOutputSize(renderer_, &outW_, &outH_);
    SDL_SetRenderDrawColor(renderer_, Channel(clearColor.r), Channel(clearColor.g), Channel(clearColor.b),
                           Channel(clearColor.a));
    drawn_ = 0;
    reused_ = 0;
    filled_ = 0;
    handBlended_ = 0;
    cleared_ = false;
    const std::vector<engine::DrawItem>& items = engine::BuildDrawList();  // the kept list, not a copy
    std::swap(prefix_, lastPrefix_);
    prefix_.clear();
    {
        ItemHash seed{0xcbf29ce484222325ull};
        seed.Add(clearColor), seed.Add(outW_), seed.Add(outH_);
        uint64_t h = seed.h;
        for (const engine::DrawItem& item : items) prefix_.push_back(h = HashItem(h, item));
    }
    const uint64_t frameHash = prefix_.empty() ? 0 : prefix_.back();
    shownLast_ = false;
    if (present_ && !redraw_ && !overlay && !prefix_.empty() && frameHash == shownHash_) return;
    // The items still since the frame before; kept once they are more than the kept screen holds.
    size_t still = 0;
    while (still < prefix_.size() && still < lastPrefix_.size() && prefix_[still] == lastPrefix_[still]) ++still;
    const auto valid = [&](SDL_Texture* t, size_t n, uint64_t hash) {
        return software_ && t && n > 0 && n <= items.size() && prefix_[n - 1] == hash && keptW_ == outW_ &&
               keptH_ == outH_;
    };
    // the part to hold, once it is still and not held yet: drawn from the first item to take it
    const bool heldValid = valid(held_, heldItems_, heldHash_);
    const size_t holdAt = heldValid ? 0 : HeldItems(items, still);
    size_t start = 0;
    bool keptValid = false;
    if (holdAt == 0 && valid(kept_, keptItems_, keptHash_) && (!heldValid || keptItems_ >= heldItems_)) {
        SDL_RenderCopy(renderer_, kept_, nullptr, nullptr);
        start = keptItems_;
        keptValid = true;
    } else if (heldValid) {
        SDL_RenderCopy(renderer_, held_, nullptr, nullptr);
        start = heldItems_;
    } else {
        cleared_ = !CoveredBy(items, 0);
        if (cleared_) SDL_RenderClear(renderer_);
    }
    reused_ = static_cast<int>(start);
    drawn_ = reused_;
    size_t keepAt = 0;
    if (software_ && still >= size_t(kReuseMinItems) &&
        (!keptValid || (still > keptItems_ && frames_ - keptFrame_ >= kReuseRetakeFrames)))
        keepAt = still;
    for (size_t i = start; i < items.size(); ++i) {
        Draw(items[i]);
        if (i + 1 == holdAt) {
            // drawn into the target already: they go before the held screen and the pictures
            // above are made, so the two are never held at once
            LetGoHeld(items, holdAt);
            heldItems_ = Snapshot(held_) ? holdAt : 0;
            heldHash_ = prefix_[holdAt - 1];
        }
        if (i + 1 == keepAt) KeepScreen(keepAt);
    }
    if (overlay) overlay();
    text_.EndFrame();
    for (Bake& b : bakes_) {
        if (!b.source) continue;
        const int64_t keep = b.text                                   ? kTextBakeKeepFrames
                             : b.piece || b.w * b.h < kSmallLayerArea ? kPieceKeepFrames
                                                                      : kBakeKeepFrames;
        if (b.lastFrame < frames_ - keep) Release(b);
    }
    if (carriedSweep_ && frames_ - sceneFrame_ >= kCarriedKeepFrames) {
        carriedSweep_ = false;
        LetGoCarried();
    } else if (frames_ % kCarriedKeepFrames == 0) {
        // the pictures under the kept screen were drawn all the same
        for (size_t i = 0; i < start; ++i)
            if (items[i].texture && HasArea(items[i]))
                if (const auto it = textures_.find(items[i].texture.get()); it != textures_.end()) it->second.lastUsed = frames_;
        LetGoCarried(true);
    }
    if (++frames_ % 120 == 0) ForgetUnheld();  // textures nobody holds any more
    if (present_) {
        SDL_RenderPresent(renderer_);
        shownLast_ = true;
        redraw_ = false;
        shownHash_ = frameHash;
        shownTextures_.clear();
        for (const engine::DrawItem& item : items)
            if (item.texture && (shownTextures_.empty() || shownTextures_.back() != item.texture))
                shownTextures_.push_back(item.texture);
    }
}

bool SdlRenderer::CoveredBy(const std::vector<engine::DrawItem>& items, size_t start) {
    if (!software_ || outH_ <= 0 || outW_ <= 0 || SDL_RenderIsClipEnabled(renderer_)) return false;
    // Rows covered so far from the top, by full-width opaque copies in any order: a few
    // full-width bands (the road's tiles) are all a frame starts with.
    std::array<std::pair<int, int>, 8> bands{};
    size_t n = 0;
    const auto coveredRows = [&] {
        int reach = 0;
        for (bool grew = true; grew && reach < outH_;) {
            grew = false;
            for (size_t i = 0; i < n; ++i)
                if (bands[i].first <= reach && bands[i].second > reach) reach = bands[i].second, grew = true;
        }
        return reach >= outH_;
    };
    for (size_t i = start; i < items.size() && n < bands.size(); ++i) {
        const engine::DrawItem& item = items[i];
        if (item.kind == engine::DrawItem::Kind::Quad && !HasArea(item)) continue;  // draws nothing
        if (item.kind != engine::DrawItem::Kind::Quad || item.clipped || item.sliced || !item.texture) return false;
        const engine::Color& c = item.color;
        if (c.r < 1 || c.g < 1 || c.b < 1 || c.a < 1) return false;
        for (const engine::Vector2& uv : item.uv)
            if (uv.x < 0 || uv.x > 1 || uv.y < 0 || uv.y > 1) return false;
        const Uploaded* up = TextureFor(item.texture);
        if (!up || !up->opaqueAll) return false;
        const auto& p = item.corners;
        const auto& t = item.uv;
        // upright and unmirrored, drawn as Quad draws it: edges rounded to their pixels
        if (!(p[0].x == p[1].x && p[2].x == p[3].x && p[1].y == p[2].y && p[0].y == p[3].y && t[0].x == t[1].x &&
              t[2].x == t[3].x && t[1].y == t[2].y && t[0].y == t[3].y))
            return false;
        if ((p[2].x - p[0].x) * (t[2].x - t[0].x) <= 0 || (p[1].y - p[0].y) * (t[1].y - t[0].y) >= 0) return false;
        const float x0 = std::min(p[0].x, p[2].x), x1 = std::max(p[0].x, p[2].x);
        const float y0 = std::min(p[0].y, p[1].y), y1 = std::max(p[0].y, p[1].y);
        if (x0 > 0 || x1 < float(outW_)) return false;
        const int top = static_cast<int>(std::lround(float(outH_) - std::min(y1, float(outH_))));
        const int bottom = static_cast<int>(std::lround(float(outH_) - std::max(y0, 0.0f)));
        if (bottom > top) bands[n++] = {top, bottom};
        if (coveredRows()) return true;
    }
    return false;
}

void SdlRenderer::DestroyScreens() {
    for (SDL_Texture** t : {&kept_, &held_})
        if (*t) SDL_DestroyTexture(*t), *t = nullptr;
    keptItems_ = heldItems_ = 0;
}

void SdlRenderer::LetGoKept() {
    DestroyScreens();
    holdUnder_.reset();
}

void SdlRenderer::HoldStillUnder(int panelDepth) {
    holdUnder_ = panelDepth;
    heldItems_ = 0;
}

size_t SdlRenderer::HeldItems(const std::vector<engine::DrawItem>& items, size_t still) const {
    if (!software_ || !holdUnder_) return 0;
    size_t n = 0;
    while (n < items.size() && items[n].panelDepth < *holdUnder_) ++n;
    return n >= size_t(kReuseMinItems) && still >= n ? n : 0;
}

void SdlRenderer::LetGoHeld(const std::vector<engine::DrawItem>& items, size_t under) {
    const size_t kept = keptItems_;
    for (auto it = textures_.begin(); it != textures_.end();) {
        bool below = false, above = false;
        if (it->second.bytes >= kCarriedIdleMinBytes && MadeAgain(it->second.source.lock()))
            for (size_t i = 0; i < items.size() && !above; ++i)
                if (items[i].texture.get() == it->first) (i < under ? below : above) = true;
        it = below && !above ? DropCopy(it) : std::next(it);
    }
    // the kept screen still shows them: their pictures are alive in the items it stands for,
    // so no other picture can take their place there
    keptItems_ = kept;
}

bool SdlRenderer::Snapshot(SDL_Texture*& into) {
    if (keptW_ != outW_ || keptH_ != outH_) {
        DestroyScreens();  // both screens are of the target's size
        keptW_ = outW_, keptH_ = outH_;
    }
    if (!into) {
        into = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STREAMING, outW_, outH_);
        if (!into) return false;
        SDL_SetTextureBlendMode(into, SDL_BLENDMODE_NONE);
    }
    void* pixels = nullptr;
    int pitch = 0;
    if (SDL_LockTexture(into, nullptr, &pixels, &pitch) != 0) return false;
    const bool read = SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGBA32, pixels, pitch) == 0;
    SDL_UnlockTexture(into);
    return read;
}

void SdlRenderer::KeepScreen(size_t items) {
    keptItems_ = 0;
    if (!Snapshot(kept_)) return;
    keptItems_ = items;
    keptHash_ = prefix_[items - 1];
    keptFrame_ = frames_;
}

bool SdlRenderer::ReadPixels(int& width, int& height, std::vector<uint8_t>& rgba) {
    if (present_) {
        present_ = false;
        Render();
        present_ = true;
    }
    SDL_GetRendererOutputSize(renderer_, &width, &height);
    if (width <= 0 || height <= 0) return false;
    rgba.assign(static_cast<size_t>(width) * height * 4, 0);
    SDL_RenderFlush(renderer_);
    return SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGBA32, rgba.data(), width * 4) == 0;
}

bool SdlRenderer::SaveScreenshot(const std::string& file) {
    int w = 0, h = 0;
    std::vector<uint8_t> rgba;
    if (!ReadPixels(w, h, rgba)) {
        engine::Debug::LogError(std::string("[Render] cannot read the frame: ") + SDL_GetError());
        return false;
    }
    return SavePng(file, w, h, rgba);
}

}  // namespace zvsdl
