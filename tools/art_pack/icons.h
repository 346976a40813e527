// Icons drawn from Iconify JSON icon sets (the npm packages under tools/art/icons): found by
// "set:name", recoloured with one of our paints and handed to an SVG source.
#pragma once

#include <filesystem>
#include <map>
#include <nlohmann/json.hpp>
#include <string>

namespace art {

struct Icon {
    std::string viewBox;  // "left top width height" of the icon's own grid
    std::string body;     // SVG elements painted with currentColor
};

// The icon `name` of a parsed set, aliases followed and their flips and quarter turns applied.
// Throws std::runtime_error when the icon is not in the set or the JSON is not a set.
Icon FindIcon(const nlohmann::json& set, const std::string& name);

// The icon's body painted `colour` throughout. Throws for an icon that brings colours of its own:
// those would not follow the game's palette.
std::string Recoloured(const Icon& icon, const std::string& colour);

// The sets under one folder of installed packages (root/@iconify-json/<set>/icons.json), each read
// once. Get("game-icons:key") throws, naming the file and how to install it, when a set is missing.
class IconSets {
  public:
    explicit IconSets(std::filesystem::path root) : root_(std::move(root)) {}
    const Icon& Get(const std::string& ref);

  private:
    std::filesystem::path root_;
    std::map<std::string, nlohmann::json> sets_;
    std::map<std::string, Icon> icons_;
};

}  // namespace art
