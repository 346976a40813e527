/*
 * Turns strings into textures ready to draw and measures them, opening one font file on first need
 * and resizing that single handle for each pixel size. Short texts made only of number signs are
 * laid out from single glyphs kept per size, while other text is rasterised whole and kept under
 * its size and string. Callers ask Compose first and turn to Get when it declines. EndFrame
 * advances the frame count that Get stamps on entries, and drops whole texts left unused too long
 * unless Warm pinned them. Glyph pictures are outside that ageing and stay until the cache is
 * destroyed.
 */
#include "app/sdl/text_cache.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>

#include "engine/log.h"

namespace zvsdl {

TextCache::TextCache(SDL_Renderer* renderer, std::string fontFile)
    : renderer_(renderer), fontFile_(std::move(fontFile)) {}

// SDL destroys a renderer's textures along with it, so the renderer must still be alive here, and
// SDL_ttf must not have been shut down before the font is closed.
TextCache::~TextCache() {
    for (auto& [key, e] : texts_)
        if (e.text.texture) SDL_DestroyTexture(e.text.texture);
    for (auto& [key, g] : glyphs_)
        if (g.text.texture) SDL_DestroyTexture(g.text.texture);
    if (font_) TTF_CloseFont(font_);
}

// Sizes are clamped before they index sizes_ or form a key, so requests beyond a limit share that
// limit's entries.
int TextCache::Clamp(int px) {
    return std::clamp(px, kMinSize, kMaxSize);
}

// There is one handle for all sizes: the pointer returned is at px only until the next call with
// another size, so use it before asking again. A file that will not open is not tried again,
// whereas a failed resize leaves fontSize_ as it was and the next call retries.
TTF_Font* TextCache::Font(int px) {
    px = Clamp(px);
    if (!fontOk_) return nullptr;
    if (!font_) {
        font_ = TTF_OpenFont(fontFile_.c_str(), px);
        if (!font_) {
            fontOk_ = false;  // say it once; labels then draw nothing
            engine::Debug::LogError("[Render] cannot open font " + fontFile_ + ": " + TTF_GetError());
            return nullptr;
        }
    } else if (px != fontSize_ && TTF_SetFontSize(font_, px) != 0) {
        engine::Debug::LogError(std::string("[Render] cannot size the font: ") + TTF_GetError());
        return nullptr;
    }
    fontSize_ = px;
    return font_;
}

// Zero stands for not measured yet. The font must already be at px, or another size's line height
// would be stored here for good.
int TextCache::LineSkipOf(TTF_Font* f, int px) {
    SizeInfo& size = sizes_[static_cast<size_t>(px)];
    if (size.lineSkip == 0 && f) size.lineSkip = TTF_FontLineSkip(f);
    return size.lineSkip;
}

int TextCache::LineSkip(int px) {
    px = Clamp(px);
    if (const int known = sizes_[static_cast<size_t>(px)].lineSkip) return known;
    TTF_Font* f = Font(px);
    // Without a font the pixel size itself stands in, so lines still advance by a sensible height.
    return f ? LineSkipOf(f, px) : px;
}

// Tries the cheapest source first: glyph advances for numbers, then the last entry of a prefix
// table, and only then a measurement by the font. It does not refresh lastUsed, so measuring alone
// keeps no text alive.
int TextCache::Width(std::string_view text, int px) {
    int composed = 0;
    if (Compose(text, px, scratch_, composed)) return composed;
    // a text warmed whole knows its width already (a label fitted to its box measures it again)
    if (const auto it = texts_.find(std::make_pair(Clamp(px), text));
        it != texts_.end() && !it->second.prefixWidths.empty())
        return it->second.prefixWidths.back();
    TTF_Font* f = text.empty() ? nullptr : Font(px);
    if (!f) return 0;
    cString_.assign(text);
    int w = 0, h = 0;
    if (TTF_SizeUTF8(f, cString_.c_str(), &w, &h) != 0) return 0;
    return w;
}

// The width of the text's first bytes. For a cached text the first call fills a table with one
// width per byte count, and later calls just look it up; a text not cached has its prefix measured
// each time.
int TextCache::PrefixWidth(std::string_view text, int px, size_t bytes) {
    if (bytes >= text.size()) return Width(text, px);
    px = Clamp(px);
    auto it = texts_.find(std::make_pair(px, text));
    if (it == texts_.end()) return Width(text.substr(0, bytes), px);
    std::vector<int>& widths = it->second.prefixWidths;
    if (widths.empty()) {
        widths.assign(text.size() + 1, 0);
        TTF_Font* f = Font(px);
        int w = 0;
        for (size_t b = 1; b <= text.size(); ++b) {
            // a code point's inner bytes show nothing more than the bytes before them
            const bool boundary = b == text.size() || (static_cast<unsigned char>(text[b]) & 0xC0) != 0x80;
            if (boundary && f) {
                cString_.assign(text.substr(0, b));
                int h = 0;
                if (TTF_SizeUTF8(f, cString_.c_str(), &w, &h) != 0) w = 0;
            }
            widths[b] = w;
        }
    }
    return widths[bytes];
}

// Returns null for empty text or when no picture could be made. A failure is stored as an entry
// without a texture, so it is not rasterised again each frame until EndFrame drops it.
const TextCache::Text* TextCache::Get(std::string_view text, int px) {
    if (text.empty()) return nullptr;
    px = Clamp(px);
    auto it = texts_.find(std::make_pair(px, text));
    if (it != texts_.end()) {
        it->second.lastUsed = frame_;
        return it->second.text.texture ? &it->second.text : nullptr;
    }
    Entry e;
    e.lastUsed = frame_;
    if (TTF_Font* f = Font(px)) {
        ++rasterCount_;
        cString_.assign(text);
        // Drawn in white, so a colour modulation on the texture gives exactly that colour and one
        // picture can serve every tint.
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
    auto& slot = texts_[std::make_pair(px, std::string(text))] = e;
    return slot.text.texture ? &slot.text : nullptr;
}

namespace {
constexpr std::string_view kNumberSigns = "0123456789,.:/+-%xXm";  // the characters of numbers
}

bool TextCache::Composed(std::string_view text) {
    if (text.empty() || text.size() > kMaxComposed) return false;
    for (char c : text)
        if (kNumberSigns.find(c) == std::string_view::npos) return false;
    return true;
}

// Expects the font at px. Kerning is read for all 20 x 20 ordered pairs of signs, so Compose needs
// no font afterwards; the clamp keeps each value within its int8_t.
void TextCache::MakeNumbers(TTF_Font* f, int px) {
    static_assert(kNumberSigns.size() == kSigns);
    SizeInfo& size = sizes_[static_cast<size_t>(px)];
    LineSkipOf(f, px);
    for (char c : kNumberSigns) MakeGlyph(f, px, c);
    for (size_t a = 0; a < kNumberSigns.size(); ++a)
        for (size_t b = 0; b < kNumberSigns.size(); ++b)
            size.kerning[a][b] = static_cast<int8_t>(std::clamp(
                TTF_GetFontKerningSizeGlyphs32(f, static_cast<Uint32>(kNumberSigns[a]), static_cast<Uint32>(kNumberSigns[b])),
                -128, 127));
    size.made = true;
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
    // Stored even without a picture, so a sign that failed is not rasterised again.
    return &(glyphs_[key] = g);
}

// False means the text is not a short number and must be drawn whole. True with no glyphs and zero
// width means the font is unavailable.
bool TextCache::Compose(std::string_view text, int px, std::vector<Glyph>& out, int& width) {
    out.clear();
    width = 0;
    if (!Composed(text)) return false;
    px = Clamp(px);
    SizeInfo& size = sizes_[static_cast<size_t>(px)];
    if (!size.made) {
        // A size's first number makes all of its glyphs: a counter meets its other digits later,
        // and each would rasterise (and allocate) in a frame of its own.
        TTF_Font* f = Font(px);
        if (!f) return true;
        MakeNumbers(f, px);
    }
    // As SDL_ttf lays a line out: pen moved by each advance and the pair's kerning; the box from
    // the leftmost picture edge to the furthest of the pen and the pictures' right edges.
    int pen = 0, left = 0, right = 0;
    size_t prev = kNumberSigns.size();
    for (char c : text) {
        const size_t sign = kNumberSigns.find(c);
        const auto it = glyphs_.find(std::make_pair(px, int(static_cast<unsigned char>(c))));
        if (it == glyphs_.end()) continue;
        const GlyphEntry& g = it->second;
        if (prev < kNumberSigns.size()) pen += size.kerning[prev][sign];
        // Two signs with advance 10, offsets -1 and 0, widths 11 and 10 and kerning -1: the first
        // lies at -1, the pen goes to 10 and back to 9, the second ends at 19. Shifting by 1 puts
        // them at 0 and 10, width 20.
        const int x = pen + g.offset;
        if (g.text.texture) out.push_back({g.text.texture, x, g.text.width, g.text.height});
        left = std::min(left, x);
        right = std::max(right, x + g.text.width);
        pen += g.advance;
        prev = sign;
    }
    right = std::max(right, pen);
    for (Glyph& g : out) g.x -= left;
    width = right - left;
    return true;
}

// Makes a text ready before it is drawn and pins it against EndFrame. Empty text or a number
// prepares the size's glyphs instead, which need no pin.
void TextCache::Warm(std::string_view text, int px) {
    px = Clamp(px);
    TTF_Font* f = Font(px);
    if (!f) return;
    if (text.empty() || Composed(text)) {
        if (!sizes_[static_cast<size_t>(px)].made) MakeNumbers(f, px);
        return;
    }
    Get(text, px);
    auto it = texts_.find(std::make_pair(px, text));
    // An entry already pinned stops here, so its bytes are counted once however often it is
    // warmed.
    if (it == texts_.end() || it->second.pinned) return;
    it->second.pinned = true;
    pinnedBytes_ += size_t(it->second.text.width) * size_t(it->second.text.height) * 4;
}

void TextCache::WarmTyped(std::string_view text, int px) {
    Warm(text, px);
    // Asking for zero bytes returns 0 but fills the whole prefix table, so text revealed bit by
    // bit needs no measuring later.
    if (!text.empty() && !Composed(text)) PrefixWidth(text, px, 0);
}

// Frees nothing itself: the texts become subject to EndFrame's ageing again, by the frame Get last
// returned them.
void TextCache::Unpin() {
    for (auto& [key, e] : texts_) e.pinned = false;
    pinnedBytes_ = 0;
}

void TextCache::EndFrame() {
    ++frame_;
    const bool full = bytes_ > kMaxBytes;
    // Under the byte limit the sweep runs every 60th frame only, so an unused text can outlive
    // kKeepFrames by up to 59 frames; over it, each frame sweeps with the busy limit.
    if (!full && frame_ % 60 != 0) return;
    const int64_t keep = full ? kBusyKeepFrames : kKeepFrames;
    for (auto it = texts_.begin(); it != texts_.end();) {
        // Dropping an entry destroys its texture, so a pointer from Get must not be held across
        // frames without asking again.
        if (!it->second.pinned && frame_ - it->second.lastUsed > keep) {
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
