/*
 * Checks the path from SVG text to pixels: Recolour fills the ${name} tokens, Rasterize draws the
 * result at a given size, and Greyed works on the image drawn. Pixels are read at points whose
 * coverage is known from the source shapes, and bad input at either of the first two steps must
 * throw.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "image.h"

namespace {

// 8 x 4 source: left half painted, right half empty.
const char* kHalf =
    R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 8 4"><rect width="4" height="4" fill="${body}"/></svg>)";

TEST(Raster, RecolouredSourceRendersAtTheAskedSize) {
    art::Image img = art::Rasterize(art::Recolour(kHalf, {{"body", "#ff0000"}}), 16, 8);
    ASSERT_EQ(img.width, 16);
    ASSERT_EQ(img.height, 8);
    // At twice the source size the painted half covers columns 0 to 7, so x = 2 lies inside it and
    // x = 12 in the empty half.
    const uint8_t* in = img.At(2, 4);
    EXPECT_EQ(in[0], 255);
    EXPECT_EQ(in[1], 0);
    EXPECT_EQ(in[2], 0);
    EXPECT_EQ(in[3], 255);
    EXPECT_EQ(img.At(12, 4)[3], 0);
}

TEST(Raster, HalfCoveredEdgeIsStraightAlpha) {
    // a rectangle ending mid-pixel leaves a half-covered column whose colour must stay pure red
    const char* svg = R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 4 4"><rect width="2.5" height="4" fill="#ff0000"/></svg>)";
    art::Image img = art::Rasterize(svg, 4, 4);
    const uint8_t* edge = img.At(2, 1);
    // Column 2 spans 2 to 3 and the rectangle ends at 2.5, so alpha is near 128. Premultiplied red
    // would be near 128 too; at least 250 shows that the colour was divided back by alpha.
    EXPECT_GT(edge[3], 90);
    EXPECT_LT(edge[3], 170);
    EXPECT_GE(edge[0], 250);
}

TEST(Raster, LaterPaintOverridesEarlier) {
    std::string s = art::Recolour("a${x}b", {{"x", "1"}, {"x", "2"}});
    EXPECT_EQ(s, "a2b");
}

TEST(Raster, BadInputIsAnError) {
    EXPECT_THROW(art::Recolour(kHalf, {{"trim", "#fff"}}), std::runtime_error);  // ${body} unpainted
    // The token is never closed, which is an error even though its paint is listed.
    EXPECT_THROW(art::Recolour("<svg ${body", {{"body", "#fff"}}), std::runtime_error);
    EXPECT_THROW(art::Rasterize("not an svg", 8, 8), std::runtime_error);
    EXPECT_THROW(art::Rasterize(art::Recolour(kHalf, {{"body", "#fff"}}), 0, 8), std::runtime_error);
}

TEST(Raster, GreyedKeepsAlphaWithEqualChannels) {
    art::Image img = art::Rasterize(art::Recolour(kHalf, {{"body", "#20c040"}}), 8, 4);
    art::Image g = art::Greyed(img);
    // One column from the painted half and one from the empty half, so both opaque and transparent
    // alpha are compared.
    for (int x : {1, 6}) {
        const uint8_t* p = g.At(x, 2);
        EXPECT_EQ(p[3], img.At(x, 2)[3]);
        EXPECT_EQ(p[0], p[1]);
        EXPECT_EQ(p[1], p[2]);
    }
}

}  // namespace
