// The asset side of the data checker: every picture, sprite and clip the data or the code names
// must be in the built resources, found the way the game finds it.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace AssetCheck {

enum class Kind { Image, Sprite, Clip };

struct CodeAsset {
    Kind kind;
    const char* name;
    const char* atlas;  // sprites: the atlas the code sets; others: unused
};

// Names the code builds itself (not written in any text).
const std::vector<CodeAsset>& CodeAssets();

// One line per missing name; empty when everything is there.
std::vector<std::string> Check(const std::filesystem::path& configs, const std::filesystem::path& resources);

}  // namespace AssetCheck
