// The game executable refuses what its flags name but it cannot use: exit 2 and one line saying
// why, before anything plays.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "support/shell.h"

namespace zvtest {
namespace {

namespace fs = std::filesystem;

class RefusedInputs : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "zv-refused-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        work_ = pattern;
    }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(work_, ec);
    }
    // a headless run of a few frames: should the game take the input after all, it ends soon
    ShellOutcome Run(const std::string& flags) const {
        return Shell(Quoted(ZV_GAME_EXE) + " --headless --frames 5 --cache-dir " + Quoted(work_ / "cache") +
                     " " + flags);
    }
    fs::path work_;
};

TEST_F(RefusedInputs, EachIsRefusedWithOneLineSayingWhy) {
    fs::create_directories(work_ / "script.txt");        // a folder named like a script
    fs::create_directories(work_ / "art" / "Textures");  // resources without the configuration
    std::ofstream(work_ / "art" / "Textures" / "x.png") << "x";
    struct Case {
        std::string flags;
        std::string line;
    };
    const Case cases[] = {
        {"--touches " + Quoted(work_ / "script.txt"),
         "zelvana: touch script " + (work_ / "script.txt").string() + " is a folder, not a file"},
        {"--resources " + Quoted(work_ / "nowhere"),
         "zelvana: --resources " + (work_ / "nowhere").string() + ": no such folder"},
        {"--resources " + Quoted(work_ / "art"),
         "zelvana: --resources " + (work_ / "art").string() +
             " holds none of the game's resources (no configuration text \"GameElements\" in Configs)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.flags);
        const ShellOutcome r = Run(c.flags);
        EXPECT_EQ(r.status, 2) << r.out;
        EXPECT_EQ(r.out, c.line + "\n");
    }
}

TEST_F(RefusedInputs, TheGamesOwnResourcesAndAScriptFileAreTaken) {
    const fs::path script = work_ / "tap.txt";
    std::ofstream(script) << "2 0 began 320 300\n3 0 ended 320 300\n";
    const ShellOutcome r = Run("--resources " + Quoted(ZV_RESOURCES_DIR) + " --touches " + Quoted(script));
    EXPECT_EQ(r.status, 0) << r.out;
}

}  // namespace
}  // namespace zvtest
