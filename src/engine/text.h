// UTF-8 / UTF-16 conversion used where texts are handled as 16-bit code units.
#pragma once

#include <string>
#include <string_view>

namespace engine {

std::u16string Utf8ToUtf16(std::string_view s);
// Lone surrogates become U+FFFD.
std::string Utf16ToUtf8(std::u16string_view s);

}  // namespace engine
