/*
 * Turns numbers and text into each other with a strict rule at every step: a result that does not
 * fit, or text not used up to its last character, is refused rather than cut short.
 * Double-to-integer calls round or truncate first and then pass one shared range check, while the
 * 32-bit arithmetic works in 64 bits and narrows at the end. Parsers trim blanks and a plus sign,
 * then hand the rest to from_chars. No state is kept between calls.
 */
#include "platform/numbers.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <system_error>
#include <vector>

#include "platform/errors.h"

namespace platform {
namespace {

double RoundHalfEven(double v) {
    const double r = std::round(v);  // halves away from zero
    if (std::fabs(v - std::trunc(v)) == 0.5) return 2.0 * std::round(v / 2.0);
    return r;
}

// Doubles in [lo, hi) convert exactly; both limits are powers of two.
template <class I>
I ToIntegerChecked(double r, double value) {
    constexpr double lo = static_cast<double>(std::numeric_limits<I>::min());
    // The largest int64_t has no exact double, so the upper limit is the power of two just above
    // it, and it is excluded.
    constexpr double hi = -lo;  // 2^31 or 2^63
    // Written as a negated "in range" test because NaN fails both comparisons and must end in the
    // throw; "r < lo || r >= hi" would let it reach the cast, which is undefined for such values.
    if (!(r >= lo && r < hi))
        throw OverflowError("Value " + FormatDouble(value) + " is out of range for a " +
                            std::to_string(sizeof(I) * 8) + "-bit integer");
    return static_cast<I>(r);
}

std::string_view Trim(std::string_view s) {
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; };
    while (!s.empty() && blank(s.front())) s.remove_prefix(1);
    while (!s.empty() && blank(s.back())) s.remove_suffix(1);
    return s;
}

// Drops a leading "+" (from_chars takes only "-").
std::string_view SignPrefix(std::string_view s) {
    // "+-5" keeps its plus so that from_chars refuses it; dropping it would make the text read as
    // -5. A lone "+" is kept and refused too.
    if (s.size() > 1 && s.front() == '+' && s[1] != '-') s.remove_prefix(1);
    return s;
}

template <class F>
std::optional<F> ParseFloating(std::string_view text) {
    std::string_view s = SignPrefix(Trim(text));
    if (s.empty()) return std::nullopt;
    F v{};
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v, std::chars_format::general);
    // from_chars stops at the first character it can't use, so "1.5x" parses as 1.5 with the end
    // before the x; only a full match counts.
    if (end != s.data() + s.size()) return std::nullopt;
    if (ec == std::errc::result_out_of_range) return std::nullopt;
    if (ec != std::errc()) return std::nullopt;
    return v;
}

// Being a template matters: to_chars picks the fewest digits that read back in type F, so a float
// 0.1 prints as "0.1", while the same value widened to double would need many more digits.
template <class F>
std::string FormatShortest(F v) {
    if (std::isnan(v)) return "NaN";
    if (std::isinf(v)) return v > 0 ? "Infinity" : "-Infinity";
    char buf[64];
    const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
    if (ec != std::errc()) return "0";
    // to_chars writes no terminating zero, so the string is built from the end it returns.
    return std::string(buf, end);
}

// Accepts digits and dots only, apart from blanks around the whole text. An empty part fails,
// which covers "", "1..2" and "1.", where the last pass sees nothing after the dot.
std::optional<std::vector<int64_t>> ParseVersion(std::string_view text) {
    std::string_view s = Trim(text);
    std::vector<int64_t> parts;
    while (true) {
        const size_t dot = s.find('.');
        const std::string_view part = s.substr(0, dot);
        if (part.empty()) return std::nullopt;
        int64_t n = 0;
        for (char c : part) {
            if (c < '0' || c > '9') return std::nullopt;
            n = n * 10 + (c - '0');
            // Checked after each digit, so n is at most 2147483647 before the next multiplication
            // and the 64-bit sum can't overflow, however long the part is.
            if (n > std::numeric_limits<int32_t>::max()) return std::nullopt;
        }
        parts.push_back(n);
        if (dot == std::string_view::npos) break;
        s.remove_prefix(dot + 1);
    }
    if (parts.size() < 2 || parts.size() > 4) return std::nullopt;
    return parts;
}

}  // namespace

// The unrounded value is passed along just for the error message. The check sees the rounded one:
// 2147483647.5 rounds to 2147483648 and throws, while TruncateToInt32 turns it into 2147483647 and
// succeeds.
int32_t RoundToInt32(double value) { return ToIntegerChecked<int32_t>(RoundHalfEven(value), value); }
int64_t RoundToInt64(double value) { return ToIntegerChecked<int64_t>(RoundHalfEven(value), value); }
int32_t TruncateToInt32(double value) { return ToIntegerChecked<int32_t>(std::trunc(value), value); }
int64_t TruncateToInt64(double value) { return ToIntegerChecked<int64_t>(std::trunc(value), value); }

