// The asset side of the data checker: every picture, sprite and clip the data or the code names
// must be in the built resources, found the way the game finds it.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace engine {
class Atlas;
}

namespace AssetCheck {

// What the built resources hold (under the resource root in use).
struct BuiltArt {
    std::vector<std::shared_ptr<engine::Atlas>> atlases;                             // in the index's order
    bool HasSprite(const std::string& sprite, const std::string& atlas = "") const;  // "" = any atlas
    static bool HasImage(const std::string& path);                                   // extension optional
    static bool HasClip(const std::string& path);
};

// One line per missing name; empty when everything is there.
std::vector<std::string> Check(const std::filesystem::path& configs, const std::filesystem::path& resources);

// The names the code registers where it names them (engine::ArtNames), each looked up in what
// was built: one line per missing name, saying what and the source file naming it.
std::vector<std::string> CheckCodeNames(const BuiltArt& built);

}  // namespace AssetCheck
