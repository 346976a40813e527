// Command-line flags of the desktop build (for developers and tests; players use none).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace zvapp {

struct Options {
    bool headless = false;
    std::optional<int64_t> frames;  // stop after this many frames
    std::optional<std::string> cacheDir;
    std::optional<uint32_t> seed;
    std::optional<std::string> screenshot;
    std::optional<std::string> touches;
    std::optional<std::string> resources;
    bool verbose = false;  // turns on the game's gated logging
    bool help = false;
};

// Returns none and fills the error on a bad command line.
std::optional<Options> ParseOptions(const std::vector<std::string>& args, std::string& error);
std::string Usage();

}  // namespace zvapp
