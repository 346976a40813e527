// Scrambles configuration texts for the game's resources: every UTF-16 code unit of the JSON text
// is XORed with the repeating configuration key and written as raw UTF-16LE.
//
//   config_scrambler KEY INPUT.json OUTPUT.bytes
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

#include "engine/text.h"

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: config_scrambler KEY INPUT OUTPUT\n");
        return 2;
    }
    const std::u16string key = engine::Utf8ToUtf16(argv[1]);
    if (key.empty()) {
        std::fprintf(stderr, "config_scrambler: empty key\n");
        return 2;
    }
    std::ifstream in(argv[2], std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "config_scrambler: cannot read %s\n", argv[2]);
        return 1;
    }
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (text.size() >= 3 && text.compare(0, 3, "\xEF\xBB\xBF") == 0) text.erase(0, 3);  // byte-order mark
    std::u16string units = engine::Utf8ToUtf16(text);
    std::string out;
    out.reserve(units.size() * 2);
    for (size_t i = 0; i < units.size(); ++i) {
        char16_t u = static_cast<char16_t>(units[i] ^ key[i % key.size()]);
        out.push_back(static_cast<char>(u & 0xFF));
        out.push_back(static_cast<char>(u >> 8));
    }
    std::string tmp = std::string(argv[3]) + ".tmp";
    {
        std::ofstream o(tmp, std::ios::binary | std::ios::trunc);
        if (!o) {
            std::fprintf(stderr, "config_scrambler: cannot write %s\n", argv[3]);
            return 1;
        }
        o.write(out.data(), static_cast<std::streamsize>(out.size()));
        if (!o) return 1;
    }
    if (std::rename(tmp.c_str(), argv[3]) != 0) {
        std::fprintf(stderr, "config_scrambler: cannot replace %s\n", argv[3]);
        return 1;
    }
    return 0;
}
