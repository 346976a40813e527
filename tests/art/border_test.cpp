// The borders of nine-sliced sprites, from the manifest to the atlas's description.
#include "border.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <nlohmann/json.hpp>
#include <stdexcept>

namespace {

using nlohmann::json;

TEST(SpriteBorder, AVariantsBorderOverridesItsEntrys) {
    struct Case {
        const char* label;
        json entry, variant;
        art::Border want;
    };
    const Case cases[] = {
        {"none", json::object(), json::object(), {}},
        {"four numbers", {{"border", {4, 6, 8, 10}}}, json::object(), {4, 6, 8, 10}},
        {"one for all", {{"border", 12}}, json::object(), {12, 12, 12, 12}},
        {"the variant's own", {{"border", 12}}, {{"@border", "2 3 4 5"}}, {2, 3, 4, 5}},
        {"the variant's one number", json::object(), {{"@border", "7"}}, {7, 7, 7, 7}},
        {"a variant drawn whole", {{"border", 12}}, {{"@border", "none"}}, {}},
        {"only one way", {{"border", {20, 0, 20, 0}}}, json::object(), {20, 0, 20, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const art::Border b = art::BorderOf(c.entry, c.variant, 64, 48);
        EXPECT_EQ(b.left, c.want.left);
        EXPECT_EQ(b.top, c.want.top);
        EXPECT_EQ(b.right, c.want.right);
        EXPECT_EQ(b.bottom, c.want.bottom);
    }
}

TEST(SpriteBorder, ABadBorderStopsTheArtStep) {
    const struct {
        const char* label;
        json entry, variant;
    } cases[] = {
        {"three numbers", {{"border", {1, 2, 3}}}, json::object()},
        {"not a number", {{"border", {1, 2, "x", 4}}}, json::object()},
        {"a word", json::object(), {{"@border", "4 4 four 4"}}},
        {"not a text", json::object(), {{"@border", 4}}},
        {"below zero", {{"border", {-1, 2, 3, 4}}}, json::object()},
        {"no middle across", {{"border", {32, 0, 32, 0}}}, json::object()},
        {"no middle down", json::object(), {{"@border", "0 30 0 18"}}},
    };
    for (const auto& c : cases)
        EXPECT_THROW(art::BorderOf(c.entry, c.variant, 64, 48), std::runtime_error) << c.label;
}

// A 12 x 10 picture made to be nine-sliced with a border of 3 (left), 2 (top), 4 (right) and 1
// (bottom): its corners each texel its own, its edges one colour along them, its middle flat.
art::Image Sliceable() {
    art::Image img;
    img.width = 12, img.height = 10;
    img.rgba.resize(12 * 10 * 4);
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 12; ++x) {
            const bool side = x < 3 || x >= 8, band = y < 2 || y >= 9;
            uint8_t* p = img.At(x, y);
            p[0] = side ? uint8_t(20 * x) : 200;
            p[1] = band ? uint8_t(20 * y) : 100;
            p[2] = side && band ? 255 : 0;
            p[3] = 255;
        }
    return img;
}

TEST(SpriteBorder, ACompactSpriteKeepsItsCornersAndEdgesAndAFewTexelsOfItsMiddle) {
    const art::Image img = Sliceable();
    const art::Image c = art::Compact(img, {3, 2, 4, 1}, 2);
    ASSERT_EQ(c.width, 3 + 2 + 4);
    ASSERT_EQ(c.height, 2 + 2 + 1);
    // each texel of the compact picture is the one of the whole picture it stands for
    for (int y = 0; y < c.height; ++y)
        for (int x = 0; x < c.width; ++x) {
            const int sx = x < 5 ? x : x + 3, sy = y < 4 ? y : y + 5;
            EXPECT_TRUE(std::equal(c.At(x, y), c.At(x, y) + 4, img.At(sx, sy))) << x << "," << y;
        }
    // a middle already as small as that stays whole
    const art::Image whole = art::Compact(img, {3, 2, 4, 1}, 8);
    EXPECT_EQ(whole.width, 12);
    EXPECT_EQ(whole.height, 10);
    EXPECT_EQ(whole.rgba, img.rgba);
}

// A picture whose border does not hold what is not flat: a mark in its middle, a top edge that
// changes along it, a side that changes down it, and one sliced only across that is not the same
// all the way down.
TEST(SpriteBorder, APictureThatWouldStretchUnevenlyIsRefused) {
    const struct {
        const char* label;
        int x, y;
        art::Border border;
    } cases[] = {
        {"a mark in the middle", 5, 5, {3, 2, 4, 1}},
        {"the top edge along it", 6, 0, {3, 2, 4, 1}},
        {"the right side down it", 10, 4, {3, 2, 4, 1}},
        {"sliced across only", 1, 0, {3, 0, 4, 0}},
    };
    for (const auto& c : cases) {
        art::Image img = Sliceable();
        if (c.border.top == 0) {
            // flat down every column but for the one texel
            for (int y = 0; y < img.height; ++y)
                for (int x = 0; x < img.width; ++x) std::copy_n(img.At(x, 5), 4, img.At(x, y));
        }
        img.At(c.x, c.y)[0] ^= 0x40;
        EXPECT_THROW(art::Compact(img, c.border), std::runtime_error) << c.label;
    }
    EXPECT_NO_THROW(art::Compact(Sliceable(), {3, 2, 4, 1}));
}

// The lines the game's atlas reader takes: the border after its sprite, none for a sprite without.
TEST(SpriteBorder, TheDescriptionCarriesTheBorderUnderItsSprite) {
    EXPECT_EQ(art::SpriteLines("PopupWindow", 10, 20, 256, 160, {24, 40, 24, 30}),
              "sprite PopupWindow 10 20 256 160\nborder 24 40 24 30\n");
    EXPECT_EQ(art::SpriteLines("01_Free Case", 0, 0, 240, 200, {}), "sprite 01_Free Case 0 0 240 200\n");
    // its middle cut: the size it was made at after the insets
    EXPECT_EQ(art::SpriteLines("TopBar", 0, 0, 122, 32, {59, 21, 59, 7}, 640, 100),
              "sprite TopBar 0 0 122 32\nborder 59 21 59 7 640 100\n");
}

}  // namespace