int32_t CheckedInt32(int64_t value) {
    if (value < std::numeric_limits<int32_t>::min() || value > std::numeric_limits<int32_t>::max())
        throw OverflowError("Value " + std::to_string(value) + " is out of range for a 32-bit integer");
    return static_cast<int32_t>(value);
}

uint32_t CheckedUInt32(int64_t value) {
    if (value < 0 || value > std::numeric_limits<uint32_t>::max())
        throw OverflowError("Value " + std::to_string(value) + " is out of range for an unsigned 32-bit integer");
    return static_cast<uint32_t>(value);
}

// One operand is widened before the operation, so the exact result exists in 64 bits before it is
// checked; even the largest 32-bit product, 2^62, fits.
int32_t CheckedAdd(int32_t a, int32_t b) { return CheckedInt32(static_cast<int64_t>(a) + b); }
int32_t CheckedSubtract(int32_t a, int32_t b) { return CheckedInt32(static_cast<int64_t>(a) - b); }
int32_t CheckedMultiply(int32_t a, int32_t b) { return CheckedInt32(static_cast<int64_t>(a) * b); }

std::optional<int64_t> TryParseInt64(std::string_view text) {
    std::string_view s = SignPrefix(Trim(text));
    if (s.empty()) return std::nullopt;
    int64_t v = 0;
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (ec != std::errc() || end != s.data() + s.size()) return std::nullopt;
    return v;
}

int64_t ParseInt64(std::string_view text) {
    std::string_view s = SignPrefix(Trim(text));
    int64_t v = 0;
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    // On overflow from_chars still moves past all the digits, so a full match with this error is a
    // well-formed number that is too large. With trailing junk it falls to the FormatError below.
    if (!s.empty() && end == s.data() + s.size() && ec == std::errc::result_out_of_range)
        throw OverflowError("Value '" + std::string(text) + "' is out of range for a 64-bit integer");
    if (s.empty() || ec != std::errc() || end != s.data() + s.size())
        throw FormatError("Input string '" + std::string(text) + "' was not in a correct format");
    return v;
}

int32_t ParseInt32(std::string_view text) {
    try {
        return CheckedInt32(ParseInt64(text));
    } catch (const OverflowError&) {
        throw OverflowError("Value '" + std::string(text) + "' is out of range for a 32-bit integer");
    }
}

std::optional<double> TryParseDouble(std::string_view text) { return ParseFloating<double>(text); }

double ParseDouble(std::string_view text) {
    // A number beyond the type's range, such as "1e999", also comes back empty and so ends in
    // FormatError, not OverflowError.
    if (auto v = ParseFloating<double>(text)) return *v;
    throw FormatError("Input string '" + std::string(text) + "' was not in a correct format");
}

float ParseFloat(std::string_view text) {
    if (auto v = ParseFloating<float>(text)) return *v;
    throw FormatError("Input string '" + std::string(text) + "' was not in a correct format");
}

std::string FormatFloat(float value) { return FormatShortest(value); }
std::string FormatDouble(double value) { return FormatShortest(value); }

std::string FormatThousands(int64_t value) {
    // via the unsigned magnitude so the most negative value works too
    const bool negative = value < 0;
    // Negating in unsigned arithmetic wraps instead of overflowing: -9223372036854775808 becomes
    // 9223372036854775808, which int64_t can't hold.
    uint64_t magnitude = negative ? ~static_cast<uint64_t>(value) + 1 : static_cast<uint64_t>(value);
    const std::string digits = std::to_string(magnitude);
    std::string out;
    out.reserve(digits.size() + digits.size() / 3 + 1);
    if (negative) out.push_back('-');
    for (size_t i = 0; i < digits.size(); ++i) {
        // A comma goes in where the digits left form whole groups of three: in "1234567" before
        // index 1 (six left) and index 4 (three left). The i > 0 test keeps "123" from starting
        // with one.
        if (i > 0 && (digits.size() - i) % 3 == 0) out.push_back(',');
        out.push_back(digits[i]);
    }
    return out;
}

int CompareVersions(std::string_view a, std::string_view b) {
    const auto va = ParseVersion(a);
    if (!va) throw FormatError("'" + std::string(a) + "' is not a version");
    const auto vb = ParseVersion(b);
    if (!vb) throw FormatError("'" + std::string(b) + "' is not a version");
    // Parts compare as numbers, so 1.10 is above 1.9. Four passes cover the longest version
    // ParseVersion accepts, and a part missing on both sides counts as equal.
    for (size_t i = 0; i < 4; ++i) {
        const int64_t x = i < va->size() ? (*va)[i] : -1;  // a missing part is lower than 0
        const int64_t y = i < vb->size() ? (*vb)[i] : -1;
        if (x != y) return x < y ? -1 : 1;
    }
    return 0;
}

}  // namespace platform
