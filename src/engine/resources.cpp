#include "engine/resources.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <sstream>

#include "engine/art_names.h"
#include "engine/text.h"

namespace engine {
namespace fs = std::filesystem;
namespace {
std::string gRoot;
Resources::TextureLoader gTextureLoader;
Resources::ClipLoader gClipLoader;
std::map<std::string, std::shared_ptr<Texture>> gTextures;
std::map<std::string, std::shared_ptr<AudioClip>> gClips;

std::optional<std::vector<uint8_t>> ReadFile(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    std::vector<uint8_t> data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return data;
}

bool EndsWith(const std::string& s, const std::string& suffix) {
    return s.size() >= suffix.size() && s.compare(s.size() - suffix.size(), suffix.size(), suffix) == 0;
}
}  // namespace

std::string Resources::DefaultRoot() {
    std::error_code ec;
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (ec) return "resources";
    return (exe.parent_path() / "resources").string();
}

void Resources::SetRoot(std::string root) {
    gRoot = std::move(root);
    ClearCache();
}

const std::string& Resources::root() {
    if (gRoot.empty()) gRoot = DefaultRoot();
    return gRoot;
}

std::optional<std::string> Resources::Locate(const std::string& path, const std::vector<std::string>& extensions) {
    // Resource paths are relative names; anything that climbs out of the root is no resource.
    if (path.empty() || path[0] == '/' || path.find("..") != std::string::npos) return std::nullopt;
    for (const auto& ext : extensions) {
        fs::path p = fs::path(root()) / (path + ext);
        std::error_code ec;
        if (fs::is_regular_file(p, ec)) return p.string();
    }
    return std::nullopt;
}

std::optional<std::vector<uint8_t>> Resources::LoadBytes(const std::string& path,
                                                         const std::vector<std::string>& extensions) {
    auto file = Locate(path, extensions);
    if (!file) return std::nullopt;
    return ReadFile(*file);
}

std::optional<std::u16string> Resources::LoadText(const std::string& path) {
    auto file = Locate(path, {".bytes", ".json", ".txt"});
    if (!file) return std::nullopt;
    auto data = ReadFile(*file);
    if (!data) return std::nullopt;
    if (EndsWith(*file, ".bytes")) {
        std::u16string out;
        out.resize(data->size() / 2);
        for (size_t i = 0; i < out.size(); ++i)
            out[i] = static_cast<char16_t>((*data)[2 * i] | ((*data)[2 * i + 1] << 8));
        return out;
    }
    return Utf8ToUtf16(std::string_view(reinterpret_cast<const char*>(data->data()), data->size()));
}

std::optional<std::string> Resources::LoadTextUtf8(const std::string& path) {
    auto t = LoadText(path);
    if (!t) return std::nullopt;
    return Utf16ToUtf8(*t);
}

void Resources::SetTextureLoader(TextureLoader l) { gTextureLoader = std::move(l); }
void Resources::SetClipLoader(ClipLoader l) { gClipLoader = std::move(l); }

std::shared_ptr<Texture> Resources::LoadTexture(const std::string& path) {
    auto it = gTextures.find(path);
    if (it != gTextures.end()) return it->second;
    // Asked before any decoder is installed: nothing to give, and nothing to remember as missing.
    if (!gTextureLoader) return nullptr;
    ++loads_;
    std::shared_ptr<Texture> tex;
    if (auto file = Locate(path, {".png", ".jpg"})) {
        if (gTextureLoader) tex = gTextureLoader(*file);
        if (tex) tex->path = path;
    }
    gTextures[path] = tex;
    return tex;
}

std::shared_ptr<AudioClip> Resources::LoadClip(const std::string& path) {
    auto it = gClips.find(path);
    if (it != gClips.end()) return it->second;
    ++loads_;
    std::shared_ptr<AudioClip> clip;
    if (auto file = Locate(path, {".ogg", ".wav"})) {
        if (gClipLoader) clip = gClipLoader(*file);
        if (clip) clip->path = path;
    }
    // with sound to play it on, a named clip that is not there is said once (its source stays silent)
    if (!clip && gClipLoader && !path.empty()) ArtNames::ReportMissing(ArtKind::Clip, "", path);
    gClips[path] = clip;
    return clip;
}

bool Resources::LoadPixels(Texture& tex) {
    if (!tex.rgba.empty()) return true;
    if (!gTextureLoader || tex.path.empty()) return false;
    auto file = Locate(tex.path, {".png", ".jpg"});
    if (!file) return false;
    std::shared_ptr<Texture> again = gTextureLoader(*file);
    // a file replaced under a loaded texture does not change its size
    if (!again || again->width != tex.width || again->height != tex.height) return false;
    tex.rgba = std::move(again->rgba);
    return true;
}

void Resources::ReleaseUnused() {
    for (auto it = gTextures.begin(); it != gTextures.end();) {
        // a missing picture stays remembered as missing
        if (it->second && it->second.use_count() == 1)
            it = gTextures.erase(it);
        else
            ++it;
    }
}

void Resources::ClearCache() {
    gTextures.clear();
    gClips.clear();
}

}  // namespace engine
