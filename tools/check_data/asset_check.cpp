#include "asset_check.h"

#include <algorithm>
#include <map>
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

struct Atlases {
    std::vector<std::shared_ptr<engine::Atlas>> all;  // in the index's order
    bool Has(const std::string& sprite, const std::string& only = "") const {
        for (const auto& a : all)
            if ((only.empty() || a->name == only) && a->GetSprite(sprite)) return true;
        return false;
    }
};

// Read straight from the folder, leaving the engine's registry to the game.
Atlases ReadAtlases(std::vector<std::string>& out) {
    Atlases a;
    auto index = engine::Resources::LoadTextUtf8("Atlases/index");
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
        if (!engine::Resources::Locate(atlas->texturePath, kImageExt))
            out.push_back("atlas \"" + name + "\": no image \"" + atlas->texturePath + "\"");
        a.all.push_back(atlas);
    }
    return a;
}

bool HasImage(const std::string& name) { return engine::Resources::Locate(Utils::StripExtensions(name), kImageExt).has_value(); }
bool HasClip(const std::string& name) { return engine::Resources::Locate(Utils::StripExtensions(name), kClipExt).has_value(); }

// A name a record of the data declares: where it must be found depends on what the field holds.
void CheckDataName(const ConfigRules::AssetName& n, const Atlases& atlases, std::vector<std::string>& out) {
    using ConfigRules::Asset;
    const std::string head = n.where + ": ";
    switch (n.asset) {
        case Asset::None:
            break;
        case Asset::Picture:  // a texture path, or a sprite name without a folder
            if (n.name.find('/') != std::string::npos) {
                if (!HasImage(n.name)) out.push_back(head + "names no image \"" + n.name + "\"");
            } else if (!atlases.Has(n.name)) {
                out.push_back(head + "names no sprite \"" + n.name + "\" in any atlas");
            }
            break;
        case Asset::Sprite:
            if (!atlases.Has(n.name)) out.push_back(head + "names no sprite \"" + n.name + "\" in any atlas");
            break;
        case Asset::AvatarSprite:  // rivals' pictures are drawn from the avatars' atlas
            if (!atlases.Has(n.name, "Avatars"))
                out.push_back(head + "names no sprite \"" + n.name + "\" in atlas \"Avatars\"");
            break;
        case Asset::Clip:
            if (!HasClip(n.name)) out.push_back(head + "names no clip \"" + n.name + "\"");
            break;
        case Asset::Template:
            if (!engine::Templates::Has(n.name))
                out.push_back(head + "names no object template \"" + n.name + "\"");
            break;
    }
}

}  // namespace

std::vector<std::string> Check(const std::vector<ConfigRules::AssetName>& dataNames,
                               const fs::path& resources) {
    std::vector<std::string> out;
    const std::string before = engine::Resources::root();
    engine::Resources::SetRoot(resources.string());
    Atlases atlases = ReadAtlases(out);

    // the names the data's records declare, each once
    std::set<std::string> seen;
    for (const ConfigRules::AssetName& n : dataNames)
        if (seen.insert(n.where + "\n" + n.name).second) CheckDataName(n, atlases, out);

    // the names the code builds itself
    for (const CodeAsset& c : CodeAssets()) {
        switch (c.kind) {
            case Kind::Image:
                if (!HasImage(c.name)) out.push_back(std::string("code: no image \"") + c.name + "\"");
                break;
            case Kind::Clip:
                if (!HasClip(c.name)) out.push_back(std::string("code: no clip \"") + c.name + "\"");
                break;
            case Kind::Sprite:
                if (!atlases.Has(c.name, c.atlas))
                    out.push_back(std::string("code: no sprite \"") + c.name + "\" in atlas \"" + c.atlas + "\"");
                break;
        }
    }
    engine::Resources::SetRoot(before);
    return out;
}

}  // namespace AssetCheck
