// Label markup: nested colours, line breaks, text that only looks like markup, plain-text mode.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/game_object.h"
#include "engine/ui/label.h"
#include "support/ui_fixture.h"

using namespace engine;

namespace zvtest {
namespace {

// "text@RRGGBB" per run, "|" between lines.
std::string Describe(const std::vector<TextLine>& lines) {
    std::string out;
    for (size_t i = 0; i < lines.size(); ++i) {
        if (i) out += "|";
        for (size_t j = 0; j < lines[i].runs.size(); ++j) {
            const auto& r = lines[i].runs[j];
            char hex[8];
            std::snprintf(hex, sizeof hex, "%02X%02X%02X", int(r.color.r * 255 + 0.5f),
                          int(r.color.g * 255 + 0.5f), int(r.color.b * 255 + 0.5f));
            out += (j ? " " : "") + r.text + "@" + hex;
        }
    }
    return out;
}

struct Case {
    const char* text;
    bool encoding;
    const char* expected;
};

TEST(LabelMarkup, ParsesColourRunsLinesAndLiterals) {
    const Case cases[] = {
        {"plain", true, "plain@FFFFFF"},
        {"[4DF738]7[-]/5", true, "7@4DF738 /5@FFFFFF"},
        {"a[FF0000]b[00FF00]c[-]d[-]e", true, "a@FFFFFF b@FF0000 c@00FF00 d@FF0000 e@FFFFFF"},
        {"Unlocked! \nKeys Replenished", true, "Unlocked! @FFFFFF|Keys Replenished@FFFFFF"},
        {"[-]x", true, "x@FFFFFF"},                         // a stray pop keeps the base colour
        {"[GG0000]x [b]y", true, "[GG0000]x [b]y@FFFFFF"},  // not colours: shown as typed
        {"[F6C844]HOLD", true, "HOLD@F6C844"},              // an open colour runs to the end
        {"[FF0000]x[-]", false, "[FF0000]x[-]@FFFFFF"},     // plain text never reads markup
        {"", true, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Describe(ParseMarkup(c.text, Color::white(), c.encoding)), c.expected) << c.text;
}

// Written over lines laid out before: nothing of the old text may stay (runs, lines, colours).
TEST(LabelMarkup, ParsingOverEarlierLinesGivesTheFreshResult) {
    const char* texts[] = {"plain", "a[FF0000]b[00FF00]c[-]d[-]e", "Unlocked! \nKeys Replenished", "", "12,345",
                           "x\n\ny", "[F6C844]HOLD", "1"};
    for (const char* before : texts)
        for (const char* after : texts) {
            std::vector<TextLine> lines = ParseMarkup(before, Color::white(), true);
            ParseMarkupInto(after, Color::white(), true, lines);
            EXPECT_EQ(lines, ParseMarkup(after, Color::white(), true)) << before << " then " << after;
        }
}

class LabelWidget : public UIFixture {};

TEST_F(LabelWidget, PlainTextShowsNamesAsTypedAndColourChangesReparse) {
    auto* label = GameObject::Create("name", root)->AddComponent<Label>();
    label->SetText("[FF0000]Ann[-]");
    EXPECT_EQ(Describe(*label->lines()), "Ann@FF0000");
    label->SetPlainText("[FF0000]Ann[-]");  // a player's nickname
    EXPECT_FALSE(label->supportEncoding());
    EXPECT_EQ(Describe(*label->lines()), "[FF0000]Ann[-]@FFFFFF");
    label->color = {0, 0, 1, 1};
    EXPECT_EQ(Describe(*label->lines()), "[FF0000]Ann[-]@0000FF");
}

}  // namespace
}  // namespace zvtest
