// Rounding, truncation, checked conversions, invariant parsing and formatting, thousands
// separators and version comparison.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/errors.h"
#include "platform/numbers.h"

using namespace platform;

namespace {

// Both expected results are int32_t but are also compared with the 64-bit functions, so each value
// in the table has to fit 32 bits after rounding. PrintTo is found by GoogleTest and makes a
// failure show the number instead of the raw bytes of the struct.
struct RoundCase {
    double value;
    int32_t nearestEven;
    int32_t truncated;
    friend void PrintTo(const RoundCase& c, std::ostream* os) { *os << c.value; }
};

class Rounding : public ::testing::TestWithParam<RoundCase> {};

TEST_P(Rounding, HalfToEvenAndTowardZero) {
    const auto& c = GetParam();
    EXPECT_EQ(RoundToInt32(c.value), c.nearestEven);
    EXPECT_EQ(RoundToInt64(c.value), c.nearestEven);
    EXPECT_EQ(TruncateToInt32(c.value), c.truncated);
    EXPECT_EQ(TruncateToInt64(c.value), c.truncated);
}

// Ties go to the even neighbour: 2.5 gives 2 but 3.5 gives 4, and -3.5 gives -4 while truncation
// gives -3. 2147483646.5 is the highest tie whose rounded result still fits, as the next one,
// 2147483647.5, would round to 2^31.
INSTANTIATE_TEST_SUITE_P(Values, Rounding,
                         ::testing::Values(RoundCase{2.5, 2, 2}, RoundCase{3.5, 4, 3}, RoundCase{-2.5, -2, -2},
                                           RoundCase{-3.5, -4, -3}, RoundCase{0.5, 0, 0}, RoundCase{-0.5, 0, 0},
                                           RoundCase{2.4999, 2, 2}, RoundCase{2.5001, 3, 2},
                                           RoundCase{12.9, 13, 12}, RoundCase{-12.9, -13, -12},
                                           RoundCase{0.0, 0, 0}, RoundCase{2147483646.5, 2147483646, 2147483646}));

TEST(Numbers, OutOfRangeConversionsThrow) {
    EXPECT_THROW(RoundToInt32(2147483647.5), OverflowError);  // rounds to 2^31
    // The value lies above INT32_MAX but rounds down to it, so the range has to be checked on the
    // rounded result and not on the input.
    EXPECT_EQ(RoundToInt32(2147483647.4), INT32_MAX);
    EXPECT_EQ(RoundToInt32(-2147483648.5), INT32_MIN);      // the even neighbour
    EXPECT_THROW(TruncateToInt32(3e9), OverflowError);
    EXPECT_THROW(RoundToInt64(1e19), OverflowError);
    // NaN has no whole number to round to and is reported as an overflow, the same as a value that
    // is too large.
    EXPECT_THROW(RoundToInt32(std::nan("")), OverflowError);
    EXPECT_THROW(TruncateToInt64(std::numeric_limits<double>::infinity()), OverflowError);
    EXPECT_THROW(CheckedSubtract(INT32_MIN, 1), OverflowError);
    EXPECT_THROW(CheckedAdd(INT32_MAX, 1), OverflowError);
    // The product is 2^32, whose low 32 bits are all zero, so a wrapped result would look like a
    // plain 0.
    EXPECT_THROW(CheckedMultiply(65536, 65536), OverflowError);
    EXPECT_THROW(CheckedInt32(int64_t{1} << 31), OverflowError);
    EXPECT_THROW(CheckedUInt32(-1), OverflowError);
    EXPECT_EQ(CheckedSubtract(1, 1), 0);
    // This is 2^32 - 1, the largest value that fits. It is passed as a wider signed number,
    // because it does not fit an int32_t.
    EXPECT_EQ(CheckedUInt32(4294967295), 4294967295u);
}

TEST(Numbers, ParsesWholeAndDecimalTextWhateverTheLocale) {
    EXPECT_EQ(ParseInt32("42"), 42);
    EXPECT_EQ(ParseInt32(" -7 "), -7);
    EXPECT_EQ(ParseInt32("+5"), 5);
    EXPECT_EQ(ParseInt64("9223372036854775807"), INT64_MAX);
    // Covers empty and blank text, fractions, exponents, group separators, a double sign and a hex
    // prefix. The throwing parser and the Try form have to reject the same texts, the latter by
    // returning no value.
    for (const char* bad : {"", " ", "1.5", "abc", "1e3", "1,000", "+-1", "0x10"}) {
        SCOPED_TRACE(bad);
        EXPECT_THROW(ParseInt32(bad), FormatError);
        EXPECT_FALSE(TryParseInt64(bad).has_value());
    }
    // Well-formed digits that are one past the maximum are an OverflowError, not a FormatError, so
    // a caller can tell a number that is too large from text that is no number.
    EXPECT_THROW(ParseInt32("2147483648"), OverflowError);
    EXPECT_THROW(ParseInt64("9223372036854775808"), OverflowError);

    EXPECT_EQ(ParseDouble("12.9"), 12.9);
    EXPECT_EQ(TruncateToInt32(ParseDouble("12.9")), 12);  // a decimal price as a whole amount
    EXPECT_EQ(ParseDouble(" -3 "), -3.0);
    EXPECT_EQ(ParseDouble("1e5"), 100000.0);
    EXPECT_EQ(ParseFloat("0.33"), 0.33f);
    // A comma is neither a decimal point nor skipped as a separator, so "1,5" becomes neither 1.5
    // nor 15.
    EXPECT_THROW(ParseDouble("1,5"), FormatError);
    EXPECT_THROW(ParseDouble(""), FormatError);
    // The text has to be used up to its end; a valid number followed by other characters gives no
    // value.
    EXPECT_FALSE(TryParseDouble("12.9x").has_value());
}

TEST(Numbers, FormatsShortestRoundTrip) {
    EXPECT_EQ(FormatFloat(0.33f), "0.33");
    EXPECT_EQ(FormatFloat(3.0f), "3");
    EXPECT_EQ(FormatFloat(-2.5f), "-2.5");
    EXPECT_EQ(FormatDouble(0.1), "0.1");
    EXPECT_EQ(FormatDouble(1.0 / 3.0), "0.3333333333333333");
    EXPECT_EQ(ParseFloat(FormatFloat(1.0f / 3.0f)), 1.0f / 3.0f);
}

struct ThousandsCase {
    int64_t value;
    const char* text;
    friend void PrintTo(const ThousandsCase& c, std::ostream* os) { *os << c.value; }
};

class Thousands : public ::testing::TestWithParam<ThousandsCase> {};

TEST_P(Thousands, CommaEveryThreeDigits) { EXPECT_EQ(FormatThousands(GetParam().value), GetParam().text); }

// The sign does not count as a digit, so -999 gets no comma. INT64_MIN is there because its
// magnitude does not fit an int64_t, which rules out simply negating the value before formatting
// it.
INSTANTIATE_TEST_SUITE_P(Values, Thousands,
                         ::testing::Values(ThousandsCase{0, "0"}, ThousandsCase{7, "7"}, ThousandsCase{999, "999"},
                                           ThousandsCase{1000, "1,000"}, ThousandsCase{100000, "100,000"},
                                           ThousandsCase{1234567, "1,234,567"}, ThousandsCase{-999, "-999"},
                                           ThousandsCase{-1234567, "-1,234,567"},
                                           ThousandsCase{INT64_MIN, "-9,223,372,036,854,775,808"}));

// order is compared exactly and also negated for the swapped call, so CompareVersions has to
// return -1, 0 or 1 and not just any number of the right sign.
struct VersionCase {
    const char* a;
    const char* b;
    int order;
    friend void PrintTo(const VersionCase& c, std::ostream* os) { *os << c.a << " vs " << c.b; }
};

class Versions : public ::testing::TestWithParam<VersionCase> {};

TEST_P(Versions, ComparePartByPart) {
    const auto& c = GetParam();
    EXPECT_EQ(CompareVersions(c.a, c.b), c.order);
    EXPECT_EQ(CompareVersions(c.b, c.a), -c.order);
}

// Parts compare as numbers: 1.10 is above 1.9 because 10 is more than 9, and 1.02 equals 1.2. A
// missing part ranks below a zero, so 1.2 comes before 1.2.0.
INSTANTIATE_TEST_SUITE_P(Values, Versions,
                         ::testing::Values(VersionCase{"1.2", "1.2", 0}, VersionCase{"1.2", "1.2.0", -1},
                                           VersionCase{"1.2.0", "1.2.0.0", -1}, VersionCase{"1.10", "1.9", 1},
                                           VersionCase{"2.0", "1.9.9.9", 1}, VersionCase{"1.0.0.1", "1.0.0.2", -1},
                                           VersionCase{"0.0.1", "1.0.0", -1}, VersionCase{"1.02", "1.2", 0}));

// Two to four parts are accepted, so "1" and "1.2.3.4.5" fail on their count and the others on an
// empty or non-numeric part. Each bad text is tried on both sides, since either argument has to be
// checked.
TEST(Numbers, VersionsOfTheWrongShapeAreFormatErrors) {
    for (const char* bad : {"1", "1.2.3.4.5", "a.b", "1..2", "", "1.2.", "1.-2", "v1.2"}) {
        SCOPED_TRACE(bad);
        EXPECT_THROW(CompareVersions(bad, "1.0"), FormatError);
        EXPECT_THROW(CompareVersions("1.0", bad), FormatError);
    }
}

}  // namespace
