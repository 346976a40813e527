#include "app/sdl/text_cache.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>

#include "engine/log.h"

namespace zvsdl {

TextCache::TextCache(SDL_Renderer* renderer, std::string fontFile)
    : renderer_(renderer), fontFile_(std::move(fontFile)) {}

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

const TextCache::Text* TextCache::Get(std::string_view text, int px) {
    if (text.empty()) return nullptr;
    const int key = px;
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
                bytes_ += size_t(s->w) * size_t(s->h) * 4;
            }
            SDL_FreeSurface(s);
        }
    }
    auto& slot = texts_[std::make_pair(key, std::string(text))] = e;
    return slot.text.texture ? &slot.text : nullptr;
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

const TextCache::GlyphEntry* TextCache::GlyphOf(TTF_Font* f, int px, char c) {
    const auto key = std::make_pair(px, int(static_cast<unsigned char>(c)));
    auto it = glyphs_.find(key);
    if (it != glyphs_.end()) return &it->second;
    // A size's first number makes all of its glyphs: a counter meets its other digits later,
    // and each would rasterise (and allocate) in a frame of its own.
    if (kNumberSigns.find(c) != std::string_view::npos)
        for (char other : kNumberSigns)
            if (other != c) MakeGlyph(f, px, other);
    return MakeGlyph(f, px, c);
}

const TextCache::GlyphEntry* TextCache::MakeGlyph(TTF_Font* f, int px, char c) {
    const auto key = std::make_pair(px, int(static_cast<unsigned char>(c)));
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
            if (g.text.texture) SDL_SetTextureBlendMode(g.text.texture, SDL_BLENDMODE_BLEND);
            SDL_FreeSurface(s);
        }
    }
    return &(glyphs_[key] = g);
}

bool TextCache::Compose(std::string_view text, int px, std::vector<Glyph>& out, int& width) {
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
        const GlyphEntry* g = GlyphOf(f, px, c);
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
