/*
 * Checks icon lookup in a JSON icon set, recolouring of the icon found, and loading of sets from
 * disk. The lookup tests share the constant kSet: FindIcon turns a name into a body and a viewBox,
 * and Draw recolours and rasterizes these so that flips are judged by pixels rather than by the
 * SVG text. Sizes, paints and errors are checked on strings and exceptions alone. The last test
 * writes kSet to a temporary package tree and reads it back through IconSets.
 */
#include "icons.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>

#include "image.h"

namespace {

using nlohmann::json;

// A 24-unit set: "half" paints the left half of its grid, "top" the top half, "corner" the top
// left quarter; "wide" is twice as wide as high.
const json kSet = json::parse(R"({
  "prefix": "t", "width": 24, "height": 24,
  "icons": {
    "half": {"body": "<path fill=\"currentColor\" d=\"M0 0h12v24H0z\"/>"},
    "top": {"body": "<path fill=\"currentColor\" d=\"M0 0h24v12H0z\"/>"},
    "corner": {"body": "<path fill=\"currentColor\" d=\"M0 0h12v12H0z\"/>"},
    "wide": {"body": "<path fill=\"currentColor\" d=\"M0 0h24v24H0z\"/>", "width": 48},
    "own": {"body": "<path fill=\"#ff0000\" d=\"M0 0h24v24H0z\"/>"},
    "hollow": {"body": "<path fill=\"none\" stroke=\"currentColor\" d=\"M2 2h20v20H2z\"/>"}
  },
  "aliases": {
    "mirrored": {"parent": "half", "hFlip": true},
    "mirrored-twice": {"parent": "mirrored", "hFlip": true},
    "upside": {"parent": "top", "vFlip": true},
    "both": {"parent": "corner", "hFlip": true, "vFlip": true},
    "turned": {"parent": "wide", "rotate": 1},
    "loop-a": {"parent": "loop-b"}, "loop-b": {"parent": "loop-a"}
  }
})");

// The icon drawn 24 x 24 in red, as the art step places one.
art::Image Draw(const art::Icon& icon) {
    // The icon's own viewBox goes on the outer element, so the body is scaled from its grid to the
    // 24 x 24 pixels. Recoloured turns currentColor into the red that Red looks for.
    const std::string svg = "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"" + icon.viewBox + "\">" +
                            art::Recoloured(icon, "#ff0000") + "</svg>";
    return art::Rasterize(svg, 24, 24);
}

// The fourth channel is alpha, so an empty pixel fails whatever its colour. The margins of a few
// levels allow for rounding in the rasterizer.
bool Red(const art::Image& img, int x, int y) {
    const uint8_t* p = img.At(x, y);
    return p[3] > 250 && p[0] > 250 && p[1] < 5;
}

