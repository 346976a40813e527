// SHA-1 and Base64 against published vectors; GUID shape.
#include <gtest/gtest.h>

#include <regex>
#include <set>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "platform/crypto.h"
#include "platform/entropy.h"

using namespace platform;

namespace {

// Compares SHA-1 and Base64 with known results, then checks the shape of GUIDs and the
// repeatability of seeded randomness. The hash and encoding tests are pure calls on strings. The
// entropy test changes process-wide state, the seed and the fixed clock, and has to put both back
// to the system before it ends.
TEST(Crypto, Sha1Vectors) {
    EXPECT_EQ(SHA1Encode(""), "da39a3ee5e6b4b0d3255bfef95601890afd80709");
    EXPECT_EQ(SHA1Encode("abc"), "a9993e364706816aba3e25717850c26c9cd0d89d");
    EXPECT_EQ(SHA1Encode("The quick brown fox jumps over the lazy dog"), "2fd4e1c67a2d28fced849ee1bb76e7391b93eb12");
    EXPECT_EQ(SHA1Hex(std::string("\0\x01", 2)), SHA1Encode(std::string("\0\x01", 2)));
}

TEST(Crypto, Sha1TakesTheTextAsAscii) {
    EXPECT_EQ(SHA1Encode("caf\xc3\xa9"), SHA1Encode("caf?"));            // one unit
    // The emoji is four bytes in UTF-8 but two units in UTF-16, hence two question marks. The
    // literal is split because the hex escape would otherwise take the b as another digit.
    EXPECT_EQ(SHA1Encode("a\xf0\x9f\x98\x80" "b"), SHA1Encode("a??b"));  // a surrogate pair: two units
}

struct Base64Case {
    // A C string ends at its first zero byte, so input containing zeros cannot go in this table
    // and has its own test.
    const char* bytes;
    const char* standard;
    const char* urlSafe;
    friend void PrintTo(const Base64Case& c, std::ostream* os) { *os << c.standard; }
};

class Base64 : public ::testing::TestWithParam<Base64Case> {};

TEST_P(Base64, EncodesAndDecodesBothAlphabets) {
    const auto& c = GetParam();
    EXPECT_EQ(Base64Encode(c.bytes), c.standard);
    EXPECT_EQ(Base64Decode(c.standard), std::string(c.bytes));
    EXPECT_EQ(Base64UrlEncode(c.bytes), c.urlSafe);
    EXPECT_EQ(Base64UrlDecode(c.urlSafe), std::string(c.bytes));  // padding restored
}

// The rows cover each padding length. The bytes fb ff split into the six-bit groups 62, 63 and 60,
// which give + / 8, or - _ 8 in the URL alphabet.
INSTANTIATE_TEST_SUITE_P(Vectors, Base64,
                         ::testing::Values(Base64Case{"", "", ""}, Base64Case{"f", "Zg==", "Zg"},
                                           Base64Case{"fo", "Zm8=", "Zm8"}, Base64Case{"foo", "Zm9v", "Zm9v"},
                                           Base64Case{"foob", "Zm9vYg==", "Zm9vYg"},
                                           Base64Case{"fooba", "Zm9vYmE=", "Zm9vYmE"},
                                           Base64Case{"foobar", "Zm9vYmFy", "Zm9vYmFy"},
                                           Base64Case{"\xfb\xff", "+/8=", "-_8"},
                                           Base64Case{"\xfb\xef\xbe", "++++", "----"}));

TEST(Crypto, Base64KeepsZeroBytesAndRejectsMalformedText) {
    // The explicit length keeps both zero bytes, including the one at the end.
    const std::string bytes("a\0b\0", 4);
    EXPECT_EQ(Base64Decode(Base64Encode(bytes)), bytes);
    EXPECT_EQ(Base64UrlDecode(Base64UrlEncode(bytes)), bytes);
    // In order: a length that is not a multiple of four, a foreign character, a single digit too
    // short for one byte, padding in front, a space, and the URL alphabet given to the standard
    // decoder.
    for (const char* bad : {"Zm9", "Zm9v!", "Z===", "=Zm9", "Zm 9v", "-_8="}) {
        SCOPED_TRACE(bad);
        EXPECT_EQ(Base64Decode(bad), std::nullopt);
    }
    // Missing padding is allowed here, but one digit alone carries only six bits, and + and /
    // belong to the other alphabet.
    for (const char* bad : {"Z", "+/8", "Zm9v!"}) {
        SCOPED_TRACE(bad);
        EXPECT_EQ(Base64UrlDecode(bad), std::nullopt);
    }
    EXPECT_EQ(Base64UrlDecode("-_8="), std::string("\xfb\xff"));  // padding may be present
}

TEST(Crypto, GuidsAreVersion4AndDistinct) {
    // The third group must start with the version digit 4, and the fourth with 8, 9, a or b, whose
    // top two bits are 10.
    const std::regex shape("^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$");
    std::set<std::string> seen;
    for (int i = 0; i < 50; ++i) {
        const std::string g = NewGuid();
        EXPECT_TRUE(std::regex_match(g, shape)) << g;
        seen.insert(g);
    }
    EXPECT_EQ(seen.size(), 50u);
}

// A seeded run's identifiers and clock seeds repeat with the seed; the two streams do not
// disturb each other; without a seed the system's generator and the millisecond are back.
TEST(Crypto, SeededEntropyRepeatsWithTheSeed) {
    // Reseeds on each call, then returns guidsFirst GUIDs, a clock seed, one more GUID and 13
    // random bytes in hex. With guidsFirst at 1 the clock seed is at index 1; with 2 it moves to
    // index 2.
    auto draw = [](uint32_t seed, int guidsFirst) {
        Entropy::Seed(seed);
        std::vector<std::string> out;
        for (int i = 0; i < guidsFirst; ++i) out.push_back(NewGuid());
        out.push_back(std::to_string(Entropy::ClockSeed()));
        out.push_back(NewGuid());
        out.push_back(ToHex(RandomBytes(13)));
        return out;
    };
    const auto a = draw(7, 1);
    EXPECT_EQ(a, draw(7, 1));
    EXPECT_NE(a, draw(8, 1));
    EXPECT_TRUE(std::regex_match(a[0], std::regex("[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}")));
    EXPECT_EQ(a[3].size(), 26u);
    // one GUID more before it leaves the clock seed as it was
    EXPECT_EQ(draw(7, 2)[2], a[1]);
    // Seeded values keep to the range of a millisecond, 0 to 999.
    for (int i = 0; i < 200; ++i) EXPECT_LT(Entropy::ClockSeed(), 1000u);

    Entropy::UseSystem();
    EXPECT_FALSE(Entropy::isSeeded());
    EXPECT_NE(NewGuid(), NewGuid());
    Clock::SetFixed(1700000000.125);
    // Without a seed the value is the clock's millisecond, here the .125 of the fixed time.
    EXPECT_EQ(Entropy::ClockSeed(), 125u);
    Clock::UseSystem();
}

}  // namespace
