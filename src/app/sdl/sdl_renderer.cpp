#include "app/sdl/sdl_renderer.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "app/sdl/png_loader.h"
#include "engine/log.h"
#include "engine/resources.h"
#include "engine/ui/draw_list.h"
#include "engine/ui/text_measure.h"

namespace zvsdl {
namespace {

Uint8 Channel(float v) {
    return static_cast<Uint8>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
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
    if (!renderer_) engine::Debug::LogError(std::string("[Render] no software renderer: ") + SDL_GetError());
}

SoftwareTarget::~SoftwareTarget() {
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (surface_) SDL_FreeSurface(surface_);
}

// ---------------------------------------------------------------------------------------------
// SdlRenderer

SdlRenderer::SdlRenderer(SDL_Renderer* renderer, std::string fontFile, bool present)
    : renderer_(renderer), present_(present), text_(renderer, std::move(fontFile)) {
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    // wrapping labels measure with the font that draws them
    engine::SetTextMeasure([this](std::string_view text, int fontSize) {
        return static_cast<float>(text_.Width(std::string(text), fontSize));
    });
}

SdlRenderer::~SdlRenderer() {
    engine::SetTextMeasure(nullptr);
    for (auto& [key, u] : textures_)
        if (u.texture) SDL_DestroyTexture(u.texture);
}

SDL_Texture* SdlRenderer::TextureFor(const std::shared_ptr<engine::Texture>& tex) {
    if (!tex || tex->width <= 0 || tex->height <= 0) return nullptr;
    auto it = textures_.find(tex.get());
    if (it != textures_.end()) {
        // Same address but a different texture (the old one was freed): upload again.
        if (it->second.source.lock() == tex) return it->second.texture;
        if (it->second.texture) SDL_DestroyTexture(it->second.texture);
        textures_.erase(it);
    }
    // pixels another renderer dropped are read again from the file
    if (tex->rgba.empty() && !engine::Resources::LoadPixels(*tex)) return nullptr;
    SDL_Texture* t = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC,
                                       tex->width, tex->height);
    if (t) {
        SDL_UpdateTexture(t, nullptr, tex->rgba.data(), tex->width * 4);
        SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
        // The renderer's copy is the one drawn: a picture with a file to read it again from keeps
        // no second copy (one made in memory keeps its pixels, there is nowhere to read them from).
        if (!tex->path.empty() && engine::Resources::Locate(tex->path, {".png", ".jpg"})) {
            tex->rgba.clear();
            tex->rgba.shrink_to_fit();
        }
    }
    textures_[tex.get()] = {tex, t};
    return t;
}

void SdlRenderer::Quad(SDL_Texture* tex, const engine::Vector2 (&c)[4], const engine::Vector2 (&uv)[4],
                       engine::Color col) {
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
        const SDL_Rect src{static_cast<int>(std::floor(std::min(u0, u1) * tw + 0.001f)),
                           static_cast<int>(std::floor(std::min(v0, v1) * th + 0.001f)),
                           std::max(1, static_cast<int>(std::lround(std::abs(u1 - u0) * tw))),
                           std::max(1, static_cast<int>(std::lround(std::abs(v1 - v0) * th)))};
        int flip = SDL_FLIP_NONE;
        if ((x1 - x0) * (u1 - u0) < 0) flip |= SDL_FLIP_HORIZONTAL;
        if ((y1 - y0) * (v1 - v0) > 0) flip |= SDL_FLIP_VERTICAL;  // texture rows run down, screen y up
        SDL_SetTextureColorMod(tex, sc.r, sc.g, sc.b);
        SDL_SetTextureAlphaMod(tex, sc.a);
        SDL_RenderCopyEx(renderer_, tex, &src, &dst, 0.0, nullptr, static_cast<SDL_RendererFlip>(flip));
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
    } else {
        engine::Vector2 c[4] = {item.corners[0], item.corners[1], item.corners[2], item.corners[3]};
        engine::Vector2 uv[4] = {item.uv[0], item.uv[1], item.uv[2], item.uv[3]};
        SDL_Texture* tex = TextureFor(item.texture);
        engine::Color col = item.color;
        if (item.texture && !tex) {
            // A texture known by size only draws as its stand-in colour.
            engine::Color flat = engine::FlatColorFor(item.texture->path);
            col = {flat.r * col.r, flat.g * col.g, flat.b * col.b, col.a};
        }
        Quad(tex, c, uv, col);
    }
    if (item.clipped) SDL_RenderSetClipRect(renderer_, nullptr);
    ++drawn_;
}

void SdlRenderer::DrawText(const engine::DrawItem& item) {
    if (!item.lines || item.lines->empty()) return;
    const engine::Affine2D& m = item.world;
    const float sy = std::sqrt(m.c * m.c + m.d * m.d);
    if (sy <= 0) return;
    // Rasterise at the size the text has on screen, then map pixels back to local units.
    const int px = std::max(1, static_cast<int>(std::lround(item.fontSize * sy)));
    const float unit = 1.0f / sy;
    const float lineH = text_.LineSkip(px) * unit;
    const float blockH = lineH * float(item.lines->size());
    const engine::Rect& r = item.localRect;
    float top;
    if (item.verticalPivot > 0.75f)
        top = r.y + r.height;
    else if (item.verticalPivot < 0.25f)
        top = r.y + blockH;
    else
        top = r.y + r.height * 0.5f + blockH * 0.5f;

    for (const engine::TextLine& line : *item.lines) {
        float w = 0;
        for (const auto& run : line.runs)
            if (const auto* t = text_.Get(run.text, px)) w += t->width * unit;
        float x = r.x;
        if (item.alignment == engine::TextAlignment::Center) x = r.x + (r.width - w) * 0.5f;
        if (item.alignment == engine::TextAlignment::Right) x = r.x + r.width - w;
        for (const auto& run : line.runs) {
            const auto* t = text_.Get(run.text, px);
            if (!t) continue;
            const float rw = t->width * unit, rh = t->height * unit;
            engine::Vector3 l[4] = {{x, top - rh, 0}, {x, top, 0}, {x + rw, top, 0}, {x + rw, top - rh, 0}};
            engine::Vector2 c[4];
            for (int i = 0; i < 4; ++i) {
                engine::Vector3 p = m.Apply(l[i]);
                c[i] = {p.x, p.y};
            }
            static const engine::Vector2 kUV[4] = {{0, 1}, {0, 0}, {1, 0}, {1, 1}};
            engine::Color col = run.color;
            col.a *= item.alpha;
            Quad(t->texture, c, kUV, col);
            x += rw;
        }
        top -= lineH;
    }
}

void SdlRenderer::Render() {
    SDL_GetRendererOutputSize(renderer_, &outW_, &outH_);
    SDL_SetRenderDrawColor(renderer_, Channel(clearColor.r), Channel(clearColor.g), Channel(clearColor.b),
                           Channel(clearColor.a));
    SDL_RenderClear(renderer_);
    drawn_ = 0;
    for (const engine::DrawItem& item : engine::BuildDrawList()) Draw(item);
    if (overlay) overlay();
    text_.EndFrame();
    // Forget textures nobody holds any more.
    if (++frames_ % 120 == 0) {
        for (auto it = textures_.begin(); it != textures_.end();) {
            if (it->second.source.expired()) {
                if (it->second.texture) SDL_DestroyTexture(it->second.texture);
                it = textures_.erase(it);
            } else {
                ++it;
            }
        }
    }
    if (present_) SDL_RenderPresent(renderer_);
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
