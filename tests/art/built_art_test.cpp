// Checks on pictures the build's art step made, where a picture's look follows from how the game
// draws it: stretched fills, the road's tiles and the boss's emblem.
#include <cairo.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <deque>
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

// The boss warning's skull and crossbones reads as a skull: its bone-white face holds eyes, dark
// spots the bone closes in all round (a plain white head, the shape of a token, holds none).
TEST(BuiltArt, TheBossEmblemsSkullHasEyesInItsFace) {
    const Png png = Read(kResources + "/resources/UI/Boss/Boss_Skull_Crossbones.png");
    ASSERT_GT(png.width, 0);
    const int w = png.width, h = png.height;
    auto bone = [&png](int x, int y) {
        const uint32_t p = png.At(x, y);
        return (p >> 24) >= 250 && ((p >> 16) & 0xff) > 200 && ((p >> 8) & 0xff) > 200 && (p & 0xff) > 200;
    };
    // every pixel that is not bone, grouped into the regions the bone parts; the ones that reach
    // the picture's edge lie around the skull
    std::vector<int> region(static_cast<size_t>(w) * h, -1);
    std::vector<bool> closedIn;
    std::vector<int> size;
    for (int y0 = 0; y0 < h; ++y0)
        for (int x0 = 0; x0 < w; ++x0) {
            if (bone(x0, y0) || region[static_cast<size_t>(y0) * w + x0] >= 0) continue;
            const int id = static_cast<int>(size.size());
            size.push_back(0);
            closedIn.push_back(true);
            std::deque<std::pair<int, int>> open{{x0, y0}};
            region[static_cast<size_t>(y0) * w + x0] = id;
            while (!open.empty()) {
                const auto [x, y] = open.front();
                open.pop_front();
                ++size[id];
                if (x == 0 || y == 0 || x == w - 1 || y == h - 1) closedIn[id] = false;
                for (const auto& [dx, dy] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}}) {
                    const int nx = x + dx, ny = y + dy;
                    if (nx < 0 || ny < 0 || nx >= w || ny >= h || bone(nx, ny)) continue;
                    int& r = region[static_cast<size_t>(ny) * w + nx];
                    if (r >= 0) continue;
                    r = id;
                    open.emplace_back(nx, ny);
                }
            }
        }
    int eyes = 0;  // spots large enough to see, not a speck of the outline's smoothing
    for (size_t i = 0; i < size.size(); ++i) eyes += closedIn[i] && size[i] >= w * h / 500;
    EXPECT_GE(eyes, 2) << "the skull's face is blank";
}

}  // namespace
