#include "asset_check.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>

#include "engine/resources.h"
#include "engine/ui/atlas.h"
#include "framework/utils.h"

namespace fs = std::filesystem;
using nlohmann::json;

namespace AssetCheck {
namespace {

const std::vector<std::string> kImageExt = {".png", ".jpg"};
const std::vector<std::string> kClipExt = {".ogg", ".wav"};
const std::set<std::string> kPictureKeys = {"texture", "left", "right", "glow", "beamMajor", "beamMinor",
                                            "impact", "muzzleFlash", "projectile", "icon"};

// Read straight from the folder, leaving the engine's registry to the game.
BuiltArt ReadAtlases(std::vector<std::string>& out) {
    BuiltArt a;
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
        a.atlases.push_back(atlas);
    }
    return a;
}

struct Walker {
    const std::string& text;
    const BuiltArt& atlases;
    std::vector<std::string>& out;

    void Walk(const json& v, std::vector<std::string>& keys) {
        if (v.is_object()) {
            for (auto it = v.begin(); it != v.end(); ++it) {
                keys.push_back(it.key());
                Walk(it.value(), keys);
                keys.pop_back();
            }
        } else if (v.is_array()) {
            for (const auto& e : v) Walk(e, keys);
        } else if (v.is_string()) {
            Name(v.get<std::string>(), keys);
        }
    }

    bool Under(const std::vector<std::string>& keys, const char* k) const {
        return std::find(keys.begin(), keys.end(), k) != keys.end();
    }

    void Name(const std::string& name, const std::vector<std::string>& keys) {
        if (name.empty() || keys.empty()) return;
        const std::string& key = keys.back();
        std::string where;
        for (const auto& k : keys) where += (where.empty() ? "" : ".") + k;
        const std::string head = "\"" + text + "\": \"" + where + "\": ";
        if ((key == "filename" && Under(keys, "MasterVolumeConfig")) || key == "music") {
            if (!BuiltArt::HasClip(name)) out.push_back(head + "no clip \"" + name + "\"");
        } else if (key == "portrait") {
            // rivals' pictures are drawn from the avatars' atlas
            if (!atlases.HasSprite(name, "Avatars"))
                out.push_back(head + "no sprite \"" + name + "\" in atlas \"Avatars\"");
        } else if (key == "spriteName" || key == "spritename") {
            if (!atlases.HasSprite(name)) out.push_back(head + "no sprite \"" + name + "\" in any atlas");
        } else if (kPictureKeys.count(key)) {
            if (name.find('/') != std::string::npos) {
                if (!BuiltArt::HasImage(name)) out.push_back(head + "no image \"" + name + "\"");
            } else if (key == "texture" && Under(keys, "configFiles")) {
                // names a text, not a picture
            } else if (key == "icon" || key == "texture") {
                if (!atlases.HasSprite(name)) out.push_back(head + "no sprite \"" + name + "\" in any atlas");
            }
        }
    }
};

std::string ReadFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::string s((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (s.size() >= 3 && s.compare(0, 3, "\xEF\xBB\xBF") == 0) s.erase(0, 3);
    return s;
}

}  // namespace

bool BuiltArt::HasSprite(const std::string& sprite, const std::string& atlas) const {
    for (const auto& a : atlases)
        if ((atlas.empty() || a->name == atlas) && a->GetSprite(sprite)) return true;
    return false;
}

bool BuiltArt::HasImage(const std::string& path) {
    return engine::Resources::Locate(Utils::StripExtensions(path), kImageExt).has_value();
}

bool BuiltArt::HasClip(const std::string& path) {
    return engine::Resources::Locate(Utils::StripExtensions(path), kClipExt).has_value();
}

std::vector<std::string> Check(const fs::path& configs, const fs::path& resources) {
    std::vector<std::string> out;
    const std::string before = engine::Resources::root();
    engine::Resources::SetRoot(resources.string());
    BuiltArt atlases = ReadAtlases(out);

    std::vector<fs::path> files;
    for (const auto& e : fs::recursive_directory_iterator(configs))
        if (e.is_regular_file() && e.path().extension() == ".json") files.push_back(e.path());
    std::sort(files.begin(), files.end());
    for (const fs::path& file : files) {
        std::string rel = fs::relative(file, configs).generic_string();
        rel.erase(rel.size() - 5);
        json doc = json::parse(ReadFile(file), nullptr, false);
        if (doc.is_discarded()) continue;  // the load check reports texts that do not parse
        std::vector<std::string> keys;
        Walker{rel, atlases, out}.Walk(doc, keys);
    }
    for (const std::string& line : CheckCodeNames(atlases)) out.push_back(line);
    engine::Resources::SetRoot(before);
    return out;
}

}  // namespace AssetCheck
