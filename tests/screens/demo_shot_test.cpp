// What the headless demo (ctest's demo_headless, as scripts/play.sh plays it without a display)
// left behind: its screenshot shows the game's art, not the flat stand-ins of pictures that did not
// load, and its log names no picture or sound it could not find. Skipped without the files.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "app/sdl/png_loader.h"

namespace zvtest {
namespace {

TEST(DemoShot, TheDemoFrameShowsTheGamesArt) {
    const char* shot = std::getenv("ZV_DEMO_SHOT");
    const char* dir = std::getenv("ZV_DEMO_DIR");
    if (!shot || !*shot || !dir || !*dir) GTEST_SKIP() << "ZV_DEMO_SHOT or ZV_DEMO_DIR not set";

    std::ifstream log(std::string(dir) + "/logs/zelvana.log");
    ASSERT_TRUE(log) << "the demo wrote no log";
    std::string line;
    int missing = 0;
    while (std::getline(log, line))
        if (line.find("[Art] no ") != std::string::npos && ++missing <= 5) ADD_FAILURE() << line;
    EXPECT_EQ(missing, 0) << "pictures or sounds the demo could not find";

    const std::shared_ptr<engine::Texture> png = zvsdl::LoadTextureFile(shot);
    ASSERT_TRUE(png) << "no screenshot at " << shot;
    ASSERT_EQ(png->width, 640);
    ASSERT_EQ(png->height, 1136);
    // Flat stand-ins leave a frame of a few dozen colours and the text's edges; the drawn art
    // (shading, outlines, smoothed edges, effects) leaves thousands. Measured: 35 pictures lost
    // gave under 700 colours, the shipped art over 3,500.
    std::unordered_map<uint32_t, int> colours;
    const std::vector<uint8_t>& px = png->rgba;
    for (size_t i = 0; i + 3 < px.size(); i += 4)
        ++colours[uint32_t(px[i]) << 16 | uint32_t(px[i + 1]) << 8 | uint32_t(px[i + 2])];
    EXPECT_GT(colours.size(), 1500u) << "the frame looks drawn in flat colours";
}

}  // namespace
}  // namespace zvtest
