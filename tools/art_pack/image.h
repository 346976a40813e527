// Plain RGBA images the art tool passes between rasterizer, packer and writer.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace art {

struct Icon;

struct Image {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;  // straight (not premultiplied) alpha, rows top to bottom

    const uint8_t* At(int x, int y) const { return &rgba[(static_cast<size_t>(y) * width + x) * 4]; }
    uint8_t* At(int x, int y) { return &rgba[(static_cast<size_t>(y) * width + x) * 4]; }
};

// Fills ${token} in an SVG text from the paints; a token without a paint is an error (throws).
// ${icon:token} is the icon's body painted with that token's paint (an error without an icon).
std::string Recolour(const std::string& svg, const std::vector<std::pair<std::string, std::string>>& paints,
                     const Icon* icon = nullptr);

// Renders the SVG's whole document into a w x h image (throws std::runtime_error on a bad SVG).
Image Rasterize(const std::string& svgText, int w, int h);

// A grey copy with the same alpha, for the greyed look of locked buttons.
Image Greyed(const Image& in);

// Writes a PNG through a temporary file, so a failed run leaves no half-written picture.
void WritePng(const Image& img, const std::string& path);

// Reads a PNG as the game decodes it (libpng, straight RGBA): the written picture's own pixels,
// after the round trip through premultiplied colour. Throws std::runtime_error when it cannot.
Image ReadPng(const std::string& path);

}  // namespace art
