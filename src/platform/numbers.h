// Number rules the game relies on: rounding half to even, truncation, checked 32-bit conversions,
// invariant parsing and formatting, thousands separators and dotted version comparison.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

// rounding (OverflowError when the result does not fit, or for NaN)
int32_t RoundToInt32(double value);  // nearest, halves to the even one: 2.5 -> 2, 3.5 -> 4
int64_t RoundToInt64(double value);
int32_t TruncateToInt32(double value);  // toward zero: 12.9 -> 12, -12.9 -> -12
int64_t TruncateToInt64(double value);

// checked 32-bit arithmetic (OverflowError instead of wrapping)
int32_t CheckedInt32(int64_t value);
int32_t CheckedAdd(int32_t a, int32_t b);
int32_t CheckedSubtract(int32_t a, int32_t b);
int32_t CheckedMultiply(int32_t a, int32_t b);
uint32_t CheckedUInt32(int64_t value);  // a negative number is an overflow too

// parsing, whatever the locale: optional blanks around, an optional sign
std::optional<int64_t> TryParseInt64(std::string_view text);  // whole numbers only ("1.5" fails)
int64_t ParseInt64(std::string_view text);                     // FormatError / OverflowError
int32_t ParseInt32(std::string_view text);                     // FormatError / OverflowError
std::optional<double> TryParseDouble(std::string_view text);   // "12.9", "-3", "1e5"
double ParseDouble(std::string_view text);                     // FormatError
float ParseFloat(std::string_view text);                       // FormatError; rounded once, to float

// formatting, whatever the locale: shortest text that reads back to the same value ("0.33", "3")
std::string FormatFloat(float value);
std::string FormatDouble(double value);
std::string FormatThousands(int64_t value);  // "{0:#,###,###,##0}": 0 -> "0", 1234567 -> "1,234,567"

// dotted versions of two to four whole parts; a missing part is lower than 0 (1.2 < 1.2.0).
// Answers -1, 0 or 1; FormatError for a text that is no such version.
int CompareVersions(std::string_view a, std::string_view b);

}  // namespace platform
