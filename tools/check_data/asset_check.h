// The asset side of the data checker, kept apart from the configuration rules: every picture,
// sprite, clip and object template the data or the code names must be in the built resources (or
// registered), found the way the game finds it. The data's names are the ones its readers declare
// (ConfigRules::AssetNames); the code's are listed in code_assets.cpp.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "config/config_rules.h"

namespace AssetCheck {

enum class Kind { Image, Sprite, Clip };

struct CodeAsset {
    Kind kind;
    const char* name;
    const char* atlas;  // sprites: the atlas the code sets; others: unused
};

// Names the code builds itself (not written in any text).
const std::vector<CodeAsset>& CodeAssets();

// One line per missing name; empty when everything is there. The game's object templates must be
// registered before.
std::vector<std::string> Check(const std::vector<ConfigRules::AssetName>& dataNames,
                               const std::filesystem::path& resources);

}  // namespace AssetCheck
