// The shell's touch scripts: parsing with line-numbered errors, and the per-frame reports
// (stationary while held, movement and time since the previous report).
#include "app/touch_script.h"

#include <gtest/gtest.h>

using engine::TouchPhase;

namespace zvtest {
namespace {

// Blank lines and text after # give no report, so five lines of script yield three. A failed parse
// returns a value that tests false and puts its reason in error.
TEST(TouchScript, ParsesReportsAndRejectsMalformedLines) {
    std::string error;
    auto ok = zvapp::ParseTouchScript(
        "# tap\n3 0 began 10 20\n\n5 0 moved 15.5 20  # drag\n6 0 ended 15.5 20\n", error);
    ASSERT_TRUE(ok) << error;
    ASSERT_EQ(ok->size(), 3u);
    EXPECT_EQ((*ok)[1].frame, 5);
    EXPECT_EQ((*ok)[1].phase, TouchPhase::Moved);
    EXPECT_FLOAT_EQ((*ok)[1].position.x, 15.5f);

    // Each row pairs a script with a fragment of its message, not the whole text. The last three
    // rows only fail if the parser remembers earlier lines: which fingers are down and the last
    // frame seen.
    const std::pair<const char*, const char*> bad[] = {
        {"1 0 began 1", "line 1: expected"},
        {"1 0 hover 1 1", "unknown phase"},
        {"0 0 began 1 1", "frame must be"},
        {"1 12 began 1 1", "finger must be"},
        {"1 0 began x 1", "x and y"},
        {"1 0 moved 1 1", "is not down"},
        {"1 0 began 1 1\n2 0 began 1 1", "line 2: finger 0 is already down"},
        {"5 0 began 1 1\n4 0 ended 1 1", "backwards"},
    };
    for (auto [text, why] : bad) {
        // Cleared so that the previous row's message cannot satisfy this row's search.
        error.clear();
        EXPECT_FALSE(zvapp::ParseTouchScript(text, error)) << text;
        EXPECT_NE(error.find(why), std::string::npos) << error;
    }
}

TEST(TouchScript, FeedReportsOncePerFrameWithStationaryFramesBetween) {
    std::string error;
    auto script = zvapp::ParseTouchScript("1 0 began 10 10\n3 0 moved 30 10\n4 0 ended 30 10\n", error);
    ASSERT_TRUE(script);
    zvapp::TouchScriptPlayer player(*script);
    zvapp::TouchFeed feed;
    std::vector<std::vector<engine::Touch>> frames;
    // Frames count from 1, so frames[f - 1] holds frame f. The script is fed before the frame is
    // taken; frames 2 and 5 have no script line.
    for (int f = 1; f <= 5; ++f) {
        player.FeedFrame(f, feed);
        frames.push_back(feed.TakeFrame(0.02f));
    }
    ASSERT_EQ(frames[0].size(), 1u);
    EXPECT_EQ(frames[0][0].phase, TouchPhase::Began);
    EXPECT_EQ(frames[1][0].phase, TouchPhase::Stationary);
    EXPECT_FLOAT_EQ(frames[1][0].deltaTime, 0.02f);
    EXPECT_EQ(frames[2][0].phase, TouchPhase::Moved);
    // From x 10 at the began to x 30 here.
    EXPECT_FLOAT_EQ(frames[2][0].deltaPosition.x, 20);
    EXPECT_EQ(frames[3][0].phase, TouchPhase::Ended);
    EXPECT_TRUE(frames[4].empty());

    // A click inside one frame still reports began and then ended.
    feed.Began(0, {1, 1});
    // Both reports arrive before a frame is taken, so the feed must hold the ended back for the
    // next one.
    feed.Ended(0, {1, 1});
    EXPECT_EQ(feed.TakeFrame(0.02f).at(0).phase, TouchPhase::Began);
    EXPECT_EQ(feed.TakeFrame(0.02f).at(0).phase, TouchPhase::Ended);
    EXPECT_TRUE(feed.TakeFrame(0.02f).empty());
}

}  // namespace
}  // namespace zvtest
