/*
 * Turns the argument list into an Options value, or into an error text and no value. ParseOptions
 * walks the arguments once, left to right, and gives up at the first bad one, dropping what it had
 * gathered. Numbers and times go through strict helpers that accept a text only when the whole of
 * it fits. A repeated flag overwrites its earlier value, except that debug screens add up.
 */
#include "app/options.h"

#include <charconv>

#include "platform/clock.h"

namespace zvapp {
namespace {
template <class T>
bool ParseNumber(const std::string& s, T& out) {
    // from_chars skips no blanks and takes no plus sign, and an empty text is an error. It stops
    // at the first character that doesn't fit, so the end test below is what refuses "12x"; out
    // then already holds 12, so use it only after true.
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && p == s.data() + s.size();
}
}  // namespace

std::string Usage() {
    return "usage: zelvana [--headless] [--frames N] [--cache-dir DIR] [--seed N] [--now TIME]\n"
           "               [--backend URL] [--probe URL] [--screenshot FILE] [--touches FILE]\n"
           "               [--resources DIR] [--verbose] [--debug-screen NAME]... [--boss-run]\n";
}

std::optional<int64_t> ParseUtcTime(const std::string& text) {
    // 2026-12-21T08:00:00Z: fixed width, digits where digits go
    static constexpr char kShape[] = "dddd-dd-ddTdd:dd:ddZ";
    // sizeof counts the closing zero, so 21 - 1 = 20 characters are required. This also keeps the
    // loop's index inside kShape.
    if (text.size() != sizeof(kShape) - 1) return std::nullopt;
    for (size_t i = 0; i < text.size(); ++i) {
        const bool digit = text[i] >= '0' && text[i] <= '9';
        if (kShape[i] == 'd' ? !digit : text[i] != kShape[i]) return std::nullopt;
    }
    // The shape check left only digits in these places, at most four of them, so stoi can neither
    // throw nor overflow.
    auto field = [&](size_t at, size_t n) { return std::stoi(text.substr(at, n)); };
    const int year = field(0, 4), month = field(5, 2), day = field(8, 2);
    const int hour = field(11, 2), minute = field(14, 2), second = field(17, 2);
    // The day has only its lower limit here; its upper one depends on the month and is left to the
    // round trip below.
    if (year < 1970 || month < 1 || month > 12 || day < 1 || hour > 23 || minute > 59 || second > 59)
        return std::nullopt;
    const platform::DateTime t = platform::DateTime::FromParts(year, month, day, hour, minute, second);
    if (t.Day() != day) return std::nullopt;  // 31 April carried into May
    return t.ticks;
}

std::optional<Options> ParseOptions(const std::vector<std::string>& args, std::string& error) {
    Options o;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Steps the loop's own index, so the value isn't read again as a flag. The next argument
        // is taken whatever it looks like: "--cache-dir --verbose" makes "--verbose" the folder.
        auto value = [&](std::string& out) {
            if (i + 1 >= args.size()) {
                error = a + " needs a value";
                return false;
            }
            out = args[++i];
            return true;
        };
        std::string v;
        if (a == "--headless") {
            o.headless = true;
        } else if (a == "--boss-run") {
            o.bossRun = true;
        } else if (a == "--verbose") {
            o.verbose = true;
        } else if (a == "--help" || a == "-h") {
            // Parsing goes on after this, so a bad flag later in the line still ends in an error.
            o.help = true;
        } else if (a == "--frames") {
            int64_t n = 0;
            if (!value(v)) return std::nullopt;
            // n is signed, so "-1" parses and is refused by its sign; 0 is accepted.
            if (!ParseNumber(v, n) || n < 0) {
                error = "--frames needs a whole number of frames";
                return std::nullopt;
            }
            o.frames = n;
        } else if (a == "--seed") {
            uint32_t n = 0;
            if (!value(v)) return std::nullopt;
            // The unsigned 32-bit type sets the range: "-1" and "4294967296" both fail to parse.
            if (!ParseNumber(v, n)) {
                error = "--seed needs a whole number";
                return std::nullopt;
            }
            o.seed = n;
        } else if (a == "--now") {
            if (!value(v)) return std::nullopt;
            o.nowTicks = ParseUtcTime(v);
            if (!o.nowTicks) {
                error = "--now needs a UTC time such as 2026-12-21T08:00:00Z";
                return std::nullopt;
            }
        } else if (a == "--backend") {
            if (!value(v)) return std::nullopt;
            // Searching backwards from position 0 can match only at the start, which makes this a
            // prefix test. It is case-sensitive.
            if (v.rfind("http://", 0) != 0 && v.rfind("https://", 0) != 0) {
                error = "--backend needs an http or https address";
                return std::nullopt;
            }
            o.backend = v;
        } else if (a == "--probe") {
            if (!value(v)) return std::nullopt;
            if (v.rfind("http://", 0) != 0 && v.rfind("https://", 0) != 0) {
                error = "--probe needs an http or https address";
                return std::nullopt;
            }
            o.probe = v;
        } else if (a == "--cache-dir") {
            if (!value(v)) return std::nullopt;
            o.cacheDir = v;
        } else if (a == "--screenshot") {
            if (!value(v)) return std::nullopt;
            o.screenshot = v;
        } else if (a == "--touches") {
            if (!value(v)) return std::nullopt;
            o.touches = v;
        } else if (a == "--resources") {
            if (!value(v)) return std::nullopt;
            o.resources = v;
        } else if (a == "--debug-screen") {
            if (!value(v)) return std::nullopt;
            o.debugScreens.push_back(v);
        } else {
            error = "unknown flag " + a;
            return std::nullopt;
        }
    }
    return o;
}

}  // namespace zvapp
