// Checks on pictures the build's art step made, where a picture's look follows from how the game
// draws it: stretched fills and the road's tiles.
#include <cairo.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

const std::string kResources = ZV_BUILT_RESOURCES;

struct Png {
    int width = 0, height = 0;
    std::vector<uint32_t> argb;  // premultiplied, as cairo reads it
    uint32_t At(int x, int y) const { return argb[static_cast<size_t>(y) * width + x]; }
};

// Reads a PNG, or the rectangle (x, y, w, h) of it.
Png Read(const std::string& path, int x = 0, int y = 0, int w = -1, int h = -1) {
    Png out;
    cairo_surface_t* s = cairo_image_surface_create_from_png(path.c_str());
    if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(s);
        ADD_FAILURE() << "cannot read " << path;
        return out;
    }
    out.width = w < 0 ? cairo_image_surface_get_width(s) : w;
    out.height = h < 0 ? cairo_image_surface_get_height(s) : h;
    const unsigned char* data = cairo_image_surface_get_data(s);
    const int stride = cairo_image_surface_get_stride(s);
    for (int r = 0; r < out.height; ++r)
        for (int c = 0; c < out.width; ++c)
            out.argb.push_back(
                reinterpret_cast<const uint32_t*>(data + static_cast<size_t>(r + y) * stride)[c + x]);
    cairo_surface_destroy(s);
    return out;
}

// A sprite of an atlas, found through the atlas's description.
Png ReadSprite(const std::string& atlas, const std::string& name) {
    std::ifstream in(kResources + "/Atlases/" + atlas + ".atlas");
    std::string line, page;
    while (std::getline(in, line)) {
        std::istringstream words(line);
        std::string kind, what;
        words >> kind >> what;
        if (kind == "texture") page = what;
        if (kind == "sprite" && what == name) {
            int x, y, w, h;
            words >> x >> y >> w >> h;
            return Read(kResources + "/" + page + ".png", x, y, w, h);
        }
    }
    ADD_FAILURE() << "no sprite " << name << " in atlas " << atlas;
    return {};
}

// The pictures the game stretches to any size (the boss warning's tint over the whole screen,
// shades, bars, plates) are one opaque colour to their edges: a corner or a soft edge of their
// own would show stretched, as steps.
TEST(BuiltArt, StretchedFillsAreFlatToTheirEdges) {
    struct Case {
        const char* label;
        Png png;
    } cases[] = {
        {"resources/square.png", Read(kResources + "/resources/square.png")},
        {"FX:softSquare", ReadSprite("FX", "softSquare")},
        {"UI:softSquare", ReadSprite("UI", "softSquare")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        ASSERT_GT(c.png.width, 0);
        int off = 0;
        for (uint32_t p : c.png.argb) off += p != 0xffffffffu;
        EXPECT_EQ(off, 0) << "pixels not opaque white";
    }
}

// The road shows a background's tiles one after another in any order, so each tile's top and
// bottom rows are the same in every tile of the background: scenery that crossed a tile's edge
// would be cut off there.
TEST(BuiltArt, RoadTilesOfABackgroundMeetWithoutASeam) {
    const struct {
        const char* folder;
        int tiles;
    } backgrounds[] = {{"freewayV1", 2}, {"freewayV2", 3}, {"snowV2", 2},
                       {"sandV1", 3},    {"iceV1", 2},     {"dirtV2", 3}};
    for (const auto& b : backgrounds) {
        SCOPED_TRACE(b.folder);
        const std::string base = kResources + "/resources/Background/" + b.folder + "/Road_0";
        const Png first = Read(base + "1.png");
        ASSERT_GT(first.height, 0);
        for (int t = 2; t <= b.tiles; ++t) {
            const Png other = Read(base + std::to_string(t) + ".png");
            ASSERT_EQ(other.width, first.width);
            ASSERT_EQ(other.height, first.height);
            int differ = 0;
            for (const int row : {0, first.height - 1})
                for (int x = 0; x < first.width; ++x) differ += first.At(x, row) != other.At(x, row);
            EXPECT_EQ(differ, 0) << "tile " << t << " differs from tile 1 at its top or bottom row";
        }
    }
}

}  // namespace
