// Shelf packing of named sprites into one square power-of-two texture.
#pragma once

#include <string>
#include <vector>

namespace art {

struct SpriteIn {
    std::string name;
    int w = 0, h = 0;
};

struct Placed {
    std::string name;
    int x = 0, y = 0, w = 0, h = 0;
};

struct PackResult {
    int side = 0;                // texture width = height
    std::vector<Placed> placed;  // in the input's order (the atlas keeps its authored order)
};

constexpr int kPadding = 2;  // keeps filtering from bleeding a neighbour into a sprite's edge

// Throws std::runtime_error on a duplicate name, an empty sprite, or a sprite that cannot fit maxSide.
PackResult Pack(const std::vector<SpriteIn>& sprites, int maxSide);

}  // namespace art
