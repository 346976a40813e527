// Calendar time in UTC (Unix seconds and 100 ns date-times) behind one seam that tests fix and
// advance, and headless runs drive by their frames. Nothing else in the game reads the system clock.
#pragma once

#include <compare>
#include <cstdint>

namespace platform {

// A UTC date-time: 100 ns ticks since 1970-01-01 00:00:00 (negative before), proleptic Gregorian.
struct DateTime {
    static constexpr int64_t kTicksPerSecond = 10'000'000;

    int64_t ticks = 0;

    static DateTime FromUnixTimestamp(int64_t seconds);
    // month 1-12; a day, hour, minute or second beyond its range carries into the next part
    static DateTime FromParts(int year, int month, int day, int hour = 0, int minute = 0, int second = 0,
                              int millisecond = 0);

    // calendar parts
    int Year() const;
    int Month() const;        // 1-12
    int Day() const;          // 1-31
    int Hour() const;
    int Minute() const;
    int Second() const;
    int Millisecond() const;
    int DayOfWeek() const;    // 0 Sunday ... 6 Saturday
    int DayOfYear() const;    // 1-366

    DateTime AddSeconds(double seconds) const;
    DateTime AddDays(int64_t days) const;

    auto operator<=>(const DateTime&) const = default;
};

class Clock {
public:
    // now, in UTC
    static DateTime UtcNow();
    static int64_t UtcNowSeconds();   // whole seconds since 1970, truncated toward zero
    static double UtcNowExact();      // seconds since 1970 with the fraction
    static int64_t UtcNowTicks();     // 100 ns ticks since 1970

    // conversions
    static int64_t ToUnixTimestamp(DateTime t);  // ticks / 10^7, truncated toward zero
    static DateTime FromUnixTimestamp(int64_t seconds);

    // local time (the system's time zone)
    static int LocalMillisecond();      // 0-999, the seed of the framework's generators
    static double LocalUtcOffsetHours();  // local minus UTC, e.g. 5.5

    // seam of tests and headless runs: a fixed clock that moves only when told
    static void SetFixed(double unixSeconds);
    static void SetFixedTicks(int64_t ticks);  // exact, for a headless run's frame-driven calendar
    static void Advance(double seconds);
    static void UseSystem();
    static bool isFixed();
};

}  // namespace platform
