// The calendar clock: fixed and advanced in tests, truncating Unix conversion, calendar parts.
#include <gtest/gtest.h>

#include <chrono>

#include "platform/clock.h"

using namespace platform;

namespace {

// Checks the static clock in fixed and system mode, its conversion to and from Unix seconds, and
// the calendar parts of a DateTime. The clock's mode is shared by the whole process, so the
// fixture returns it to system time after each of its tests. The table-driven cases use only
// conversions and therefore need no fixture.
class ClockTest : public ::testing::Test {
protected:
    void TearDown() override { Clock::UseSystem(); }
};

TEST_F(ClockTest, FixedClockMovesOnlyWhenAdvanced) {
    Clock::SetFixed(1700000000);
    EXPECT_TRUE(Clock::isFixed());
    EXPECT_EQ(Clock::UtcNowSeconds(), 1700000000);
    EXPECT_EQ(Clock::UtcNowSeconds(), 1700000000);
    // Half a second does not change the whole seconds, which drop the fraction, but the exact
    // reading keeps it.
    Clock::Advance(0.5);
    EXPECT_EQ(Clock::UtcNowSeconds(), 1700000000);
    EXPECT_DOUBLE_EQ(Clock::UtcNowExact(), 1700000000.5);
    // Ticks are 100 ns units counted from 1970: 1700000000.5 * 10000000.
    EXPECT_EQ(Clock::UtcNowTicks(), 17000000005000000);
    Clock::Advance(0.5);
    EXPECT_EQ(Clock::UtcNowSeconds(), 1700000001);
    Clock::Advance(86400);
    // The start is 14 November 2023, 22:13:20, so one day and one second later is the 15th.
    EXPECT_EQ(Clock::UtcNow().Day(), 15);
    // 0.125 has an exact binary form, so the millisecond comes out as 125 with no rounding.
    Clock::SetFixed(1700000000.125);
    EXPECT_EQ(Clock::LocalMillisecond(), 125);
}

TEST_F(ClockTest, SystemClockAfterUseSystem) {
    // Fixing the time at 0 first means that a clock still stuck there would miss the system time
    // by decades.
    Clock::SetFixed(0);
    Clock::UseSystem();
    EXPECT_FALSE(Clock::isFixed());
    const int64_t system =
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
    EXPECT_NEAR(static_cast<double>(Clock::UtcNowSeconds()), static_cast<double>(system), 5.0);
}

TEST_F(ClockTest, UnixConversionTruncatesTowardZero) {
    EXPECT_EQ(Clock::ToUnixTimestamp(DateTime::FromParts(1970, 1, 1, 0, 0, 0, 900)), 0);
    EXPECT_EQ(Clock::ToUnixTimestamp(DateTime::FromParts(1969, 12, 31, 23, 59, 59, 500)), 0);
    // 1.5 s before the epoch gives -1, where rounding down would give -2. The line above likewise
    // turns -0.5 into 0.
    EXPECT_EQ(Clock::ToUnixTimestamp(DateTime::FromParts(1969, 12, 31, 23, 59, 58, 500)), -1);
    const DateTime d = Clock::FromUnixTimestamp(86400);
    EXPECT_EQ(d, DateTime::FromParts(1970, 1, 2));
    EXPECT_EQ(Clock::ToUnixTimestamp(d), 86400);
}

struct CalendarCase {
    int64_t timestamp;
    int year, month, day, hour, minute, second, dayOfWeek, dayOfYear;
    friend void PrintTo(const CalendarCase& c, std::ostream* os) { *os << c.timestamp; }
};

class Calendar : public ::testing::TestWithParam<CalendarCase> {};

TEST_P(Calendar, PartsOfATimestamp) {
    const auto& c = GetParam();
    const DateTime t = Clock::FromUnixTimestamp(c.timestamp);
    EXPECT_EQ(t.Year(), c.year);
    EXPECT_EQ(t.Month(), c.month);
    EXPECT_EQ(t.Day(), c.day);
    EXPECT_EQ(t.Hour(), c.hour);
    EXPECT_EQ(t.Minute(), c.minute);
    EXPECT_EQ(t.Second(), c.second);
    EXPECT_EQ(t.DayOfWeek(), c.dayOfWeek);
    EXPECT_EQ(t.DayOfYear(), c.dayOfYear);
    // The reverse direction: the same parts must build an equal DateTime.
    EXPECT_EQ(DateTime::FromParts(c.year, c.month, c.day, c.hour, c.minute, c.second), t);
}

// Days of the week count from Sunday as 0, so 1 January 1970, a Thursday, is 4; days of the year
// count from 1. The rows include a leap day (31 + 29 = 60), a second before the epoch, the largest
// signed 32-bit value and a date beyond it.
INSTANTIATE_TEST_SUITE_P(Values, Calendar,
                         ::testing::Values(CalendarCase{0, 1970, 1, 1, 0, 0, 0, 4, 1},
                                           CalendarCase{1700000000, 2023, 11, 14, 22, 13, 20, 2, 318},
                                           CalendarCase{951782400, 2000, 2, 29, 0, 0, 0, 2, 60},
                                           CalendarCase{-1, 1969, 12, 31, 23, 59, 59, 3, 365},
                                           CalendarCase{2147483647, 2038, 1, 19, 3, 14, 7, 2, 19},
                                           CalendarCase{4102444800, 2100, 1, 1, 0, 0, 0, 5, 1}));

}  // namespace
