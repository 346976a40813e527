// Digests and encodings: SHA-1 as hexadecimal, Base64 (standard and URL-safe) and version-4 GUIDs.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

// SHA-1 of the text taken as ASCII (each UTF-16 unit outside ASCII counts as "?"), as 40
// lower-case hexadecimal digits.
std::string SHA1Encode(std::string_view utf8Text);
// SHA-1 of raw bytes, 40 lower-case hexadecimal digits.
std::string SHA1Hex(std::string_view bytes);

// Base64 of raw bytes (held in a std::string).
std::string Base64Encode(std::string_view bytes);                  // "+/" with "=" padding
std::optional<std::string> Base64Decode(std::string_view text);    // none when malformed
std::string Base64UrlEncode(std::string_view bytes);               // "-_" without padding
std::optional<std::string> Base64UrlDecode(std::string_view text); // padding optional

// A new random version-4 GUID: 36 lower-case characters, 8-4-4-4-12.
std::string NewGuid();
// n random bytes from the system's secure generator (or a seeded run's stream: platform::Entropy).
std::string RandomBytes(size_t n);
std::string ToHex(std::string_view bytes);  // lower case, two digits per byte

}  // namespace platform
