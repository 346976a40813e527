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
    std::vector<uint8_t> rgba;  // width * height * 4, may be empty when only the size is known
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
    static void ClearCache();
    // Textures and clips looked for on disk so far (cache misses): a frame that loads may allocate.
    static uint64_t loads() { return loads_; }

private:
    static inline uint64_t loads_ = 0;
};

}  // namespace engine
