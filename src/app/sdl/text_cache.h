// Rasterised label texts: each text is drawn by SDL2_ttf once per pixel size and then reused;
// texts unused for a while are dropped. Numbers (digits and their signs) are put together from
// glyphs kept per size instead, so a counter that ticks every frame rasterises nothing new.
// One font is opened and set to each size as needed (each open font keeps its own copy of the
// font's shaping tables). A scene's labels are warmed when it loads (Warm): a number's glyphs are
// made at every size they use and their texts drawn, so a text first shown mid-run costs its
// frame nothing.
#pragma once

#include <array>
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
    // The width of the first `bytes` of a text drawn by Get (its whole code points), as that start
    // drawn alone would be: measured once per text, for a text typed out over many frames.
    int PrefixWidth(std::string_view text, int pixelSize, size_t bytes);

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
    static constexpr size_t kMaxComposed = 32;     // the longest number put together from glyphs

    // Made ready ahead of its first draw: every number glyph at the size, and the text (empty for
    // none) kept until Unpin, however long it goes unseen (a hidden panel's).
    void Warm(std::string_view text, int pixelSize);
    void Unpin();  // warmed texts age again (the next scene's are warmed next)
    // Warm, and the widths of the text and its starts too: its first frame measures nothing, typed
    // out or fitted to its label.
    void WarmTyped(std::string_view text, int pixelSize);

    // Ages the entries; drops the ones unused for kKeepFrames frames, or for kBusyKeepFrames while
    // they hold more than kMaxBytes (a counter that changes every frame leaves a text a frame).
    void EndFrame();
    int rasterCount() const { return rasterCount_; }  // texts rasterised so far
    size_t size() const { return texts_.size(); }
    size_t bytes() const { return bytes_; }  // pixels held, 4 bytes a texel
    size_t pinnedBytes() const { return pinnedBytes_; }  // of them, the warmed texts'
    bool ok() const { return fontOk_; }
    int fontSize() const { return fontSize_; }  // the size SDL_ttf was last set to

    static constexpr int64_t kKeepFrames = 300;
    static constexpr int64_t kBusyKeepFrames = 30;
    static constexpr size_t kMaxBytes = 2u << 20;

  private:
    TTF_Font* Font(int pixelSize);  // the font set to the size; none without it
    struct Entry {
        Text text;
        int64_t lastUsed = 0;
        bool pinned = false;  // warmed: kept until Unpin
        std::vector<int> prefixWidths;  // by bytes shown, once asked for
    };
    SDL_Renderer* renderer_;
    std::string fontFile_;
    bool fontOk_ = true;
    TTF_Font* font_ = nullptr;
    int fontSize_ = 0;  // the size font_ is set to
    static constexpr int kMinSize = 4, kMaxSize = 256;
    static int Clamp(int pixelSize);
    // Per size, read once: a frame that draws a number asks SDL_ttf nothing.
    static constexpr int kSigns = 20;  // the characters numbers are written with
    struct SizeInfo {
        bool made = false;  // the size's number glyphs and kerning are made
        int lineSkip = 0;
        int8_t kerning[kSigns][kSigns] = {};  // by the sign before and the sign
    };
    std::array<SizeInfo, kMaxSize + 1> sizes_{};
    int LineSkipOf(TTF_Font* f, int pixelSize);
    void MakeNumbers(TTF_Font* f, int pixelSize);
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
    const GlyphEntry* MakeGlyph(TTF_Font* f, int pixelSize, char c);
    std::map<std::pair<int, int>, GlyphEntry> glyphs_;  // by size and code
    std::vector<Glyph> scratch_;  // Width's layout
    std::string cString_;  // the text handed to SDL_ttf, which wants it terminated
    int64_t frame_ = 0;
    int rasterCount_ = 0;
    size_t bytes_ = 0;
    size_t pinnedBytes_ = 0;
};

}  // namespace zvsdl
