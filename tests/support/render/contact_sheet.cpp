/*
 * Loads every picture first, because the tallest one at cell width sets the height of all cells,
 * then draws into one RGBA buffer and saves it. Shrink and Caption both write straight into that
 * buffer at their cell's offset. A picture that cannot be loaded leaves its cell blank above its
 * caption, and without a font the sheet goes out uncaptioned.
 */
#include "support/render/contact_sheet.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cstdint>
#include <memory>

#include "app/sdl/png_loader.h"
#include "engine/resources.h"

namespace zvtest {

namespace {
constexpr int kCaption = 18;  // pixels under each picture for its name
constexpr int kGap = 6;

// The picture averaged down to w x h.
void Shrink(const engine::Texture& t, int w, int h, std::vector<uint8_t>& out, int outStride, int ox, int oy) {
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // The source columns averaged into output column x: 400 shrunk to 160 gives column 1
            // the sources 2 to 4. The max keeps one column when the source is narrower than the
            // cell, so n cannot be zero.
            const int sx0 = x * t.width / w, sx1 = std::max(sx0 + 1, (x + 1) * t.width / w);
            const int sy0 = y * t.height / h, sy1 = std::max(sy0 + 1, (y + 1) * t.height / h);
            uint32_t sum[4] = {0, 0, 0, 0}, n = 0;
            for (int sy = sy0; sy < sy1; ++sy)
                for (int sx = sx0; sx < sx1; ++sx, ++n)
                    for (int c = 0; c < 4; ++c) sum[c] += t.rgba[(static_cast<size_t>(sy) * t.width + sx) * 4 + c];
            uint8_t* d = &out[(static_cast<size_t>(oy + y) * outStride + ox + x) * 4];
            for (int c = 0; c < 3; ++c) d[c] = static_cast<uint8_t>(sum[c] / n);
            d[3] = 255;
        }
}

void Caption(TTF_Font* font, const std::string& text, std::vector<uint8_t>& out, int outW, int outH, int ox,
             int oy, int maxW) {
    if (!font) return;
    SDL_Surface* raw = TTF_RenderUTF8_Blended(font, text.c_str(), SDL_Color{230, 230, 230, 255});
    if (!raw) return;
    // This format puts the bytes in R, G, B, A order in memory on any machine, which the blend
    // below relies on.
    SDL_Surface* s = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(raw);
    if (!s) return;
    SDL_LockSurface(s);
    const auto* px = static_cast<const uint8_t*>(s->pixels);
    for (int y = 0; y < s->h && oy + y < outH; ++y)
        for (int x = 0; x < std::min(s->w, maxW) && ox + x < outW; ++x) {
            // Rows lie pitch bytes apart, which may be more than the width times 4.
            const uint8_t* p = px + y * s->pitch + x * 4;
            uint8_t* d = &out[(static_cast<size_t>(oy + y) * outW + ox + x) * 4];
            const int a = p[3];
            // Alpha 128 of text value 230 over ground 40 gives 135.
            for (int c = 0; c < 3; ++c) d[c] = static_cast<uint8_t>((p[c] * a + d[c] * (255 - a)) / 255);
        }
    SDL_UnlockSurface(s);
    SDL_FreeSurface(s);
}
}  // namespace

bool WriteContactSheet(const std::vector<SheetEntry>& entries, const std::string& file, int columns, int cellWidth) {
    std::vector<std::shared_ptr<engine::Texture>> pictures;
    int cellH = 0;
    for (const SheetEntry& e : entries) {
        pictures.push_back(zvsdl::LoadTextureFile(e.file));
        if (const auto& t = pictures.back(); t && t->width > 0)
            cellH = std::max(cellH, t->height * cellWidth / t->width);
    }
    // An empty list ends here too.
    if (cellH == 0) return false;
    const int n = static_cast<int>(entries.size());
    // Rounds up, so 9 entries in 8 columns take 2 rows; columns must be at least 1.
    const int rows = (n + columns - 1) / columns;
    const int w = columns * (cellWidth + kGap) + kGap, h = rows * (cellH + kCaption + kGap) + kGap;
    std::vector<uint8_t> sheet(static_cast<size_t>(w) * h * 4, 0);
    for (size_t i = 0; i < sheet.size(); i += 4) sheet[i] = sheet[i + 1] = sheet[i + 2] = 40, sheet[i + 3] = 255;
    const bool ttf = TTF_WasInit() || TTF_Init() == 0;
    TTF_Font* font = ttf ? TTF_OpenFont(ZV_FONT_FILE, 12) : nullptr;
    for (int i = 0; i < n; ++i) {
        const int ox = kGap + (i % columns) * (cellWidth + kGap), oy = kGap + (i / columns) * (cellH + kCaption + kGap);
        // The height repeats the formula behind cellH, so the picture cannot run into its caption.
        if (const auto& t = pictures[i]; t && t->width > 0 && (!t->rgba.empty() || engine::Resources::LoadPixels(*t)))
            Shrink(*t, cellWidth, t->height * cellWidth / t->width, sheet, w, ox, oy);
        Caption(font, entries[i].name, sheet, w, h, ox, oy + cellH + 2, cellWidth);
    }
    if (font) TTF_CloseFont(font);
    return zvsdl::SavePng(file, w, h, sheet);
}

}  // namespace zvtest
