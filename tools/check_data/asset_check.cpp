/*
 * Checks that the pictures, sprites, clips and templates named by the data or the code exist under
 * a given resource root, and returns one line per problem. Check switches the engine's global
 * root, reads the atlases listed in the index into a BuiltArt, then runs the data's names and the
 * code's names against it. Sprites are looked up in those parsed atlases, while images and clips
 * are located through the root at the moment of the call. Both kinds of lookup therefore have to
 * happen before the old root is put back.
 */
#include "asset_check.h"

#include <algorithm>
#include <set>
#include <sstream>

#include "engine/resources.h"
#include "engine/templates.h"
#include "engine/ui/atlas.h"
#include "framework/utils.h"

namespace fs = std::filesystem;

namespace AssetCheck {
namespace {

const std::vector<std::string> kImageExt = {".png", ".jpg"};
const std::vector<std::string> kClipExt = {".ogg", ".wav"};

// Read straight from the folder, leaving the engine's registry to the game.
BuiltArt ReadAtlases(std::vector<std::string>& out) {
    BuiltArt a;
    auto index = engine::Resources::LoadTextUtf8("Atlases/index");
    // Without an index the BuiltArt stays empty, so each sprite name checked later is reported
    // missing as well.
    if (!index) {
        out.push_back("Atlases/index.txt: missing, no atlas is built");
        return a;
    }
    std::istringstream in(*index);
    for (std::string name; std::getline(in, name);) {
        if (name.empty()) continue;
        auto bytes = engine::Resources::LoadBytes("Atlases/" + name, {".atlas"});
        if (!bytes) {
            out.push_back("atlas \"" + name + "\": no description");
            continue;
        }
        auto atlas = engine::Atlas::Parse(name, std::string(bytes->begin(), bytes->end()));
        // An atlas with a missing page image is still added below: the page gets its own line, and
        // the sprites it describes still count as found.
        for (const auto& page : atlas->pages)
            if (!engine::Resources::Locate(page.path, kImageExt))
                out.push_back("atlas \"" + name + "\": no image \"" + page.path + "\"");
        a.atlases.push_back(atlas);
    }
    return a;
}

// A name a record of the data declares: where it must be found depends on what the field holds.
void CheckDataName(const ConfigRules::AssetName& n, const BuiltArt& built, std::vector<std::string>& out) {
    using ConfigRules::Asset;
    const std::string head = n.where + ": ";
    switch (n.asset) {
        case Asset::None:
            break;
        case Asset::Picture:  // a texture path, or a sprite name without a folder
            // The slash decides: "UI/RespawnRing" is looked up as an image file, "Coins_01" as a
            // sprite in any atlas.
            if (n.name.find('/') != std::string::npos) {
                if (!BuiltArt::HasImage(n.name)) out.push_back(head + "names no image \"" + n.name + "\"");
            } else if (!built.HasSprite(n.name)) {
                out.push_back(head + "names no sprite \"" + n.name + "\" in any atlas");
            }
            break;
        case Asset::Sprite:
            if (!built.HasSprite(n.name)) out.push_back(head + "names no sprite \"" + n.name + "\" in any atlas");
            break;
        case Asset::AvatarSprite:  // rivals' pictures are drawn from the avatars' atlas
            if (!built.HasSprite(n.name, "Avatars"))
                out.push_back(head + "names no sprite \"" + n.name + "\" in atlas \"Avatars\"");
            break;
        case Asset::Clip:
            if (!BuiltArt::HasClip(n.name)) out.push_back(head + "names no clip \"" + n.name + "\"");
            break;
        case Asset::Template:
            // Asks the engine's template registry, not the resource folder, so the root in use
            // plays no part here.
            if (!engine::Templates::Has(n.name))
                out.push_back(head + "names no object template \"" + n.name + "\"");
            break;
    }
}

}  // namespace

bool BuiltArt::HasSprite(const std::string& sprite, const std::string& atlas) const {
    for (const auto& a : atlases)
        if ((atlas.empty() || a->name == atlas) && a->GetSprite(sprite)) return true;
    return false;
}

bool BuiltArt::HasImage(const std::string& path) {
    // The extension is dropped before the lookup, so a name ending in ".png" is also satisfied by
    // a ".jpg" of the same path.
    return engine::Resources::Locate(Utils::StripExtensions(path), kImageExt).has_value();
}

bool BuiltArt::HasClip(const std::string& path) {
    return engine::Resources::Locate(Utils::StripExtensions(path), kClipExt).has_value();
}

std::vector<std::string> Check(const std::vector<ConfigRules::AssetName>& dataNames,
                               const fs::path& resources) {
    std::vector<std::string> out;
    const std::string before = engine::Resources::root();
    // The caller may have left the root on another folder, as main does with its scrambled
    // configs, so it is switched before anything is read.
    engine::Resources::SetRoot(resources.string());
    BuiltArt atlases = ReadAtlases(out);
    // the names the data's records declare, each once
    std::set<std::string> seen;
    for (const ConfigRules::AssetName& n : dataNames)
        if (seen.insert(n.where + "\n" + n.name).second) CheckDataName(n, atlases, out);
    for (const std::string& line : CheckCodeNames(atlases)) out.push_back(line);
    engine::Resources::SetRoot(before);
    return out;
}

}  // namespace AssetCheck
