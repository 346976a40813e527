/*
 * Turns a "#" colour text into float channels from 0 to 1, or nothing on a wrong length or
 * character, by checking the whole text before HexDigit's results are used as values.
 */
#include "framework/html_color.h"

#include <cstdint>

namespace {

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

std::optional<engine::Color> ParseHtmlColor(std::string_view text) {
    if (text.size() < 2 || text[0] != '#') return std::nullopt;
    const std::string_view digits = text.substr(1);
    const size_t n = digits.size();
    if (n != 3 && n != 4 && n != 6 && n != 8) return std::nullopt;
    // Rejecting -1 here lets the arithmetic below use each digit unchecked.
    for (const char c : digits)
        if (HexDigit(c) < 0) return std::nullopt;

    const bool shortForm = n <= 4;
    const size_t channels = shortForm ? n : n / 2;
    // Alpha stays 1 when three channels are read; "#0f08" reads four, its last 8 * 16 + 8 = 136,
    // so alpha is 136 / 255.
    float parts[4] = {1, 1, 1, 1};
    for (size_t i = 0; i < channels; ++i) {
        int value;
        if (shortForm) {
            const int d = HexDigit(digits[i]);
            value = d * 16 + d;  // "#f80" is "#ff8800"
        } else {
            value = HexDigit(digits[2 * i]) * 16 + HexDigit(digits[2 * i + 1]);
        }
        parts[i] = static_cast<float>(value) / 255.0f;
    }
    return engine::Color(parts[0], parts[1], parts[2], parts[3]);
}
