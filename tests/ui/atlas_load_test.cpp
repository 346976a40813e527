/*
 * Checks how atlas descriptions become sprites: Atlas::Parse gets good and damaged texts, and the
 * sprites it keeps and the lines it logs are compared with what each case expects. The later tests
 * also go through engine::Resources, with temporary folders, a texture loader that counts its
 * calls, or the built atlases. The resource root and the texture loader are shared by the whole
 * process, so the tests that change them put them back at their end.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <unistd.h>

#include <fstream>
#include <map>
#include <sstream>

#include "app/sdl/png_loader.h"
#include "engine/log.h"
#include "engine/resources.h"
#include "engine/ui/atlas.h"

namespace {

using engine::Atlas;

// The text mixes both kinds of line ending and closes with an empty line, and neither may spoil a
// sprite. Sprite b is listed before a, so a sorted list would fail.
TEST(AtlasDescription, GoodLinesMakeSpritesInOrder) {
    auto a = Atlas::Parse("FX", "texture Atlases/FX 64 32\nsprite b 0 0 10 10\r\nsprite a 12 0 20 32\n\n");
    EXPECT_EQ(a->texturePath, "Atlases/FX");
    EXPECT_EQ(a->GetListOfSprites(), (std::vector<std::string>{"b", "a"}));
    const auto* s = a->GetSprite("a");
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->x, 12);
    EXPECT_EQ(s->height, 32);
}

// Each texture line starts a page; a sprite is cut from the page above it and must lie inside it.
TEST(AtlasDescription, SpritesBelongToThePageAboveThem) {
    engine::LogCapture log;
    // The sprite small fills its page exactly, 0 + 16 = 16, and is kept. The sprite big would fit
    // the first page but not the 16 x 16 one above it, which shows that the check uses the
    // sprite's own page.
    auto a = Atlas::Parse("UI", "texture Atlases/UI/000 64 32\nsprite wide 0 0 64 32\n"
                                "texture Atlases/UI/001 16 16\nsprite small 0 0 16 16\nsprite big 0 0 64 32\n");
    ASSERT_EQ(a->pages.size(), 2u);
    EXPECT_EQ(a->texturePath, "Atlases/UI/000");
    EXPECT_EQ(a->pages[1].path, "Atlases/UI/001");
    EXPECT_EQ(a->GetSprite("wide")->page, 0);
    EXPECT_EQ(a->GetSprite("small")->page, 1);
    EXPECT_EQ(a->GetSprite("big"), nullptr);
    EXPECT_TRUE(log.Contains("\"big\" lies outside the texture"));
}

TEST(AtlasDescription, DamagedLinesAreLoggedAndSkipped) {
    struct Case {
        const char* text;
        const char* logged;
        std::vector<std::string> kept;
    };
    // The line number in a message counts from 1 with the texture line as the first, so a bad line
    // right after it is UI:2. A sprite at 60 with width 8 ends at 68, past the 64 of the page,
    // while one at 56 ends exactly at 64 and is kept. A texture line without a size counts as
    // none, and of two sprites with one name a single entry stays.
    const Case cases[] = {
        {"texture T 64 64\nsprite a 0 0 8\nsprite b 0 0 8 8\n", "UI:2: bad sprite line", {"b"}},
        {"texture T 64 64\nsprite a 0 0 8 8 extra\n", "UI:2: bad sprite line", {}},
        {"texture T 64 64\nsprite a -1 0 8 8\nsprite c 0 0 0 8\n", "bad sprite line", {}},
        {"texture T 64 64\nsprite a 0 0 8 8\nsprite a 8 0 8 8\n", "listed twice", {"a"}},
        {"texture T 64 64\nsprite a 60 0 8 8\nsprite b 56 56 8 8\n", "\"a\" lies outside the texture", {"b"}},
        {"texture T\nsprite a 0 0 8 8\n", "no texture line", {}},
        {"sprite a 0 0 8 8\n", "no texture line", {}},
        {"sprite a 0 0 8 8\ntexture T 64 64\nsprite b 0 0 8 8\n", "\"a\" before any texture line", {"b"}},
        {"texture T 64 64\nframe a 0 0 8 8\nsprite b 0 0 8 8\n", "unknown line \"frame\"", {"b"}},
        // a name with spaces keeps them; the rectangle is still the last four words
        {"texture T 64 64\nsprite 01_Free Case 0 0 8 8\nsprite Big Case 0 0 8 x\n", "UI:3: bad sprite line",
         {"01_Free Case"}},
    };
    for (const auto& c : cases) {
        // A new capture for each case, so that a line logged by an earlier one cannot satisfy a
        // later one.
        engine::LogCapture log;
        auto a = Atlas::Parse("UI", c.text);
        EXPECT_TRUE(log.Contains(c.logged)) << c.text;
        EXPECT_EQ(a->GetListOfSprites(), c.kept) << c.text;
    }
}

// A border line belongs to the sprite line just above it, with the size the sprite was made at
// when its middle was cut; one that is damaged, lost or leaves no middle is logged and its sprite
// kept whole.
TEST(AtlasDescription, ABorderLineGivesTheSpriteAboveItItsCorners) {
    struct Case {
        const char* text;
        const char* logged;            // none: read cleanly
        int left, top, right, bottom;  // of sprite "a"
        // Without a full size on the border line, the sprite's own 40 x 30 is expected.
        int fullWidth = 40, fullHeight = 30;
    };
    // The sides come in the order left, top, right, bottom. Borders of 20 and 20 use up the width
    // of 40, and 15 and 15 the height of 30, so both are refused, while 12 and 12 leave 16. A full
    // size needs both numbers, and 20 is refused as a full width for a sprite 40 wide. In the last
    // case the border goes to b, so a stays without one.
    const Case cases[] = {
        {"texture T 64 64\nsprite a 0 0 40 30\nborder 4 6 8 10\n", nullptr, 4, 6, 8, 10},
        {"texture T 64 64\nsprite a 0 0 40 30\nborder 12 0 12 0\nsprite b 0 0 8 8\n", nullptr, 12, 0, 12, 0},
        {"texture T 64 64\nsprite a 0 0 40 30\nborder 4 6 8 10 400 300\n", nullptr, 4, 6, 8, 10, 400, 300},
        {"texture T 64 64\nsprite a 0 0 40 30\nborder 4 6 8 10 400\n", "bad border", 0, 0, 0, 0},
        {"texture T 64 64\nsprite a 0 0 40 30\nborder 4 6 8 10 20 300\n", "bad border", 0, 0, 0, 0},
        {"texture T 64 64\nsprite a 0 0 40 30\nborder 4 6 eight 10\n", "bad border", 0, 0, 0, 0},
        {"texture T 64 64\nsprite a 0 0 40 30\nborder 4 6 8\n", "UI:3: bad border of \"a\"", 0, 0, 0, 0},
        {"texture T 64 64\nsprite a 0 0 40 30\nborder 4 6 8 10 12\n", "bad border", 0, 0, 0, 0},
        {"texture T 64 64\nsprite a 0 0 40 30\nborder -1 6 8 10\n", "bad border", 0, 0, 0, 0},
        {"texture T 64 64\nsprite a 0 0 40 30\nborder 20 6 20 10\n", "bad border", 0, 0, 0, 0},  // no middle
        {"texture T 64 64\nsprite a 0 0 40 30\nborder 4 15 8 15\n", "bad border", 0, 0, 0, 0},
        {"texture T 64 64\nborder 4 6 8 10\nsprite a 0 0 40 30\n", "border line without its sprite", 0, 0, 0,
         0},
        {"texture T 64 64\nsprite a 0 0 40 30\nsprite b 0 0 40 30\nborder 4 4 4 4\n", nullptr, 0, 0, 0, 0},
    };
    for (const auto& c : cases) {
        engine::LogCapture log;
        auto atlas = Atlas::Parse("UI", c.text);
        const auto* a = atlas->GetSprite("a");
        ASSERT_NE(a, nullptr) << c.text;
        if (c.logged)
            EXPECT_TRUE(log.Contains(c.logged)) << c.text;
        else
            EXPECT_FALSE(log.Contains("[Atlas]")) << c.text;
        EXPECT_EQ(a->borderLeft, c.left) << c.text;
        EXPECT_EQ(a->borderTop, c.top) << c.text;
        EXPECT_EQ(a->borderRight, c.right) << c.text;
        EXPECT_EQ(a->borderBottom, c.bottom) << c.text;
        // The expected sides are never negative, so their sum is above zero as soon as one side
        // has a border.
        EXPECT_EQ(a->HasBorder(), c.left + c.top + c.right + c.bottom > 0) << c.text;
        EXPECT_EQ(a->FullWidth(), c.fullWidth) << c.text;
        EXPECT_EQ(a->FullHeight(), c.fullHeight) << c.text;
    }
}

// A label's ink is picked by its sprite's middle colour, which the description gives: the picture
// is decoded for it only when the line is missing or damaged, and that is said.
TEST(AtlasDescription, AMiddleLineSavesDecodingThePicture) {
    namespace fs = std::filesystem;
    // The process id keeps test processes that run at the same time out of each other's folder.
    const fs::path root = fs::temp_directory_path() / ("zv_middles_" + std::to_string(::getpid()));
    fs::create_directories(root / "Atlases");
    // The file need only exist: its single byte is no picture, and the loader below makes a
    // texture without reading it.
    std::ofstream(root / "Atlases/M.png") << "x";
    const std::string before = engine::Resources::root();
    engine::Resources::SetRoot(root.string());
    int decoded = 0;
    engine::Resources::SetTextureLoader([&decoded](const std::string&) {
        ++decoded;
        auto t = std::make_shared<engine::Texture>();
        t->width = t->height = 8;
        // White appears in no middle line of the cases, so a white result shows that the colour
        // came from the picture.
        t->rgba.assign(8 * 8 * 4, 255);  // opaque white
        return t;
    });
    // These fractions are exact in binary, so the parsed colour can be compared for equality.
    const std::optional<engine::Color> white = engine::Color(1, 1, 1, 1), grey = engine::Color(0.25f, 0.5f, 0.75f, 1);
    struct Case {
        const char* lines;  // after "texture Atlases/M 8 8\nsprite a 0 0 8 8\n"
        std::optional<engine::Color> middle;
        const char* logged;  // none: no line of the atlas
    };
    const Case cases[] = {
        {"middle 0.25 0.5 0.75\n", grey, nullptr},
        {"border 2 2 2 2\nmiddle 0.25 0.5 0.75\n", grey, nullptr},
        {"middle none\n", std::nullopt, nullptr},
        {"", white, "no middle colour of \"a\" in its description, read from its picture"},
        {"middle 0.25 0.5\n", white, "M:3: bad middle colour of \"a\""},
        {"middle 0.25 half 0.75\n", white, "bad middle colour"},
        {"middle 1.5 0 0\n", white, "bad middle colour"},
        {"\nsprite b 0 0 4 4\nmiddle 0 0 0\n", white, "no middle colour of \"a\""},
        {"sprite b 0 0 4 4\nborder 1 1 1 1\nmiddle 0 0 0\nmiddle 0 0 0\n", white,
         "M:6: middle line without its sprite line above it"},
    };
    for (const auto& c : cases) {
        // A texture cached by the case before would be served without the loader, and the count
        // would stay at 0.
        engine::Resources::ClearCache();
        decoded = 0;
        engine::LogCapture log;
        auto atlas = Atlas::Parse("M", std::string("texture Atlases/M 8 8\nsprite a 0 0 8 8\n") + c.lines);
        const auto* a = atlas->GetSprite("a");
        ASSERT_NE(a, nullptr) << c.lines;
        EXPECT_EQ(atlas->MiddleOf(*a), c.middle) << c.lines;
        // Asked a second time on purpose: the answer must be the same, and the count below still
        // allows one decoding at most.
        EXPECT_EQ(atlas->MiddleOf(*a), c.middle) << c.lines;
        EXPECT_EQ(decoded, c.middle == white ? 1 : 0) << c.lines;
        if (c.logged)
            EXPECT_TRUE(log.Contains(c.logged)) << c.lines;
        else
            EXPECT_FALSE(log.Contains("[Atlas]")) << c.lines;
        int said = 0;
        // Each comparison adds 1 or 0, which counts the matching lines.
        for (const auto& l : log.lines()) said += l.text.find("no middle colour") != std::string::npos;
        EXPECT_LE(said, 1) << "said once a sprite: " << c.lines;
    }
    // The loader holds a reference to the local counter, so it has to go before the test returns;
    // clearing the cache drops the white textures with it.
    engine::Resources::SetTextureLoader(nullptr);
    engine::Resources::ClearCache();
    engine::Resources::SetRoot(before);
    fs::remove_all(root);
}

// Every sprite the build made carries the middle colour the game would read from its picture.
TEST(AtlasDescription, TheBuiltMiddleColoursAreThoseOfTheBuiltPictures) {
    const std::string before = engine::Resources::root();
    engine::Resources::SetRoot(ZV_BUILT_RESOURCES);
    // The real picture loader is used here, as the colours must come from the actual pixels.
    engine::Resources::SetTextureLoader(zvsdl::LoadTextureFile);
    const auto index = engine::Resources::LoadTextUtf8("Atlases/index");
    ASSERT_TRUE(index.has_value());
    std::istringstream names(*index);
    size_t sprites = 0;
    for (std::string name; std::getline(names, name);) {
        if (name.empty()) continue;
        const auto bytes = engine::Resources::LoadBytes("Atlases/" + name, {".atlas"});
        ASSERT_TRUE(bytes.has_value()) << name;
        const std::string text(bytes->begin(), bytes->end());
        // the same description without its middles: the game reads them from the pictures
        std::istringstream lines(text);
        std::string bare;
        // A search limited to position 0 tests for a prefix, so a sprite with "middle " inside its
        // name keeps its line.
        for (std::string line; std::getline(lines, line);)
            if (line.rfind("middle ", 0) != 0) bare += line + "\n";
        engine::LogCapture log;
        engine::Debug::SetEchoToStderr(false);  // the bare copy says each sprite it decodes for
        const auto built = Atlas::Parse(name, text), read = Atlas::Parse(name, bare);
        ASSERT_EQ(built->sprites.size(), read->sprites.size()) << name;
        // Removing the middle lines changes neither the number nor the order of the sprites, so
        // one index names the same sprite in both atlases.
        for (size_t i = 0; i < built->sprites.size(); ++i) {
            const engine::AtlasSprite& s = built->sprites[i];
            // Checked on its own, since MiddleOf would fall back to the picture and hide a missing
            // line.
            EXPECT_TRUE(s.middleKnown) << name << ":" << s.name;
            EXPECT_EQ(s.middle, read->MiddleOf(read->sprites[i])) << name << ":" << s.name;
        }
        EXPECT_FALSE(log.Contains("bad middle")) << name;
        sprites += built->sprites.size();
        // Drops this atlas's pictures before the next one is loaded.
        engine::Resources::ClearCache();
    }
    // An empty index would pass the loop without checking anything; this lower bound makes that
    // fail.
    EXPECT_GT(sprites, 100u);
    engine::Resources::SetTextureLoader(nullptr);
    engine::Resources::SetRoot(before);
}

TEST(AtlasDescription, LoadAllRegistersTheIndexedAtlases) {
    namespace fs = std::filesystem;
    fs::path root = fs::temp_directory_path() / ("zv_atlas_" + std::to_string(::getpid()));
    fs::create_directories(root / "Atlases");
    // Two names are indexed but only FX gets a description, so LoadAll must count 1 and carry on
    // past the other.
    std::ofstream(root / "Atlases/index.txt") << "FX\nGone\n";
    std::ofstream(root / "Atlases/FX.atlas") << "texture Atlases/FX 16 16\nsprite dot 0 0 4 4\n";
    std::string before = engine::Resources::root();
    engine::Resources::SetRoot(root.string());
    // Atlases registered by earlier tests would otherwise still be found.
    Atlas::ClearRegistry();
    {
        engine::LogCapture log;
        EXPECT_EQ(Atlas::LoadAll(), 1);
        EXPECT_TRUE(log.Contains("Gone: no description"));
        auto fx = Atlas::Find("FX");
        ASSERT_NE(fx, nullptr);
        EXPECT_NE(fx->GetSprite("dot"), nullptr);
        EXPECT_EQ(Atlas::Find("Gone"), nullptr);
    }
    // The second load starts from the same folder without its index; FX.atlas is still there, so a
    // result of 0 shows that atlases are found through the index alone.
    fs::remove(root / "Atlases/index.txt");
    {
        engine::LogCapture log;
        EXPECT_EQ(Atlas::LoadAll(), 0);  // no index: nothing registered, sprites draw flat
        EXPECT_TRUE(log.Contains("no Atlases/index"));
    }
    Atlas::ClearRegistry();
    engine::Resources::SetRoot(before);
    fs::remove_all(root);
}

}  // namespace
