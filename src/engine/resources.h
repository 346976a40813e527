// Resource lookup by path without extension under one resource root. A missing resource is none,
// without a message here (a clip with sound to play it on is reported once, ArtNames; a picture
// when it is drawn).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace engine {

struct Texture {
    std::string path;
    int width = 0;
    int height = 0;
    // width * height * 4; empty when only the size is known, and once a renderer holds its own
    // copy (Resources::LoadPixels reads them again from the file)
    std::vector<uint8_t> rgba;
    void* native = nullptr;     // renderer's own handle, owned by the renderer
};

struct AudioClip {
    std::string path;
    float length = 0;
    void* native = nullptr;  // audio backend's own handle
};

class Resources {
public:
    static void SetRoot(std::string root);
    static const std::string& root();
    static std::string DefaultRoot();  // "resources" next to the executable

    // Texts: ".bytes" files are raw UTF-16LE returned unit-exact; ".json" and ".txt" are UTF-8.
    static std::optional<std::u16string> LoadText(const std::string& path);
    static std::optional<std::string> LoadTextUtf8(const std::string& path);
    static std::optional<std::vector<uint8_t>> LoadBytes(const std::string& path, const std::vector<std::string>& extensions);
    // Full file path of the first match with one of the extensions, or none.
    static std::optional<std::string> Locate(const std::string& path, const std::vector<std::string>& extensions);

    // Textures and clips are decoded by loaders the renderer and audio backends install.
    using TextureLoader = std::function<std::shared_ptr<Texture>(const std::string& file)>;
    using ClipLoader = std::function<std::shared_ptr<AudioClip>(const std::string& file)>;
    static void SetTextureLoader(TextureLoader l);
    static void SetClipLoader(ClipLoader l);
    // Cached; none (and not cached) while no texture loader is installed.
    static std::shared_ptr<Texture> LoadTexture(const std::string& path);
    static std::shared_ptr<AudioClip> LoadClip(const std::string& path);   // cached
    // Reads a loaded texture's pixels again from its file, for a reader after its renderer dropped
    // them; false when it has none there (a picture made in memory) or no loader is installed.
    static bool LoadPixels(Texture& tex);
    // Forgets the cached textures nothing else holds: a scene load ends with it, so the pictures of
    // the scene left behind (a run's road set) are freed once the new scene holds its own.
    static void ReleaseUnused();
    static void ClearCache();
    // Textures and clips looked for on disk so far (cache misses): a frame that loads may allocate.
    static uint64_t loads() { return loads_; }

private:
    static inline uint64_t loads_ = 0;
};

}  // namespace engine
