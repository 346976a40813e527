/*
 * Turns reply fields into typed values and compares dotted versions. AppVersionAtMost parses both
 * the reply's limit and the application's own version before ordering them, and answers false when
 * either cannot be read.
 */
#include "backend/api_replies.h"

#include <algorithm>

#include "framework/utils.h"

namespace ApiReplies {

std::optional<std::vector<int64_t>> ParseVersion(const std::string& text) {
    std::vector<int64_t> parts;
    size_t start = 0;
    for (;;) {
        const size_t dot = text.find('.', start);
        const std::string part =
            text.substr(start, dot == std::string::npos ? std::string::npos : dot - start);
        // Nine digits at most keep stoll from overflowing; the check for an empty part turns away
        // "1..2" and "1.".
        if (part.empty() || part.size() > 9) return std::nullopt;
        // stoll alone would take signs, leading blanks and trailing letters.
        for (const char c : part)
            if (c < '0' || c > '9') return std::nullopt;
        parts.push_back(std::stoll(part));
        if (dot == std::string::npos) break;
        start = dot + 1;
    }
    if (parts.size() < 2 || parts.size() > 4) return std::nullopt;
    return parts;
}

// a <= b, part by part from the left; a missing part is lower than 0
bool VersionAtMost(const std::vector<int64_t>& a, const std::vector<int64_t>& b) {
    for (size_t i = 0; i < std::max(a.size(), b.size()); ++i) {
        // Parsed parts are never negative, so -1 sorts a missing one lowest: "1.2" is at most
        // "1.2.0", but not the other way round.
        const int64_t x = i < a.size() ? a[i] : -1;
        const int64_t y = i < b.size() ? b[i] : -1;
        if (x != y) return x < y;
    }
    return true;
}

bool AppVersionAtMost(const platform::JsonDict& reply, const char* key) {
    const auto text = platform::DictReader(&reply).GetString(key);
    if (!text) return false;
    const auto limit = ParseVersion(*text);
    const auto app = ParseVersion(Utils::AppVersion());
    return limit && app && VersionAtMost(*app, *limit);
}

// "u" as a number or a text holding a whole number
std::optional<int64_t> LastUpdated(const platform::JsonDict& reply) {
    const auto it = reply.find("u");
    if (it == reply.end()) return std::nullopt;
    // The text form lets a number and a text take the same path.
    return platform::TryParseInt64(platform::TextForm(*it));
}

std::string TextOf(const platform::JsonDict& reply, const char* key) {
    const auto it = reply.find(key);
    return it == reply.end() ? std::string() : platform::TextForm(*it);
}

}  // namespace ApiReplies
