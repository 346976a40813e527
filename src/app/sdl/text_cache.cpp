#include "app/sdl/text_cache.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>

#include "engine/log.h"

namespace zvsdl {

TextCache::TextCache(SDL_Renderer* renderer, std::string fontFile)
    : renderer_(renderer), fontFile_(std::move(fontFile)) {
    SDL_RendererInfo info{};
    software_ = renderer_ && SDL_GetRendererInfo(renderer_, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
}

TextCache::~TextCache() {
    for (auto& [key, e] : texts_)
        if (e.text.texture) SDL_DestroyTexture(e.text.texture);
    for (auto& [key, g] : glyphs_)
        if (g.text.texture) SDL_DestroyTexture(g.text.texture);
    for (auto& [size, f] : fonts_)
        if (f) TTF_CloseFont(f);
}

TTF_Font* TextCache::Font(int px) {
    px = std::clamp(px, 4, 256);
    auto it = fonts_.find(px);
    if (it != fonts_.end()) return it->second;
    TTF_Font* f = fontOk_ ? TTF_OpenFont(fontFile_.c_str(), px) : nullptr;
    if (!f && fontOk_) {
        fontOk_ = false;  // say it once; labels then draw nothing
        engine::Debug::LogError("[Render] cannot open font " + fontFile_ + ": " + TTF_GetError());
    }
    fonts_[px] = f;
    return f;
}

int TextCache::LineSkip(int px) {
    TTF_Font* f = Font(px);
    return f ? TTF_FontLineSkip(f) : px;
}

int TextCache::Width(std::string_view text, int px) {
    int composed = 0;
    if (Compose(text, px, scratch_, composed)) return composed;
    TTF_Font* f = text.empty() ? nullptr : Font(px);
    if (!f) return 0;
    cString_.assign(text);
    int w = 0, h = 0;
    if (TTF_SizeUTF8(f, cString_.c_str(), &w, &h) != 0) return 0;
    return w;
}

const TextCache::Text* TextCache::Get(std::string_view text, int px, int set) {
    if (text.empty()) return nullptr;
    const int key = px | set << 16;
    auto it = texts_.find(std::make_pair(key, text));
    if (it != texts_.end()) {
        it->second.lastUsed = frame_;
        return it->second.text.texture ? &it->second.text : nullptr;
    }
    Entry e;
    e.lastUsed = frame_;
    if (TTF_Font* f = Font(px)) {
        ++rasterCount_;
        cString_.assign(text);
        if (SDL_Surface* s = TTF_RenderUTF8_Blended(f, cString_.c_str(), SDL_Color{255, 255, 255, 255})) {
            e.text.texture = SDL_CreateTextureFromSurface(renderer_, s);
            e.text.width = s->w;
            e.text.height = s->h;
            if (e.text.texture) {
                SDL_SetTextureBlendMode(e.text.texture, SDL_BLENDMODE_BLEND);
                Prime(e.text.texture, s, set);
                bytes_ += size_t(s->w) * size_t(s->h) * 4;
            }
            SDL_FreeSurface(s);
        }
    }
    auto& slot = texts_[std::make_pair(key, std::string(text))] = e;
    return slot.text.texture ? &slot.text : nullptr;
}

void TextCache::Prime(SDL_Texture* texture, const SDL_Surface* picture, int set) {
    // SDL's software copy maps a picture to the screen, and allocates, the first time it is
    // copied there (and again when the way it is copied changes). A glyph made with its number's
    // other digits would map in a later frame of its own, when the counter first shows it: one
    // clear texel is copied now, the way the set draws it, so the screen keeps its pixels.
    if (!software_ || !picture || picture->format->BytesPerPixel != 4) return;
    SDL_Rect texel{-1, -1, 1, 1};
    for (int y = 0; y < picture->h && texel.x < 0; ++y) {
        const auto* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(picture->pixels) + y * picture->pitch);
        for (int x = 0; x < picture->w; ++x) {
            Uint8 r = 0, g = 0, b = 0, a = 0;
            SDL_GetRGBA(row[x], picture->format, &r, &g, &b, &a);
            if (a == 0) {
                texel.x = x, texel.y = y;
                break;
            }
        }
    }
    if (texel.x < 0) return;  // inked throughout: it maps when first drawn
    // where the screen's clip lets the copy through, scaled as the set is drawn
    SDL_Rect at{0, 0, set & 4 ? 2 : 1, set & 4 ? 2 : 1};
    if (SDL_RenderIsClipEnabled(renderer_)) {
        SDL_Rect clip{};
        SDL_RenderGetClipRect(renderer_, &clip);
        at.x = clip.x, at.y = clip.y;
    }
    SDL_SetTextureColorMod(texture, set & 1 ? 254 : 255, 255, 255);
    SDL_SetTextureAlphaMod(texture, set & 2 ? 254 : 255);
    SDL_RenderCopy(renderer_, texture, &texel, &at);
    SDL_SetTextureColorMod(texture, 255, 255, 255);
    SDL_SetTextureAlphaMod(texture, 255);
}

namespace {
constexpr std::string_view kNumberSigns = "0123456789,.:/+-%xXm";  // the characters of numbers
}

bool TextCache::Composed(std::string_view text) {
    if (text.empty() || text.size() > 32) return false;
    for (char c : text)
        if (kNumberSigns.find(c) == std::string_view::npos) return false;
    return true;
}

const TextCache::GlyphEntry* TextCache::GlyphOf(TTF_Font* f, int px, char c, int set) {
    const auto key = std::make_pair(px, int(static_cast<unsigned char>(c)) | set << 8);
    auto it = glyphs_.find(key);
    if (it != glyphs_.end()) return &it->second;
    // A size's first number makes all of its glyphs: a counter meets its other digits later,
    // and each would rasterise (and allocate) in a frame of its own.
    if (kNumberSigns.find(c) != std::string_view::npos)
        for (char other : kNumberSigns)
            if (other != c) MakeGlyph(f, px, other, set);
    return MakeGlyph(f, px, c, set);
}

const TextCache::GlyphEntry* TextCache::MakeGlyph(TTF_Font* f, int px, char c, int set) {
    const auto key = std::make_pair(px, int(static_cast<unsigned char>(c)) | set << 8);
    auto it = glyphs_.find(key);
    if (it != glyphs_.end()) return &it->second;
    GlyphEntry g;
    int minx = 0, maxx = 0, miny = 0, maxy = 0;
    if (TTF_GlyphMetrics32(f, static_cast<Uint32>(c), &minx, &maxx, &miny, &maxy, &g.advance) == 0) {
        // drawn alone, a glyph's picture starts at the pen, or at its ink when that lies left of it
        g.offset = std::min(0, minx);
        ++rasterCount_;
        if (SDL_Surface* s = TTF_RenderGlyph32_Blended(f, static_cast<Uint32>(c), SDL_Color{255, 255, 255, 255})) {
            g.text.texture = SDL_CreateTextureFromSurface(renderer_, s);
            g.text.width = s->w;
            g.text.height = s->h;
            if (g.text.texture) {
                SDL_SetTextureBlendMode(g.text.texture, SDL_BLENDMODE_BLEND);
                Prime(g.text.texture, s, set);
            }
            SDL_FreeSurface(s);
        }
    }
    return &(glyphs_[key] = g);
}

bool TextCache::Compose(std::string_view text, int px, std::vector<Glyph>& out, int& width, int set) {
    out.clear();
    width = 0;
    if (!Composed(text)) return false;
    TTF_Font* f = Font(px);
    if (!f) return true;
    // As SDL_ttf lays a line out: pen moved by each advance and the pair's kerning; the box from
    // the leftmost picture edge to the furthest of the pen and the pictures' right edges.
    int pen = 0, left = 0, right = 0;
    char prev = 0;
    for (char c : text) {
        const GlyphEntry* g = GlyphOf(f, px, c, set);
        if (prev) pen += TTF_GetFontKerningSizeGlyphs32(f, static_cast<Uint32>(prev), static_cast<Uint32>(c));
        const int x = pen + g->offset;
        if (g->text.texture) out.push_back({g->text.texture, x, g->text.width, g->text.height});
        left = std::min(left, x);
        right = std::max(right, x + g->text.width);
        pen += g->advance;
        prev = c;
    }
    right = std::max(right, pen);
    for (Glyph& g : out) g.x -= left;
    width = right - left;
    return true;
}

void TextCache::EndFrame() {
    ++frame_;
    const bool full = bytes_ > kMaxBytes;
    if (!full && frame_ % 60 != 0) return;
    const int64_t keep = full ? kBusyKeepFrames : kKeepFrames;
    for (auto it = texts_.begin(); it != texts_.end();) {
        if (frame_ - it->second.lastUsed > keep) {
            if (it->second.text.texture) {
                SDL_DestroyTexture(it->second.text.texture);
                bytes_ -= size_t(it->second.text.width) * size_t(it->second.text.height) * 4;
            }
            it = texts_.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace zvsdl
