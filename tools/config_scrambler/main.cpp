// Scrambles configuration texts for the game's resources: every UTF-16 code unit of the JSON text
// is XORed with the repeating configuration key and written as raw UTF-16LE. The pack form puts
// scrambled texts, byte for byte, into one resource pack the game reads in one go.
//
//   config_scrambler KEY INPUT.json OUTPUT.bytes
//   config_scrambler --pack OUTPUT.pack FOLDER NAME...    (NAME: a file below FOLDER, "A/B.bytes")
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "engine/resource_pack.h"
#include "engine/text.h"

namespace {

// out written whole, or left as it was
bool Replace(const std::string& path, const std::string& bytes) {
    const std::string tmp = path + ".tmp";
    {
        std::ofstream o(tmp, std::ios::binary | std::ios::trunc);
        if (!o) {
            std::fprintf(stderr, "config_scrambler: cannot write %s\n", path.c_str());
            return false;
        }
        o.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        if (!o) {
            std::fprintf(stderr, "config_scrambler: cannot write %s\n", path.c_str());
            return false;
        }
    }
    if (std::rename(tmp.c_str(), path.c_str()) != 0) {
        std::fprintf(stderr, "config_scrambler: cannot replace %s\n", path.c_str());
        return false;
    }
    return true;
}

int Pack(int argc, char** argv) {
    if (argc < 4) {
        std::fprintf(stderr, "usage: config_scrambler --pack OUTPUT FOLDER NAME...\n");
        return 2;
    }
    std::vector<std::pair<std::string, std::string>> files;
    for (int i = 4; i < argc; ++i) {
        const std::string file = std::string(argv[3]) + "/" + argv[i];
        std::ifstream in(file, std::ios::binary);
        if (!in) {
            std::fprintf(stderr, "config_scrambler: cannot read %s\n", file.c_str());
            return 1;
        }
        files.emplace_back(argv[i], std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>()));
    }
    std::string pack, why;
    if (!engine::ResourcePack::Encode(std::move(files), pack, &why)) {
        std::fprintf(stderr, "config_scrambler: cannot pack %s: %s\n", argv[2], why.c_str());
        return 1;
    }
    return Replace(argv[2], pack) ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc >= 2 && std::strcmp(argv[1], "--pack") == 0) return Pack(argc, argv);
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
    return Replace(argv[3], out) ? 0 : 1;
}
