// The layout of a resource pack: every file below one resource folder in one file, so a loader
// opens one file instead of one per resource. Little-endian throughout:
//
//   "ZVPK", u32 version, u32 entry count, u32 index size in bytes
//   per entry: u32 offset (from the pack's start), u32 length, u16 name length, the name
//   then the files' bytes, each exactly as its loose file holds it
//
// Names are the files' paths below the folder with their extension ("Vehicles/Bus.bytes").
// Nothing here reads or writes files: the build's tool writes what Encode makes, the resource
// layer reads what ParseIndex accepts.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine {

struct ResourcePack {
    static constexpr std::string_view kMagic = "ZVPK";
    static constexpr uint32_t kVersion = 1;
    static constexpr size_t kHeaderSize = 16;

    struct Entry {
        std::string name;
        uint32_t offset = 0;
        uint32_t length = 0;
    };

    // The pack of these files (name, bytes), in name order; false (and why) when a name is not a
    // safe relative one, is named twice, or the pack would not fit its 32-bit offsets.
    static bool Encode(std::vector<std::pair<std::string, std::string>> files, std::string& out,
                       std::string* why);
    // The index of a pack whose first bytes are head (at least the header and the index) and
    // whose whole size is fileSize. False, with why, when it is no pack of this version or any
    // entry is unsafe or reaches past the end.
    static bool ParseIndex(std::string_view head, uint64_t fileSize, std::vector<Entry>& entries,
                           std::string* why);
    // The header and index size of a pack starting with head (at least kHeaderSize bytes), or 0
    // when head is no pack header.
    static uint64_t IndexEnd(std::string_view head);
    // A name a pack may hold: relative, no "..", no empty part, no backslash or NUL.
    static bool SafeName(std::string_view name);
};

}  // namespace engine
