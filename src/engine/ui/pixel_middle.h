// The mean colour of a rectangle's opaque middle, over plain RGBA pixels: the game picks a label's
// ink by it, and the art step writes it beside each sprite, so both count it alike.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>

namespace engine {

// r, g, b in [0, 1] of the pixels with alpha from 128 in the middle half across and the middle
// two fifths down of the rectangle (x, y from the picture's upper-left; parts outside it count
// nothing); none without pixels or opaque ones there.
inline std::optional<std::array<float, 3>> MiddleOfPixels(const uint8_t* rgba, int width, int height, int x, int y,
                                                          int w, int h) {
    if (!rgba || width <= 0 || height <= 0 || w <= 0 || h <= 0) return std::nullopt;
    double sum[3] = {0, 0, 0};
    int n = 0;
    const int x0 = x + w / 4, x1 = std::max(x0 + 1, x + w * 3 / 4);
    const int y0 = y + h * 3 / 10, y1 = std::max(y0 + 1, y + h * 7 / 10);
    for (int py = y0; py < y1; ++py)
        for (int px = x0; px < x1; ++px) {
            if (px < 0 || py < 0 || px >= width || py >= height) continue;
            const uint8_t* p = &rgba[(static_cast<size_t>(py) * width + px) * 4];
            if (p[3] < 128) continue;
            for (int c = 0; c < 3; ++c) sum[c] += p[c];
            ++n;
        }
    if (n == 0) return std::nullopt;
    return std::array<float, 3>{float(sum[0] / n / 255), float(sum[1] / n / 255), float(sum[2] / n / 255)};
}

}  // namespace engine
