// A table case's text as a label for its test's name: letters and digits as they are, every other
// byte as _ and its two hex digits, so the name is the same in every build and safe in a ctest name.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>

namespace testsupport {

inline std::string CaseLabel(std::string_view text) {
    if (text.empty()) return "empty";
    std::string out;
    for (const char c : text) {
        const auto u = static_cast<unsigned char>(c);
        if ((u >= '0' && u <= '9') || (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z')) {
            out += c;
        } else {
            char hex[4];
            std::snprintf(hex, sizeof hex, "_%02x", u);
            out += hex;
        }
    }
    return out;
}

}  // namespace testsupport
