/*
 * Wraps OpenSSL's digest and Base64 block calls in functions that take and return byte strings.
 * The URL-safe forms translate alphabet and padding around the standard ones, and GUIDs are random
 * bytes with six bits fixed, written in hex. A failed digest throws, whereas malformed Base64
 * comes back as no value.
 */
#include "platform/crypto.h"

#include <openssl/evp.h>

#include <stdexcept>

#include "engine/text.h"
#include "platform/entropy.h"
#include "platform/errors.h"

namespace platform {
namespace {

std::string Sha1Raw(std::string_view bytes) {
    unsigned char md[EVP_MAX_MD_SIZE];
    unsigned int len = 0;
    if (EVP_Digest(bytes.data(), bytes.size(), md, &len, EVP_sha1(), nullptr) != 1)
        throw Error("SHA-1 digest failed");
    return std::string(reinterpret_cast<const char*>(md), len);
}

bool IsBase64Char(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' || c == '/';
}

}  // namespace

std::string ToHex(std::string_view bytes) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string out;
    out.reserve(bytes.size() * 2);
    // Unsigned, because a negative char would shift to a negative index; byte 0xAF gives "af".
    for (unsigned char b : bytes) {
        out.push_back(kDigits[b >> 4]);
        out.push_back(kDigits[b & 0x0f]);
    }
    return out;
}

std::string SHA1Hex(std::string_view bytes) { return ToHex(Sha1Raw(bytes)); }

std::string SHA1Encode(std::string_view utf8Text) {
    // ASCII with "?" for every UTF-16 unit outside it: a character beyond the BMP gives "??"
    const std::u16string units = engine::Utf8ToUtf16(utf8Text);
    std::string ascii;
    ascii.reserve(units.size());
    // Texts that differ only in their non-ASCII units share a digest, as each such unit becomes
    // the same "?".
    for (char16_t u : units) ascii.push_back(u < 0x80 ? static_cast<char>(u) : '?');
    return SHA1Hex(ascii);
}

std::string Base64Encode(std::string_view bytes) {
    // Each started group of 3 bytes takes 4 characters, so 4 bytes need 8. EVP_EncodeBlock's
    // closing NUL lands on the string's own terminator.
    std::string out(4 * ((bytes.size() + 2) / 3), '\0');
    const int n = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                                  reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<int>(bytes.size()));
    out.resize(n < 0 ? 0 : static_cast<size_t>(n));
    return out;
}

std::optional<std::string> Base64Decode(std::string_view text) {
    // EVP_DecodeBlock skips blanks and keeps padding bytes, so check the shape first
    if (text.size() % 4 != 0) return std::nullopt;
    size_t padding = 0;
    if (!text.empty() && text.back() == '=') ++padding;
    if (text.size() >= 2 && text[text.size() - 2] == '=') ++padding;
    // An "=" before the counted padding fails here: "AB=C" counts one, yet its third character is
    // still tested.
    for (size_t i = 0; i < text.size() - padding; ++i)
        if (!IsBase64Char(text[i])) return std::nullopt;
    if (text.empty()) return std::string();
    std::string out(3 * (text.size() / 4), '\0');
    const int n = EVP_DecodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                                  reinterpret_cast<const unsigned char*>(text.data()), static_cast<int>(text.size()));
    if (n < 0 || static_cast<size_t>(n) < padding) return std::nullopt;
    // The decoder returns 3 bytes for every 4 characters, padding included: "QQ==" gives 3, less
    // 2, leaving the single byte "A".
    out.resize(static_cast<size_t>(n) - padding);
    return out;
}

std::string Base64UrlEncode(std::string_view bytes) {
    std::string s = Base64Encode(bytes);
    while (!s.empty() && s.back() == '=') s.pop_back();
    for (char& c : s) {
        if (c == '+') c = '-';
        else if (c == '/') c = '_';
    }
    return s;
}

std::optional<std::string> Base64UrlDecode(std::string_view text) {
    std::string s(text);
    while (!s.empty() && s.back() == '=') s.pop_back();
    for (char& c : s) {
        // The mapping is strict: a "+" or "/" in the input is refused, not taken as its URL-safe
        // twin.
        if (c == '-') c = '+';
        else if (c == '_') c = '/';
        else if (c == '+' || c == '/') return std::nullopt;
    }
    switch (s.size() % 4) {
        // One leftover character holds 6 bits, too few for a byte; two or three are enough for one
        // or two bytes.
        case 1: return std::nullopt;
        case 2: s += "=="; break;
        case 3: s += "="; break;
        default: break;
    }
    return Base64Decode(s);
}

std::string RandomBytes(size_t n) { return Entropy::Bytes(n); }

std::string NewGuid() {
    std::string b = RandomBytes(16);
    b[6] = static_cast<char>((static_cast<unsigned char>(b[6]) & 0x0f) | 0x40);  // version 4
    // Sets the top two bits to 10, so the fourth group starts with 8, 9, a or b; 0xFF becomes
    // 0xBF.
    b[8] = static_cast<char>((static_cast<unsigned char>(b[8]) & 0x3f) | 0x80);  // RFC 4122 variant
    const std::string hex = ToHex(b);
    return hex.substr(0, 8) + "-" + hex.substr(8, 4) + "-" + hex.substr(12, 4) + "-" + hex.substr(16, 4) + "-" +
           hex.substr(20, 12);
}

}  // namespace platform
