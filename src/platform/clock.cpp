/*
 * Converts between 100 ns ticks since 1970 and calendar parts, and supplies the current count from
 * the system or from a fixed value. Date parts go through whole days and a calendar whose years
 * start in March, time parts through the remainder of the day. The current-time calls all read
 * UtcNowTicks, so the pair of atomics behind it switches them together.
 */
#include "platform/clock.h"

#include <atomic>
#include <chrono>
#include <cmath>
#include <ctime>

namespace platform {
namespace {

constexpr int64_t kTicksPerDay = 86400 * DateTime::kTicksPerSecond;

std::atomic<bool> gFixed{false};
std::atomic<int64_t> gFixedTicks{0};

// Floor division, so times before 1970 fall on the right day.
int64_t FloorDiv(int64_t a, int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }

// Days since 1970-01-01 of a proleptic Gregorian date (H. Hinnant's algorithm).
int64_t DaysFromCivil(int64_t y, int64_t m, int64_t d) {
    // Starting the year in March puts the leap day last; January and February belong to the year
    // before.
    y -= m <= 2;
    const int64_t era = FloorDiv(y, 400);
    const int64_t yoe = y - era * 400;
    const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // 719468 is the number of days from 0000-03-01 to 1970-01-01. For 1970-01-01 itself: y 1969,
    // era 4, yoe 369, doy 306, doe 135080, and 4 * 146097 + 135080 - 719468 = 0.
    return era * 146097 + doe - 719468;
}

struct Civil {
    int64_t year;
    int month;
    int day;
};

Civil CivilFromDays(int64_t z) {
    z += 719468;
    const int64_t era = FloorDiv(z, 146097);
    const int64_t doe = z - era * 146097;
    // Takes the leap days out before dividing by 365: doe 135080 gives (135080 - 92 + 3 - 0) / 365
    // = 369.
    const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const int64_t mp = (5 * doy + 2) / 153;
    const int d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    const int m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    return {yoe + era * 400 + (m <= 2), m, d};
}

int64_t SystemTicks() {
    using namespace std::chrono;
    return duration_cast<duration<int64_t, std::ratio<1, DateTime::kTicksPerSecond>>>(
               system_clock::now().time_since_epoch())
        .count();
}

// Seconds with a fraction as ticks, exact for whole seconds.
int64_t SecondsToTicks(double seconds) {
    // Whole seconds are multiplied as integers, since 1.7e9 seconds make 1.7e16 ticks, beyond the
    // range where a double holds every integer. -0.5 splits into -1 and 0.5, giving -5,000,000
    // ticks.
    const double whole = std::floor(seconds);
    return static_cast<int64_t>(whole) * DateTime::kTicksPerSecond +
           std::llround((seconds - whole) * DateTime::kTicksPerSecond);
}

int64_t Days(const DateTime& t) { return FloorDiv(t.ticks, kTicksPerDay); }
// Stays within 0 to kTicksPerDay - 1 before 1970 too: tick -1 falls on day -1, at 23:59:59.999.
int64_t TicksOfDay(const DateTime& t) { return t.ticks - Days(t) * kTicksPerDay; }

}  // namespace

// DateTime

DateTime DateTime::FromUnixTimestamp(int64_t seconds) { return DateTime{seconds * kTicksPerSecond}; }

DateTime DateTime::FromParts(int year, int month, int day, int hour, int minute, int second, int millisecond) {
    // Days are added to the first of the month, so 30 February 2023 becomes 2 March.
    const int64_t days = DaysFromCivil(year, month, 1) + (day - 1);
    const int64_t secs = static_cast<int64_t>(hour) * 3600 + static_cast<int64_t>(minute) * 60 + second;
    return DateTime{days * kTicksPerDay + secs * kTicksPerSecond + static_cast<int64_t>(millisecond) * 10'000};
}

int DateTime::Year() const { return static_cast<int>(CivilFromDays(Days(*this)).year); }
int DateTime::Month() const { return CivilFromDays(Days(*this)).month; }
int DateTime::Day() const { return CivilFromDays(Days(*this)).day; }
int DateTime::Hour() const { return static_cast<int>(TicksOfDay(*this) / (3600 * kTicksPerSecond)); }
int DateTime::Minute() const { return static_cast<int>(TicksOfDay(*this) / (60 * kTicksPerSecond) % 60); }
int DateTime::Second() const { return static_cast<int>(TicksOfDay(*this) / kTicksPerSecond % 60); }
int DateTime::Millisecond() const { return static_cast<int>(TicksOfDay(*this) / 10'000 % 1000); }

int DateTime::DayOfWeek() const {
    // 1970-01-01 was a Thursday
    const int64_t d = Days(*this);
    // A C++ remainder can be negative, hence the + 7: day -1 gives (-1 + 7 + 4) % 7 = 3, a
    // Wednesday.
    return static_cast<int>(((d % 7) + 7 + 4) % 7);
}

int DateTime::DayOfYear() const {
    const int64_t d = Days(*this);
    return static_cast<int>(d - DaysFromCivil(CivilFromDays(d).year, 1, 1) + 1);
}

DateTime DateTime::AddSeconds(double seconds) const { return DateTime{ticks + SecondsToTicks(seconds)}; }
DateTime DateTime::AddDays(int64_t days) const { return DateTime{ticks + days * kTicksPerDay}; }

// Clock

int64_t Clock::UtcNowTicks() { return gFixed.load() ? gFixedTicks.load() : SystemTicks(); }
DateTime Clock::UtcNow() { return DateTime{UtcNowTicks()}; }
int64_t Clock::UtcNowSeconds() { return ToUnixTimestamp(UtcNow()); }
double Clock::UtcNowExact() { return static_cast<double>(UtcNowTicks()) / DateTime::kTicksPerSecond; }

int64_t Clock::ToUnixTimestamp(DateTime t) { return t.ticks / DateTime::kTicksPerSecond; }  // toward zero
DateTime Clock::FromUnixTimestamp(int64_t seconds) { return DateTime::FromUnixTimestamp(seconds); }

double Clock::LocalUtcOffsetHours() {
    const std::time_t t = static_cast<std::time_t>(FloorDiv(UtcNowTicks(), DateTime::kTicksPerSecond));
    std::tm local{};
    if (!localtime_r(&t, &local)) return 0.0;
    return static_cast<double>(local.tm_gmtoff) / 3600.0;
}

int Clock::LocalMillisecond() {
    // time zones are whole minutes away from UTC, so the millisecond part is the same
    return UtcNow().Millisecond();
}

void Clock::SetFixed(double unixSeconds) {
    // The ticks go in before the flag, so a reader leaving the system clock does not pick up an
    // old fixed value.
    gFixedTicks.store(SecondsToTicks(unixSeconds));
    gFixed.store(true);
}

void Clock::SetFixedTicks(int64_t ticks) {
    gFixedTicks.store(ticks);
    gFixed.store(true);
}

void Clock::Advance(double seconds) {
    // On the system clock, the first call freezes the present moment and then adds to it; the
    // clock stays fixed until UseSystem.
    if (!gFixed.load()) {
        gFixedTicks.store(SystemTicks());
        gFixed.store(true);
    }
    gFixedTicks.fetch_add(SecondsToTicks(seconds));
}

void Clock::UseSystem() { gFixed.store(false); }
bool Clock::isFixed() { return gFixed.load(); }

}  // namespace platform
