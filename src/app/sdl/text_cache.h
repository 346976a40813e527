// Rasterised label texts: each text is drawn by SDL2_ttf once per pixel size and then reused;
// texts unused for a while are dropped. Numbers (digits and their signs) are put together from
// glyphs kept per size instead, so a counter that ticks every frame rasterises nothing new.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

struct SDL_Renderer;
struct SDL_Texture;
typedef struct _TTF_Font TTF_Font;

namespace zvsdl {

class TextCache {
  public:
    TextCache(SDL_Renderer* renderer, std::string fontFile);
    ~TextCache();
    TextCache(const TextCache&) = delete;
    TextCache& operator=(const TextCache&) = delete;

    struct Text {
        SDL_Texture* texture = nullptr;  // white glyphs, tinted when drawn
        int width = 0;
        int height = 0;
    };
    // None for empty texts and when the font is missing.
    const Text* Get(std::string_view text, int pixelSize);
    int LineSkip(int pixelSize);
    int Width(std::string_view text, int pixelSize);  // as it is drawn; 0 without the font

    // One glyph of a number, x from the left of the number's box.
    struct Glyph {
        SDL_Texture* texture = nullptr;
        int x = 0;
        int width = 0;
        int height = 0;
    };
    // True for a number (see Composed): its glyphs go to `out` (none without the font) and the
    // box's width to `width`. False for any other text, drawn whole by Get.
    bool Compose(std::string_view text, int pixelSize, std::vector<Glyph>& out, int& width);
    static bool Composed(std::string_view text);  // digits and the signs numbers are written with

    // Ages the entries; drops the ones unused for kKeepFrames frames, or for kBusyKeepFrames while
    // they hold more than kMaxBytes (a counter that changes every frame leaves a text a frame).
    void EndFrame();
    int rasterCount() const { return rasterCount_; }  // texts rasterised so far
    size_t size() const { return texts_.size(); }
    size_t bytes() const { return bytes_; }  // pixels held, 4 bytes a texel
    bool ok() const { return fontOk_; }

    static constexpr int64_t kKeepFrames = 300;
    static constexpr int64_t kBusyKeepFrames = 30;
    static constexpr size_t kMaxBytes = 2u << 20;

  private:
    TTF_Font* Font(int pixelSize);
    struct Entry {
        Text text;
        int64_t lastUsed = 0;
    };
    SDL_Renderer* renderer_;
    std::string fontFile_;
    bool fontOk_ = true;
    std::map<int, TTF_Font*> fonts_;
    // looked up by a view of the text, so a frame that draws known texts copies none
    struct KeyLess {
        using is_transparent = void;
        template <class A, class B>
        bool operator()(const A& a, const B& b) const {
            return a.first != b.first ? a.first < b.first : std::string_view(a.second) < std::string_view(b.second);
        }
    };
    std::map<std::pair<int, std::string>, Entry, KeyLess> texts_;
    struct GlyphEntry {
        Text text;
        int offset = 0;  // of the picture's left edge from the pen
        int advance = 0;
    };
    const GlyphEntry* GlyphOf(TTF_Font* f, int pixelSize, char c);
    const GlyphEntry* MakeGlyph(TTF_Font* f, int pixelSize, char c);
    std::map<std::pair<int, int>, GlyphEntry> glyphs_;  // by size and code
    std::vector<Glyph> scratch_;  // Width's layout
    std::string cString_;  // the text handed to SDL_ttf, which wants it terminated
    int64_t frame_ = 0;
    int rasterCount_ = 0;
    size_t bytes_ = 0;
};

}  // namespace zvsdl
