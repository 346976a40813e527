/*
 * Checks the sprite packer against rules that hold for every valid layout instead of against fixed
 * positions, so the packing method may change freely. Each SizeSet goes through the one
 * parameterized test, which looks at order, sizes, bounds, spacing and wasted area. A separate
 * test feeds Pack sets that it must refuse.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <stdexcept>

#include "packer.h"

namespace {

struct SizeSet {
    const char* label;
    std::vector<art::SpriteIn> sprites;
    int maxSide;
    double slack;  // page area at most this many times the sprites' own
    // GoogleTest finds this by argument lookup and prints the label for a parameter instead of its
    // raw bytes.
    friend void PrintTo(const SizeSet& s, std::ostream* os) { *os << s.label; }
};

// Varies the sizes in a fixed pattern, so runs repeat exactly: widths grow by 0 to 12 and heights
// by 0 to 10. For i = 3 and a base of 64 x 64 the sprite is 72 x 68.
std::vector<art::SpriteIn> Many(int n, int w, int h) {
    std::vector<art::SpriteIn> v;
    for (int i = 0; i < n; ++i) v.push_back({"s" + std::to_string(i), w + (i * 7) % 13, h + (i * 5) % 11});
    return v;
}

class PackerLayout : public ::testing::TestWithParam<SizeSet> {};

TEST_P(PackerLayout, EverySpriteInsideNoOverlapNamesKept) {
    const auto& set = GetParam();
    art::PackResult r = art::Pack(set.sprites, set.maxSide);
    // Must stop the test on a mismatch, because the loop below uses one index for both lists.
    ASSERT_EQ(r.placed.size(), set.sprites.size());
    ASSERT_LE(r.width, set.maxSide);
    ASSERT_LE(r.height, set.maxSide);
    long area = 0, reach = 0;
    std::set<std::string> names;
    for (size_t i = 0; i < r.placed.size(); ++i) {
        const auto& p = r.placed[i];
        EXPECT_EQ(p.name, set.sprites[i].name) << "the atlas keeps its authored order";
        EXPECT_EQ(p.w, set.sprites[i].w);
        EXPECT_EQ(p.h, set.sprites[i].h);
        EXPECT_GE(p.x, 0);
        EXPECT_GE(p.y, 0);
        EXPECT_LE(p.x + p.w, r.width) << p.name;
        EXPECT_LE(p.y + p.h, r.height) << p.name;
        area += static_cast<long>(p.w) * p.h;
        reach = std::max<long>(reach, p.x + p.w);
        EXPECT_TRUE(names.insert(p.name).second);
        // Comparing with the earlier sprites only still covers each pair once.
        for (size_t j = 0; j < i; ++j) {
            const auto& q = r.placed[j];
            // Two sprites are apart when a gap of at least kPadding separates them on one axis;
            // they may overlap on the other. A 20-wide sprite at x = 0 needs its right neighbour
            // at 20 + kPadding or beyond.
            bool apart = p.x + p.w + art::kPadding <= q.x || q.x + q.w + art::kPadding <= p.x ||
                         p.y + p.h + art::kPadding <= q.y || q.y + q.h + art::kPadding <= p.y;
            EXPECT_TRUE(apart) << p.name << " touches " << q.name;
        }
    }
    EXPECT_EQ(reach, r.width) << "the page ends where its sprites do";
    // the page is what the sprites need, not the next power of two square
    EXPECT_LE(static_cast<double>(r.width) * r.height, area * set.slack) << r.width << " x " << r.height;
}

// With one sprite and a slack of 1.0 the page must match it exactly: 300 x 17 may take 5100 pixels
// and no more, so neither an outer margin nor rounding up is allowed.
INSTANTIATE_TEST_SUITE_P(
    SizeSets, PackerLayout,
    ::testing::Values(SizeSet{"equal_squares", Many(40, 64, 64), 1024, 1.35},
                      SizeSet{"mixed_tall_and_wide",
                              {{"tall", 20, 300}, {"wide", 300, 20}, {"big", 200, 180}, {"dot", 4, 4}, {"mid", 90, 60}},
                              1024, 2.0},
                      SizeSet{"one_exactly_max", {{"full", 256, 256}}, 256, 1.0},
                      SizeSet{"one_odd_size", {{"odd", 300, 17}}, 4096, 1.0},
                      SizeSet{"two_hundred_small", Many(200, 10, 8), 512, 1.6}));

TEST(Packer, RefusesBadSets) {
    EXPECT_THROW(art::Pack({{"a", 8, 8}, {"a", 4, 4}}, 64), std::runtime_error);  // duplicate name
    EXPECT_THROW(art::Pack({{"huge", 65, 8}}, 64), std::runtime_error);           // larger than the texture
    EXPECT_THROW(art::Pack({{"none", 0, 8}}, 64), std::runtime_error);            // no size
    // Each sprite would fit alone, but fifty of at least 30 x 30 need 45000 pixels and the page
    // has 4096.
    EXPECT_THROW(art::Pack(Many(50, 30, 30), 64), std::runtime_error);            // too many to fit
}

}  // namespace
