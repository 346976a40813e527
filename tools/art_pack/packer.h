// Skyline packing of named sprites into the smallest page they fit: width and height each at most
// the atlas's maximum, neither of them rounded up to a power of two.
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
    int width = 0, height = 0;   // the page: exactly what the placed sprites reach
    std::vector<Placed> placed;  // in the input's order (the atlas keeps its authored order)
};

constexpr int kPadding = 2;  // keeps filtering from bleeding a neighbour into a sprite's edge

// Throws std::runtime_error on a duplicate name, an empty sprite, or sprites that cannot fit a
// maxSide x maxSide page.
PackResult Pack(const std::vector<SpriteIn>& sprites, int maxSide);

}  // namespace art
