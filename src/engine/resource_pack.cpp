/*
 * Writes and reads a pack's header and index in memory. Encode sorts and checks the files, sizes
 * the index first so that the data offsets are known, then writes header, index and data in one
 * pass. ParseIndex takes no count, length or offset on its word: each is held against the index
 * end or the file size before use.
 */
#include "engine/resource_pack.h"

#include <algorithm>
#include <limits>

namespace engine {
namespace {

// Lowest byte first whatever the host's order: 0x01020304 goes out as 04 03 02 01.
void PutU32(std::string& out, uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

void PutU16(std::string& out, uint16_t v) {
    out.push_back(static_cast<char>(v & 0xFF));
    out.push_back(static_cast<char>(v >> 8));
}

// The caller must have checked that four bytes exist at `at`. The cast to unsigned char keeps
// bytes from 0x80 up from being sign-extended over the higher ones.
uint32_t GetU32(std::string_view s, size_t at) {
    uint32_t v = 0;
    for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(s[at + static_cast<size_t>(i)]);
    return v;
}

uint16_t GetU16(std::string_view s, size_t at) {
    return static_cast<uint16_t>(static_cast<unsigned char>(s[at]) | (static_cast<unsigned char>(s[at + 1]) << 8));
}

}  // namespace

bool ResourcePack::SafeName(std::string_view name) {
    // Two dots are refused anywhere, so "a..b" is no name either.
    if (name.empty() || name.front() == '/' || name.find("..") != std::string_view::npos) return false;
    if (name.find('\\') != std::string_view::npos || name.find('\0') != std::string_view::npos) return false;
    return name.back() != '/' && name.find("//") == std::string_view::npos;
}

bool ResourcePack::Encode(std::vector<std::pair<std::string, std::string>> files, std::string& out,
                          std::string* why) {
    // Sorting puts equal names side by side, so the loop finds duplicates by looking at the
    // previous one only, and the order the files came in does not change the pack.
    std::sort(files.begin(), files.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    uint64_t indexSize = 0, dataSize = 0;
    for (size_t i = 0; i < files.size(); ++i) {
        const std::string& name = files[i].first;
        if (!SafeName(name) || name.size() > std::numeric_limits<uint16_t>::max()) {
            *why = "\"" + name + "\" is not a safe resource name";
            return false;
        }
        if (i > 0 && files[i - 1].first == name) {
            *why = "\"" + name + "\" is named twice";
            return false;
        }
        // 10 is the fixed part of an entry: offset 4, length 4, name length 2.
        indexSize += 10 + name.size();
        dataSize += files[i].second.size();
    }
    // The sums are 64-bit, so too large a total is seen here and the 32-bit casts below lose
    // nothing.
    if (kHeaderSize + indexSize + dataSize > std::numeric_limits<uint32_t>::max()) {
        *why = "the files do not fit one pack";
        return false;
    }
    out.clear();
    out.reserve(static_cast<size_t>(kHeaderSize + indexSize + dataSize));
    out.append(kMagic);
    PutU32(out, kVersion);
    PutU32(out, static_cast<uint32_t>(files.size()));
    PutU32(out, static_cast<uint32_t>(indexSize));
    // Data starts right after the index. Files "a" of 3 bytes and "b" of 5 give an index of 22, so
    // their offsets are 38 and 41 and the pack is 46 bytes.
    auto offset = static_cast<uint32_t>(kHeaderSize + indexSize);
    for (const auto& [name, bytes] : files) {
        PutU32(out, offset);
        PutU32(out, static_cast<uint32_t>(bytes.size()));
        PutU16(out, static_cast<uint16_t>(name.size()));
        out.append(name);
        offset += static_cast<uint32_t>(bytes.size());
    }
    for (const auto& file : files) out.append(file.second);
    return true;
}

uint64_t ResourcePack::IndexEnd(std::string_view head) {
    if (head.size() < kHeaderSize || head.substr(0, kMagic.size()) != kMagic) return 0;
    // Byte 12 holds the index size. The version is not looked at here; ParseIndex does that.
    return kHeaderSize + GetU32(head, 12);
}

bool ResourcePack::ParseIndex(std::string_view head, uint64_t fileSize, std::vector<Entry>& entries,
                              std::string* why) {
    entries.clear();
    if (head.size() < kHeaderSize || fileSize < kHeaderSize) {
        *why = "it is shorter than its header";
        return false;
    }
    if (head.substr(0, kMagic.size()) != kMagic) {
        *why = "it does not start with \"ZVPK\"";
        return false;
    }
    if (const uint32_t version = GetU32(head, 4); version != kVersion) {
        *why = "its version is " + std::to_string(version) + ", not " + std::to_string(kVersion);
        return false;
    }
    const uint32_t count = GetU32(head, 8);
    const uint64_t indexEnd = IndexEnd(head);
    if (indexEnd > fileSize || indexEnd > head.size()) {
        *why = "its index reaches past its end";
        return false;
    }
    // The count is the file's own claim, so the reservation is capped by how many 10-byte entries
    // the index could hold.
    entries.reserve(std::min<uint64_t>(count, (indexEnd - kHeaderSize) / 10));
    size_t at = kHeaderSize;
    for (uint32_t i = 0; i < count; ++i) {
        if (at + 10 > indexEnd) {
            *why = "its index is shorter than its " + std::to_string(count) + " entries";
            return false;
        }
        Entry e;
        e.offset = GetU32(head, at);
        e.length = GetU32(head, at + 4);
        const uint16_t nameLength = GetU16(head, at + 8);
        at += 10;
        if (at + nameLength > indexEnd) {
            *why = "its index is shorter than its " + std::to_string(count) + " entries";
            return false;
        }
        e.name.assign(head.substr(at, nameLength));
        at += nameLength;
        if (!SafeName(e.name)) {
            *why = "entry \"" + e.name + "\" is not a safe resource name";
            return false;
        }
        // Widened to 64 bits so the sum cannot wrap: 0xFFFFFFF0 + 0x20 would be 0x10 in 32 bits
        // and pass.
        if (e.offset < indexEnd || uint64_t{e.offset} + e.length > fileSize) {
            *why = "entry \"" + e.name + "\" lies outside its data";
            return false;
        }
        entries.push_back(std::move(e));
    }
    if (at != indexEnd) {
        *why = "its index holds more than its " + std::to_string(count) + " entries";
        return false;
    }
    return true;
}

}  // namespace engine
