// Reading configuration texts: the XOR scramble, the resource lookup and the document reader.
#include <gtest/gtest.h>

#include "config/data_manager.h"
#include "framework/game_manager.h"
#include "engine/text.h"
#include "support/config_fixture.h"

namespace zvtest {
namespace {

// Checks the scramble by hand on a 10-unit text with a 3-unit key. Each unit is XORed with the key
// unit at its position modulo the key length, so applying the same key twice restores the text.
// Position 4 uses key unit 4 % 3 = 1: ':' (0x3A) with 'B' (0x42) gives 0x78. The two halves of the
// surrogate pair are scrambled as separate units.
TEST(ConfigXorTest, IsItsOwnInverseAndWrapsTheKey) {
    const std::u16string key = u"ABC";
    const std::u16string input = u"{\"a\":1}\u00e9\xD83D\xDE00";
    const std::u16string once = DataManager::XOR(key, input);
    ASSERT_EQ(once.size(), input.size());
    EXPECT_NE(once, input);
    EXPECT_EQ(once[4], static_cast<char16_t>(input[4] ^ u'B'));  // position 4 uses the key's second unit
    EXPECT_EQ(once[3], static_cast<char16_t>(input[3] ^ u'A'));
    EXPECT_EQ(DataManager::XOR(key, once), input);
    EXPECT_EQ(DataManager::XOR(key, u""), u"");
}

class ConfigTextTest : public ConfigFixture {};

TEST_F(ConfigTextTest, ReadsTheTextDescrambledAndNoneWhenMissing) {
    WriteConfigText("STORE_DATA", "{\"IAPProducts\":[]}");
    WriteConfigText("Vehicles/TEMPLATE_ENEMY_BUS_A", "{\"name\":\"Bus \u00e9\"}");
    EXPECT_EQ(DataManager::ReadTextFromResource("STORE_DATA"), "{\"IAPProducts\":[]}");
    EXPECT_EQ(DataManager::ReadTextFromResource("Vehicles/TEMPLATE_ENEMY_BUS_A"), "{\"name\":\"Bus \u00e9\"}");
    // A missing text is a plain nullopt here and nothing is logged; it is ReadConfigDocument that
    // reports it as an error.
    EXPECT_EQ(DataManager::ReadTextFromResource("NO_SUCH_TEXT"), std::nullopt);
    EXPECT_EQ(log_->lines().size(), 0u);
}

TEST_F(ConfigTextTest, DocumentIsEmptyUnlessTheTextIsAJsonObject) {
    struct Case {
        const char* text;
        bool object;
    };
    // "[1,2]" is valid JSON but still refused, because a document must be an object at its top.
    const Case cases[] = {
        {"{\"GameDirector\":[{\"a\":1}]}", true},
        {"", false},
        {"not json", false},
        {"[1,2]", false},
        {"{\"cut\":", false},
    };
    for (const Case& c : cases) {
        log_->Clear();
        // Failed names are kept from one read to the next, so without this reset a case would also
        // see the names left by earlier ones.
        ConfigText::ResetFailedTexts();
        WriteConfigText("DOC", c.text);
        const platform::JSONObject doc = DataManager::ReadConfigDocument("DOC");
        // Callers can look up members without checking first: even a broken text gives an object,
        // just one with no members.
        EXPECT_TRUE(doc.IsObject()) << c.text;
        EXPECT_EQ(doc.Count(), c.object ? 1u : 0u) << c.text;
        // a broken text says which it is; the reader goes on with an empty document
        EXPECT_EQ(log_->ContainsError("Configuration text \"DOC\" is not a JSON object"), !c.object) << c.text;
        EXPECT_EQ(ConfigText::FailedTexts(), c.object ? std::vector<std::string>{} : std::vector<std::string>{"DOC"});
    }
    log_->Clear();
    EXPECT_EQ(DataManager::ReadConfigDocument("MISSING").Count(), 0u);
    EXPECT_TRUE(log_->ContainsError("Configuration text \"MISSING\" is missing"));
    EXPECT_FALSE(ConfigText::Exists("MISSING"));
    // The last case left DOC cut short, so this shows that Exists asks only whether the text is
    // there, not whether it parses.
    EXPECT_TRUE(ConfigText::Exists("DOC"));
}

TEST_F(ConfigTextTest, TheOnePassDescrambleMatchesTheUnitByUnitForm) {
    // long texts go through the block path: a unit outside ASCII in the first block, a later one,
    // the last one, and a unit just past ASCII; keys shorter and longer than a block
    std::u16string ascii;
    // Runs through printable ASCII from 0x20 to 0x7E and starts over after 95 units, so every unit
    // fits in one UTF-8 byte.
    for (int i = 0; i < 300; ++i) ascii.push_back(static_cast<char16_t>(0x20 + i % 95));
    const auto with = [&ascii](size_t at, char16_t u) {
        std::u16string t = ascii;
        t[at] = u;
        return t;
    };
    // The texts include unpaired surrogate halves, whose result must equal whatever Utf16ToUtf8
    // makes of them. Positions 63 and 64 lie on either side of a 64-unit boundary; 0x7F is the
    // last unit that takes one UTF-8 byte and 0x80 the first that takes two.
    const std::u16string texts[] = {
        u"", u"{\"a\":1}", u"caf\u00e9 \u20ac", u"\U0001F600 pair", std::u16string(1, char16_t(0xD800)) + u"x",
        std::u16string(1, char16_t(0xDC00)), std::u16string(1, char16_t(0xD83D)),
        ascii, ascii.substr(0, 64), ascii.substr(0, 127), with(5, u'\u00e9'), with(130, u'\u20ac'),
        with(299, u'\u00e9'), with(63, char16_t(0x80)), with(64, char16_t(0x7F)), with(200, char16_t(0xD83D)),
    };
    // The third key has 102 units, one of them outside ASCII, so a key unit may change the high
    // byte of a stored unit too.
    const std::u16string keys[] = {engine::Utf8ToUtf16(GameManager::ZV_CONFIG_TEST()), u"KEY",
                                   std::u16string(100, u'Q') + u"\u00e9Z"};
    for (const std::u16string& key : keys)
        for (const std::u16string& text : texts) {
            const std::u16string stored = DataManager::XOR(key, text);
            std::string bytes;
            for (const char16_t u : stored) {
                // The low byte goes first, as in the stored files: 0x20AC becomes AC 20.
                bytes.push_back(static_cast<char>(u & 0xFF));
                bytes.push_back(static_cast<char>(u >> 8));
            }
            const std::string expected = engine::Utf16ToUtf8(text);
            EXPECT_EQ(ConfigText::DescrambleUtf16Le(bytes, key), expected) << text.size() << " units, key " << key.size();
            // A trailing half unit is ignored. For the empty text the input is the single byte
            // "z", and the result is still empty.
            EXPECT_EQ(ConfigText::DescrambleUtf16Le(bytes + "z", key), expected) << "odd byte dropped";
        }
}

TEST_F(ConfigTextTest, TextScrambledWithAnotherKeyDoesNotRead) {
    const std::u16string wrongKey = u"ZZZZZZZZZZZZZZZZ";
    // The test scrambles the text itself, with a key the reader does not use. Descrambling then
    // gives something that is no JSON object, so the caller gets the same empty document as for
    // any broken text.
    WriteRawConfigText("OTHER_KEY", DataManager::XOR(wrongKey, engine::Utf8ToUtf16("{\"a\":1}")));
    EXPECT_EQ(DataManager::ReadConfigDocument("OTHER_KEY").Count(), 0u);
}

}  // namespace
}  // namespace zvtest
