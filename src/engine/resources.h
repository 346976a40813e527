// Resource lookup by path without extension under one resource root. A missing resource is none,
// without a message here (a clip with sound to play it on is reported once, ArtNames; a picture
// when it is drawn).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/resource_pack.h"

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

    // Textures and clips are decoded by loaders the renderer and audio backends install. The clip
    // loader is also called on the clips' decoding worker, so it must not touch the main thread's
    // state.
    using TextureLoader = std::function<std::shared_ptr<Texture>(const std::string& file)>;
    using ClipLoader = std::function<std::shared_ptr<AudioClip>(const std::string& file)>;
    static void SetTextureLoader(TextureLoader l);
    static void SetClipLoader(ClipLoader l);
    // Cached; none (and not cached) while no texture loader is installed.
    static std::shared_ptr<Texture> LoadTexture(const std::string& path);
    // Decodes a texture off the main thread ahead of the frame that loads it, which then finds it
    // ready (or waits for the rest of its decode). The installed loader must be callable from
    // another thread. Nothing for a cached or missing one, or while no loader is installed; one no
    // load takes is forgotten at the second scene load after it was asked for. The next scene's
    // own first pictures (firstFrames) decode whatever the pictures held ahead already weigh: the
    // load would otherwise decode them inside its frame.
    static void PrepareTexture(const std::string& path, bool firstFrames = false);
    // LoadTexture gives it without decoding or waiting: cached, or decoded ahead and not taken yet.
    static bool Decoded(const std::string& path);
    // Cached. A clip being decoded ahead is waited for; any other is decoded here.
    static std::shared_ptr<AudioClip> LoadClip(const std::string& path);

    // ---- clips decoded ahead of their scene
    // The clips a scene can play, by resource path: the game names them, the engine asks when a
    // scene load is requested and decodes them on a worker thread while the frames go on.
    using SceneClips = std::function<std::vector<std::string>(const std::string& scene)>;
    static void SetSceneClips(SceneClips list);
    static void PrepareSceneClips(const std::string& scene);
    // Starts decoding the clips not yet cached on the worker; none without a clip loader.
    static void PrepareClips(const std::vector<std::string>& paths);
    // Blocks until the worker has decoded everything asked of it (tests, the end of a session).
    static void WaitForPreparedClips();
    // Moves the clips the worker has finished into the cache, not waiting for the others: a scene
    // load does it, so the frames after it find their clips without a look at the worker.
    static void TakePreparedClips();
    // Clips decoded on the calling (main) thread, by LoadClip: each one a decode inside a frame
    // when it comes from a frame.
    static uint64_t clipDecodesHere() { return clipDecodesHere_; }
    // Reads a loaded texture's pixels again from its file, for a reader after its renderer dropped
    // them; false when it has none there (a picture made in memory) or no loader is installed.
    static bool LoadPixels(Texture& tex);
    // Forgets the cached textures nothing else holds: a scene load ends with it, so the pictures of
    // the scene left behind (a run's road set) are freed once the new scene holds its own.
    static void ReleaseUnused();
    static void ClearCache();
    // Textures and clips looked for on disk so far (cache misses): a frame that loads may allocate.
    static uint64_t loads() { return loads_; }
    // Counts SetRoot calls: whatever was learnt about the old root's files is stale after one.
    static uint64_t rootChanges() { return rootChanges_; }

private:
    static inline uint64_t loads_ = 0;
    static inline uint64_t rootChanges_ = 0;
    static inline uint64_t clipDecodesHere_ = 0;
};

// The resources below one folder of the root as the build packs them, "<root>/<folder>.pack"
// beside the loose files (which stay). The pack is opened and its index read once per root; a
// changed file is noticed when it is next held, or after SetRoot. Its bytes are mapped only while
// held, and otherwise read one resource at a time, so a session does not keep them resident. A
// pack that cannot be read, or that is not a sound one, is said once per root on the error log
// and treated as absent: every resource is then its loose file. One thread at a time.
class PackedFolder {
public:
    explicit PackedFolder(std::string folder);
    ~PackedFolder();
    PackedFolder(const PackedFolder&) = delete;
    PackedFolder& operator=(const PackedFolder&) = delete;

    // Nested; while held, the pack's bytes are mapped and the file is not looked at again.
    void Hold();
    void Release();
    // The entry of "<stem><extension>" below the folder, or null (no such entry, or no pack).
    const ResourcePack::Entry* Find(std::string_view stem, std::string_view extension);
    // Every entry, or none without a usable pack.
    const std::vector<ResourcePack::Entry>& Entries();
    // The bytes of an entry of this pack: while held a view of the mapping (valid until Release),
    // else read alone into scratch. False, with why (the pack's path and the fault), when the
    // read fails.
    bool Bytes(const ResourcePack::Entry& entry, std::string& scratch, std::string_view* bytes,
               std::string* why);

private:
    struct Identity {
        uint64_t device = 0, inode = 0, size = 0;
        int64_t modified = 0;
        bool operator==(const Identity&) const = default;
    };
    void Refresh(bool lookAgain);
    void Drop();
    bool ReadIndex(int fd, const Identity& id, std::string* why);

    std::string folder_;
    std::string root_;
    std::string path_;  // root_/folder_.pack
    uint64_t rootChange_ = ~uint64_t{0};
    bool checked_ = false;  // the file was looked at for this root
    int fd_ = -1;           // the usable pack, kept open; -1 without one
    Identity id_;
    Identity rejected_;     // the last pack said to be unusable, not said again
    bool rejectedAny_ = false;
    std::vector<ResourcePack::Entry> entries_;
    std::unordered_map<std::string, size_t> byName_;
    std::string key_;       // the name looked up, its capacity kept
    int held_ = 0;
    const char* mapped_ = nullptr;
    size_t mappedSize_ = 0;
};

}  // namespace engine
