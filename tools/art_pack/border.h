// Borders of nine-sliced sprites: read from the manifest, written into the atlas's description.
#pragma once

#include <nlohmann/json.hpp>
#include <string>

#include "image.h"

namespace art {

// Insets, pixels, of the corners a sprite keeps at their size when the game draws it larger or
// smaller (its edges and middle stretch between them).
struct Border {
    int left = 0, top = 0, right = 0, bottom = 0;
    bool Any() const { return left > 0 || top > 0 || right > 0 || bottom > 0; }
};

// The border of one of an entry's sprites, w x h pixels: its variant's "@border" ("left top
// right bottom", one number for all four, or "none") over the entry's "border" (four numbers in
// that order, or one). None without either. Throws std::runtime_error on a border that is not
// that, or that leaves the sprite no middle to stretch.
Border BorderOf(const nlohmann::json& entry, const nlohmann::json& variant, int w, int h);

// The sprite with its middle cut to at most `keep` texels each way, its corners and edges whole:
// drawn stretched, a middle that is one column repeated across and one row repeated down looks the
// same at any width, so the atlas need not hold more of it. Throws std::runtime_error, naming the
// first texel that breaks that, for a picture its border does not fit (a corner, a band or a
// gradient reaching into the part that stretches).
Image Compact(const Image& img, const Border& border, int keep = 4);

// One sprite's lines of an atlas description: "sprite <name> <x> <y> <w> <h>", then
// "border <left> <top> <right> <bottom>" for a sprite with a border, followed by the size it was
// made at, "<width> <height>", when that is larger than its pixels (its middle cut).
std::string SpriteLines(const std::string& name, int x, int y, int w, int h, const Border& border,
                        int madeW = 0, int madeH = 0);

}  // namespace art
