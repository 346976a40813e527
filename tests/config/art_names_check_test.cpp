// The data checker's code side: the names the code registers where it names them (engine::ArtNames)
// are looked up in the built resources, so a copy of the resources missing one fails with a line
// naming it and the source file that names it.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "engine/art_names.h"
#include "support/shell.h"

namespace zvtest {
namespace {

namespace fs = std::filesystem;

using Outcome = ShellOutcome;

// Takes the sprite's line out of an atlas description.
void DropSprite(const fs::path& atlas, const std::string& sprite) {
    std::istringstream in(ReadFile(atlas));
    std::string kept;
    for (std::string line; std::getline(in, line);)
        if (line.rfind("sprite " + sprite + " ", 0) != 0) kept += line + "\n";
    std::ofstream(atlas, std::ios::binary) << kept;
}

class ArtNamesCheck : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "zv-art-names-test-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        work_ = pattern;
    }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(work_, ec);
    }
    fs::path FreshCopy() {
        const fs::path copy = work_ / "resources";
        fs::remove_all(copy);
        fs::copy(ZV_BUILT_RESOURCES, copy, fs::copy_options::recursive);
        return copy;
    }
    Outcome Check(const fs::path& resources) {
        return Shell(Quoted(ZV_CHECK_DATA) + " " + Quoted(ZV_DATA_DIR) + " " + Quoted(resources));
    }
    fs::path work_;
};

TEST_F(ArtNamesCheck, ACopyMissingANameTheCodeUsesFailsWithTheNameAndItsFile) {
    struct Case {
        const char* what;
        const char* atlas;  // a sprite taken out of this atlas; none: the file is removed
        const char* name;   // sprite, or file under the resources
        std::vector<std::string> expect;
    };
    const Case cases[] = {
        {"a sprite only a builder names",
         "UI",
         "Background_Splash",
         {"\"src/screens/menu/splash_scene.cpp\": no sprite \"Background_Splash\" in atlas \"UI\""}},
        {"a sprite named by a default argument",
         "UI",
         "AlertWindow",
         {"\"src/screens/shell/menu_widgets.h\": no sprite \"AlertWindow\" in atlas \"UI\""}},
        {"a frame of a numbered family",
         "FX",
         "Explosion_07",
         {"\"src/race/game_scene.cpp\": no sprite \"Explosion_07\" in atlas \"FX\""}},
        {"a texture",
         nullptr,
         "UI/RespawnRing.png",
         {"\"src/race/game_scene.cpp\": no image \"UI/RespawnRing\""}},
        {"a clip",
         nullptr,
         "resources/Audio/Music/Menu_01.wav",
         {"\"src/screens/menu/main_menu_scene.cpp\": no clip \"resources/Audio/Music/Menu_01\""}},
        // named by the data and by the code: one line for each
        {"a sprite the data and the code name",
         "UI",
         "Pickup_Boost",
         {"\"src/screens/chests/case_reward_script.cpp\": no sprite \"Pickup_Boost\" in atlas \"UI\"",
          "\"PICKUP_DATA\": PickupData Pickups[0] \"P1\": \"icon\": names no sprite \"Pickup_Boost\" in any "
          "atlas"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path copy = FreshCopy();
        if (c.atlas)
            DropSprite(copy / "Atlases" / (std::string(c.atlas) + ".atlas"), c.name);
        else
            ASSERT_TRUE(fs::remove(copy / c.name)) << c.name;
        const Outcome r = Check(copy);
        EXPECT_EQ(r.status, 1) << r.out;
        for (const std::string& line : c.expect)
            EXPECT_NE(r.out.find(line + "\n"), std::string::npos) << r.out;
        EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), static_cast<long>(c.expect.size())) << r.out;
    }
}

TEST_F(ArtNamesCheck, TheBuiltResourcesHoldEveryNameTheCodeUses) {
    const Outcome r = Check(ZV_BUILT_RESOURCES);
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_EQ(r.out, "");
}

// The macros stand for their names and register them, with the file, before anything runs.
TEST(ArtNames, AMacroStandsForItsNameAndRegistersItWithItsFile) {
    const std::string sprite = ZV_SPRITE("FX", "RegisteredByATest");
    const std::string ui = ZV_UI("AlsoRegisteredByATest");
    EXPECT_EQ(sprite, "RegisteredByATest");
    EXPECT_EQ(ui, "AlsoRegisteredByATest");
    const std::vector<engine::ArtName> all = engine::ArtNames::All();
    auto has = [&](const std::string& atlas, const std::string& name) {
        return std::any_of(all.begin(), all.end(), [&](const engine::ArtName& n) {
            return n.kind == engine::ArtKind::Sprite && n.atlas == atlas && n.name == name &&
                   n.where == "tests/config/art_names_check_test.cpp";
        });
    };
    EXPECT_TRUE(has("FX", "RegisteredByATest"));
    EXPECT_TRUE(has("UI", "AlsoRegisteredByATest"));
    // a family: every member, numbers written with the digits asked for
    const engine::ArtUse family(engine::ArtKind::Sprite, "FX", "Frame_", 8, 10, 2, __FILE__);
    const std::vector<engine::ArtName> after = engine::ArtNames::All();
    for (const char* n : {"Frame_08", "Frame_09", "Frame_10"})
        EXPECT_TRUE(std::any_of(after.begin(), after.end(), [&](const engine::ArtName& a) {
            return a.name == n;
        })) << n;
}

}  // namespace
}  // namespace zvtest