// Flips add up along a chain of aliases: "mirrored-twice" flips "mirrored", which flips "half", so
// the two cancel and the left half is red again.
TEST(Icons, AliasesFlipTheirParent) {
    struct Case {
        const char* name;
        bool topLeft, topRight, bottomLeft, bottomRight;  // red at the quarters' centres
    } cases[] = {
        {"half", true, false, true, false},           {"mirrored", false, true, false, true},
        {"mirrored-twice", true, false, true, false}, {"upside", false, false, true, true},
        {"corner", true, false, false, false},        {"both", false, false, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const art::Image img = Draw(art::FindIcon(kSet, c.name));
        // On a 24-pixel drawing the quarters meet at 12, so 6 and 18 are their centres, well away
        // from smoothed edges. "corner" covers 0 to 12 on both axes; flipped both ways it covers
        // 12 to 24, and only (18, 18) is red.
        EXPECT_EQ(Red(img, 6, 6), c.topLeft);
        EXPECT_EQ(Red(img, 18, 6), c.topRight);
        EXPECT_EQ(Red(img, 6, 18), c.bottomLeft);
        EXPECT_EQ(Red(img, 18, 18), c.bottomRight);
    }
}

// "wide" gives its own width of 48 and takes the height of 24 from the set. "turned" rotates it by
// one quarter turn, so 48 x 24 becomes 24 x 48.
TEST(Icons, SizesComeFromTheIconOrTheSetAndATurnSwapsThem) {
    EXPECT_EQ(art::FindIcon(kSet, "half").viewBox, "0 0 24 24");
    EXPECT_EQ(art::FindIcon(kSet, "wide").viewBox, "0 0 48 24");
    const art::Icon turned = art::FindIcon(kSet, "turned");
    EXPECT_EQ(turned.viewBox, "0 0 24 48");
    // Only the angle is matched, which leaves the centre of the rotation free to be written in
    // different ways.
    EXPECT_NE(turned.body.find("rotate(90"), std::string::npos);
}

// "hollow" has a fill of none beside its currentColor stroke: none must survive, or the outline
// would become a solid shape. "own" carries a literal red that the asked colour can't replace, so
// it is refused.
TEST(Icons, RecolouredPaintsEveryCurrentColorAndRefusesColoursOfItsOwn) {
    const art::Icon hollow = art::FindIcon(kSet, "hollow");
    const std::string body = art::Recoloured(hollow, "#123456");
    EXPECT_EQ(body.find("currentColor"), std::string::npos);
    EXPECT_NE(body.find("stroke=\"#123456\""), std::string::npos);
    EXPECT_NE(body.find("fill=\"none\""), std::string::npos);
    EXPECT_THROW(art::Recoloured(art::FindIcon(kSet, "own"), "#123456"), std::runtime_error);
}

TEST(Icons, MissingIconsAndBadSetsAreErrors) {
    EXPECT_THROW(art::FindIcon(kSet, "nothing"), std::runtime_error);
    // The two aliases name each other as parent, so the lookup must notice the cycle instead of
    // following it forever.
    EXPECT_THROW(art::FindIcon(kSet, "loop-a"), std::runtime_error);
    EXPECT_THROW(art::FindIcon(json::parse("[1, 2]"), "half"), std::runtime_error);
    EXPECT_THROW(art::FindIcon(json::parse(R"({"icons": {"x": {}}})"), "x"), std::runtime_error);
}

TEST(Icons, IconTokensOfAnSvgSourceTakeThePaintNamed) {
    const art::Icon half = art::FindIcon(kSet, "half");
    // Each token is replaced by the whole icon body, painted with the colour listed under the name
    // after the colon, so one icon can appear twice in different paints.
    const std::string svg = art::Recolour("<g>${icon:ink}</g><g>${icon:outline}</g>",
                                          {{"ink", "#ffffff"}, {"outline", "#1c1d26"}}, &half);
    EXPECT_NE(svg.find("<g><path fill=\"#ffffff\""), std::string::npos);
    EXPECT_NE(svg.find("<g><path fill=\"#1c1d26\""), std::string::npos);
    EXPECT_THROW(art::Recolour("${icon:ink}", {{"ink", "#ffffff"}}), std::runtime_error);  // no icon
    EXPECT_THROW(art::Recolour("${icon:trim}", {{"ink", "#ffffff"}}, &half), std::runtime_error);
}

TEST(Icons, SetsAreReadFromTheInstalledPackagesAndAMissingOneSaysHowToInstallIt) {
    const std::filesystem::path root = std::filesystem::path(testing::TempDir()) / "zv_icon_sets";
    // A tree left by an interrupted run would otherwise mix with this one.
    std::filesystem::remove_all(root);
    std::filesystem::create_directories(root / "@iconify-json" / "t");
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before the sets are read.
    std::ofstream(root / "@iconify-json" / "t" / "icons.json") << kSet.dump();
    art::IconSets sets(root);
    EXPECT_EQ(sets.Get("t:wide").viewBox, "0 0 48 24");
    EXPECT_THROW(sets.Get("t:nothing"), std::runtime_error);
    EXPECT_THROW(sets.Get("half"), std::runtime_error);  // no set named
    // The message matters here, not just the type, so the exception is caught by hand; reaching
    // the line after the call counts as a failure.
    try {
        sets.Get("absent:half");
        ADD_FAILURE() << "a set that is not installed was found";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find("scripts/deps.sh"), std::string::npos) << e.what();
    }
    std::filesystem::remove_all(root);
}

}  // namespace
