// Labels that wrap to their width: greedy breaks at spaces, colour runs across a break, words
// wider than the label, and the cache of wrapped lines.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/game_object.h"
#include "engine/ui/label.h"
#include "engine/ui/text_measure.h"
#include "support/ui_fixture.h"

using namespace engine;

namespace zvtest {
namespace {

// Each line's runs, "|" between lines; a run in a colour other than white gets "@" after it.
std::string Describe(const std::vector<TextLine>& lines) {
    std::string out;
    for (size_t i = 0; i < lines.size(); ++i) {
        if (i) out += "|";
        for (const TextRun& r : lines[i].runs) out += r.text + (r.color == Color::white() ? "" : "@");
    }
    return out;
}

class LabelWrap : public UIFixture {
  protected:
    void SetUp() override {
        UIFixture::SetUp();
        // 10 units per code point, so a 100-wide label holds ten
        SetTextMeasure([](std::string_view s, int) {
            float n = 0;
            for (const char c : s)
                if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) n += 10;
            return n;
        });
        label = GameObject::Create("label", root)->AddComponent<Label>();
        label->SetDimensions(100, 40);
        label->wordWrap = true;
    }
    void TearDown() override {
        SetTextMeasure(nullptr);
        UIFixture::TearDown();
    }
    Label* label = nullptr;
};

TEST_F(LabelWrap, BreaksToTheWidth) {
    const std::string e8(16, 'x');
    std::string accents;
    for (int i = 0; i < 13; ++i) accents += "\xC3\xA9";  // é, two bytes each
    const struct {
        const char* name;
        std::string text;
        std::string lines;
    } cases[] = {
        {"at spaces, dropping the space at the break", "aaaa bbbb cccc", "aaaa bbbb|cccc"},
        {"a run across the break keeps its colour", "aaaa [FF0000]bbbb cc[-]c", "aaaa bbbb@|cc@c"},
        {"line breaks stay", "a\nb", "a|b"},
        {"a word wider than the label", std::string(25, 'w'), "wwwwwwwwww|wwwwwwwwww|wwwww"},
        {"never inside a code point", accents,
         accents.substr(0, 20) + "|" + accents.substr(20, 6)},
        {"a long word after a short one", "ab " + e8, "ab|xxxxxxxxxx|xxxxxx"},
        {"exactly the width", "aaaaa bbbb", "aaaaa bbbb"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        label->SetText(c.text);
        EXPECT_EQ(Describe(*label->lines()), c.lines);
    }
    label->wordWrap = false;
    label->SetText("aaaa bbbb cccc");
    EXPECT_EQ(Describe(*label->lines()), "aaaa bbbb cccc");
}

TEST_F(LabelWrap, ANewWidthOrMeasureWrapsAgain) {
    label->SetText("aaaa bbbb cccc");
    EXPECT_EQ(Describe(*label->lines()), "aaaa bbbb|cccc");
    label->SetWidth(200);
    EXPECT_EQ(Describe(*label->lines()), "aaaa bbbb cccc");
    SetTextMeasure([](std::string_view s, int) { return 20.0f * static_cast<float>(s.size()); });
    EXPECT_EQ(Describe(*label->lines()), "aaaa bbbb|cccc");
    label->wordWrap = false;
    EXPECT_EQ(Describe(*label->lines()), "aaaa bbbb cccc");
}

// A text named ahead is laid out then: set later, the label takes those lines (the very ones, not
// a new layout), as the same text set unannounced lays out; a width or colour changed since, or
// another text, lays out anew, and the prepared text's lines follow its look.
TEST_F(LabelWrap, APreparedTextIsLaidOutAheadAndTakenWhenSet) {
    const std::string text = "aaaa [FF0000]bbbb cc[-]c";
    label->PrepareText(text);
    const std::vector<TextLine>* ahead = nullptr;
    label->ForEachPreparedLines([&](const std::vector<TextLine>& lines) { ahead = &lines; });
    ASSERT_NE(ahead, nullptr);
    EXPECT_EQ(Describe(*ahead), "aaaa bbbb@|cc@c");
    label->SetText(text);
    EXPECT_EQ(label->lines().get(), ahead);
    label->SetText("dddd eeee ffff");
    EXPECT_EQ(Describe(*label->lines()), "dddd eeee|ffff");
    label->SetText(text);
    EXPECT_EQ(label->lines().get(), ahead);
    label->SetWidth(200);
    EXPECT_EQ(Describe(*label->lines()), "aaaa bbbb cc@c");
    label->color = {0, 1, 0, 1};
    const auto green = label->lines();
    ASSERT_EQ(green->size(), 1u);
    EXPECT_EQ(green->front().runs.front().color, (Color{0, 1, 0, 1}));
    label->ForEachPreparedLines([&](const std::vector<TextLine>& lines) { EXPECT_EQ(&lines, green.get()); });
}

// A label that shrinks to fit: a line wider than the label is drawn at the size that fits it, a
// text that fits keeps its size, and a wrapping label wraps instead.
TEST_F(LabelWrap, ShrinkToFitDrawsAWideLineAtTheSizeThatFits) {
    // half a unit of width per point of size per code point: 10 units at size 20
    SetTextMeasure([](std::string_view s, int size) { return 0.5f * float(size) * float(s.size()); });
    label->wordWrap = false;
    label->shrinkToFit = true;
    label->fontSize = 20;
    const struct {
        const char* name;
        std::string text;
        int size;
    } cases[] = {
        {"fits", "aaaaaaaaaa", 20},                      // 100 wide at 20
        {"twice too wide", std::string(20, 'a'), 10},   // 100 wide at 10
        {"the widest line decides", "aaaa\n" + std::string(16, 'a'), 12},  // 16 x 6 = 96
        {"never below 8", std::string(100, 'a'), 8},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        label->SetText(c.text);
        EXPECT_EQ(label->drawnFontSize(), c.size);
    }
    label->SetText(std::string(20, 'a'));
    label->SetWidth(200);
    EXPECT_EQ(label->drawnFontSize(), 20) << "a wider label fits it again";
    label->shrinkToFit = false;
    label->SetWidth(100);
    EXPECT_EQ(label->drawnFontSize(), 20);
    label->shrinkToFit = true;
    label->wordWrap = true;
    EXPECT_EQ(label->drawnFontSize(), 20) << "a wrapping label breaks its lines instead";
}

}  // namespace
}  // namespace zvtest
