// The asset side of the data checker: every picture, sprite, clip and object template the data or
// the code names must be in the built resources, found the way the game finds it.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "config/config_rules.h"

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

// The names the data's records declare (ConfigRules::AssetNames) and the names the code
// registers: one line per missing name; empty when everything is there. The game's object
// templates must be registered before.
std::vector<std::string> Check(const std::vector<ConfigRules::AssetName>& dataNames,
                               const std::filesystem::path& resources);

// The names the code registers where it names them (engine::ArtNames), each looked up in what
// was built: one line per missing name, saying what and the source file naming it.
std::vector<std::string> CheckCodeNames(const BuiltArt& built);

}  // namespace AssetCheck
