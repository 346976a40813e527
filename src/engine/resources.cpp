/*
 * Finds resource files under one root, decodes textures and clips through the installed loaders,
 * and caches the results by path. Clips asked for ahead are decoded on a worker thread, and their
 * results wait there behind a mutex until the main thread takes them; textures asked for ahead go
 * through TexturePrep. The caches themselves have no lock, so they belong to one thread.
 * PackedFolder serves a folder out of a single pack file, through a memory map while it is held
 * and by separate reads otherwise.
 */
#include "engine/resources.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <condition_variable>
#include <deque>
#include <set>
#include <system_error>
#include <thread>

#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <sstream>

#include "engine/art_names.h"
#include "engine/log.h"
#include "engine/text.h"
#include "engine/texture_prep.h"

namespace engine {
namespace fs = std::filesystem;
namespace {
// Empty until SetRoot or the first root() call, which fills in the default.
std::string gRoot;
Resources::TextureLoader gTextureLoader;
Resources::ClipLoader gClipLoader;
// A null value records a path that gave no texture, so it is not looked for again.
std::map<std::string, std::shared_ptr<Texture>> gTextures;
std::map<std::string, std::shared_ptr<AudioClip>> gClips;
Resources::SceneClips gSceneClips;

// Decodes the clips asked for ahead on one thread, started when there is work and gone when it is
// done; what it decoded waits here until the main thread takes it into the cache.
class ClipWorker {
  public:
    // Waits for the whole queue, since destroying a thread that is still joinable would end the
    // program.
    ~ClipWorker() { Join(); }

    // (path, file) pairs; the ones already asked for are left alone
    void Ask(std::vector<std::pair<std::string, std::string>> jobs, const Resources::ClipLoader& loader) {
        std::unique_lock<std::mutex> lock(mutex_);
        for (auto& job : jobs) {
            if (pending_.count(job.first) || done_.count(job.first)) continue;
            pending_.insert(job.first);
            queue_.push_back(std::move(job));
        }
        // A running worker looks at the queue again after each clip, so it picks up the new jobs
        // by itself.
        if (queue_.empty() || running_) return;
        // Joining with the mutex held cannot deadlock: running_ is cleared under that mutex as the
        // worker's last step, so seeing it false here means the worker needs the lock no more.
        if (thread_.joinable()) thread_.join();  // the last one ended: it only has to return
        // Written only while no worker runs, which lets Run call it without the lock.
        loader_ = loader;
        running_ = true;
        thread_ = std::thread([this] { Run(); });
    }

    // True when the path was asked for; *clip is then what it decoded to, waited for.
    bool Take(const std::string& path, std::shared_ptr<AudioClip>* clip) {
        std::unique_lock<std::mutex> lock(mutex_);
        if (!pending_.count(path) && !done_.count(path)) return false;
        // Waits for this path alone, though jobs queued before it are decoded first.
        finished_.wait(lock, [&] { return !pending_.count(path); });
        auto it = done_.find(path);
        *clip = std::move(it->second);
        // Each result is handed out once; the caller's cache has to answer later requests.
        done_.erase(it);
        return true;
    }

    // Moves what is decoded into the cache without waiting for the rest.
    void TakeDone(std::map<std::string, std::shared_ptr<AudioClip>>& into) {
        std::lock_guard<std::mutex> lock(mutex_);
        for (auto& [path, clip] : done_) into[path] = std::move(clip);
        done_.clear();
    }

    void Wait() {
        std::unique_lock<std::mutex> lock(mutex_);
        finished_.wait(lock, [&] { return pending_.empty(); });
    }

    // Waits, then forgets what was decoded and not taken (its loader is going).
    void Drop() {
        // Declared outside the locked block, so the clips are destroyed after the mutex is
        // released.
        std::map<std::string, std::shared_ptr<AudioClip>> gone;
        {
            Wait();
            std::lock_guard<std::mutex> lock(mutex_);
            gone.swap(done_);
        }
    }

    void Join() {
        Wait();
        if (thread_.joinable()) thread_.join();
    }

  private:
    void Run() {
        std::unique_lock<std::mutex> lock(mutex_);
        while (!queue_.empty()) {
            auto [path, file] = std::move(queue_.front());
            queue_.pop_front();
            // The lock is let go only for the decode, so the main thread can ask and take
            // meanwhile.
            lock.unlock();
            std::shared_ptr<AudioClip> clip;
            try {
                clip = loader_(file);
            } catch (...) {
                clip = nullptr;  // said as missing when it is asked for
            }
            if (clip) clip->path = path;
            lock.lock();
            // Stored and taken off pending_ under one lock, so a waiter that finds the path no
            // longer pending finds its result in done_, null after a failed decode.
            done_[path] = std::move(clip);
            pending_.erase(path);
            finished_.notify_all();
        }
        // Cleared under the same lock that saw the queue empty. A later Ask therefore starts a new
        // thread, and no job is left behind with nobody to run it.
        running_ = false;
    }

    std::mutex mutex_;
    std::condition_variable finished_;
    std::deque<std::pair<std::string, std::string>> queue_;
    std::set<std::string> pending_;  // asked for and not decoded yet
    std::map<std::string, std::shared_ptr<AudioClip>> done_;
    Resources::ClipLoader loader_;  // the worker's own copy
    std::thread thread_;
    bool running_ = false;
};
ClipWorker gClipWorker;

// An empty file gives an empty vector; nullopt means it could not be opened.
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
    // This link names the running executable, so resources are found beside it whatever the
    // working directory is; if it cannot be read, a relative folder is used.
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (ec) return "resources";
    return (exe.parent_path() / "resources").string();
}

void Resources::SetRoot(std::string root) {
    gRoot = std::move(root);
    // Counted even when the root stays the same, which makes each PackedFolder drop its pack and
    // look again.
    ++rootChanges_;
    ClearCache();
}

const std::string& Resources::root() {
    if (gRoot.empty()) gRoot = DefaultRoot();
    return gRoot;
}

std::optional<std::string> Resources::Locate(const std::string& path, const std::vector<std::string>& extensions) {
    // Resource paths are relative names; anything that climbs out of the root is no resource.
    if (path.empty() || path[0] == '/' || path.find("..") != std::string::npos) return std::nullopt;
    // The order of the extensions is their priority: LoadText takes a ".bytes" file before a
    // ".json" of the same name.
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
        // A ".bytes" file is UTF-16, low byte first: 41 00 becomes 'A'. An odd last byte is
        // dropped, so 5 bytes give 2 units.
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

void Resources::SetTextureLoader(TextureLoader l) {
    detail::TexturePrep::Clear();  // decodes under way use the loader they were given
    gTextureLoader = std::move(l);
}
void Resources::SetClipLoader(ClipLoader l) {
    gClipWorker.Drop();  // decoded by the loader that goes, for the backend that goes with it
    gClipLoader = std::move(l);
}

std::shared_ptr<Texture> Resources::LoadTexture(const std::string& path) {
    auto it = gTextures.find(path);
    if (it != gTextures.end()) return it->second;
    // Asked before any decoder is installed: nothing to give, and nothing to remember as missing.
    if (!gTextureLoader) return nullptr;
    ++loads_;
    std::shared_ptr<Texture> tex;
    // A prepared result may hold null; that counts as the answer, and the file is not decoded a
    // second time here.
    if (auto prepared = detail::TexturePrep::Take(path)) {
        tex = std::move(*prepared);
        if (tex) tex->path = path;
    } else if (auto file = Locate(path, {".png"})) {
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
    // Blocks while the worker still has this clip to decode. A decode that failed there is not
    // tried again here.
    if (!gClipWorker.Take(path, &clip)) {
        if (auto file = Locate(path, {".ogg", ".wav"}); file && gClipLoader) {
            clip = gClipLoader(*file);
            ++clipDecodesHere_;
        }
    }
    if (clip) clip->path = path;
    // with sound to play it on, a named clip that is not there is said once (its source stays silent)
    if (!clip && gClipLoader && !path.empty()) ArtNames::ReportMissing(ArtKind::Clip, "", path);
    gClips[path] = clip;
    return clip;
}

bool Resources::LoadPixels(Texture& tex) {
    if (!tex.rgba.empty()) return true;
    if (!gTextureLoader || tex.path.empty()) return false;
    auto file = Locate(tex.path, {".png"});
    if (!file) return false;
    std::shared_ptr<Texture> again = gTextureLoader(*file);
    // a file replaced under a loaded texture does not change its size
    if (!again || again->width != tex.width || again->height != tex.height) return false;
    // Only the pixels move over, so everyone holding this texture keeps the same object.
    tex.rgba = std::move(again->rgba);
    return true;
}

void Resources::PrepareTexture(const std::string& path, bool firstFrames) {
    if (!gTextureLoader || gTextures.count(path)) return;
    if (detail::TexturePrep::Has(path)) {
        // Already under way: a second request can only make it more urgent.
        if (firstFrames) detail::TexturePrep::Hurry(path);
        return;
    }
    if (auto file = Locate(path, {".png"})) detail::TexturePrep::Start(path, *file, gTextureLoader, firstFrames);
}

bool Resources::Decoded(const std::string& path) {
    // A path remembered as missing counts too: LoadTexture answers it without decoding.
    return gTextures.count(path) > 0 || detail::TexturePrep::Ready(path);
}

void Resources::ReleaseUnused() {
    detail::TexturePrep::DropUntaken();
    for (auto it = gTextures.begin(); it != gTextures.end();) {
        // a missing picture stays remembered as missing
        if (it->second && it->second.use_count() == 1)
            it = gTextures.erase(it);
        else
            ++it;
    }
}

void Resources::ClearCache() {
    // Drop waits for the worker, so no clip decoded from the old root can turn up after the caches
    // are cleared.
    gClipWorker.Drop();
    detail::TexturePrep::Clear();
    gTextures.clear();
    gClips.clear();
}

void Resources::SetSceneClips(SceneClips list) { gSceneClips = std::move(list); }

void Resources::PrepareSceneClips(const std::string& scene) {
    if (gSceneClips && gClipLoader) PrepareClips(gSceneClips(scene));  // nothing to decode them with
}

void Resources::PrepareClips(const std::vector<std::string>& paths) {
    if (!gClipLoader) return;
    std::vector<std::pair<std::string, std::string>> jobs;
    for (const std::string& path : paths) {
        // Paths already cached, and below those without a file, make no job; LoadClip deals with
        // the latter when they are asked for.
        if (gClips.count(path)) continue;
        if (auto file = Locate(path, {".ogg", ".wav"})) jobs.emplace_back(path, std::move(*file));
    }
    if (!jobs.empty()) gClipWorker.Ask(std::move(jobs), gClipLoader);
}

void Resources::WaitForPreparedClips() { gClipWorker.Wait(); }

void Resources::TakePreparedClips() { gClipWorker.TakeDone(gClips); }

namespace {

std::string ErrnoText() { return std::generic_category().message(errno); }

// pread until the range is read whole; false (errno set, or 0 for a short file) otherwise
bool ReadAt(int fd, char* into, size_t length, uint64_t offset) {
    size_t have = 0;
    while (have < length) {
        // pread may return fewer bytes than asked, so the loop goes on from what it has; it leaves
        // the descriptor's own position alone.
        const ssize_t n = ::pread(fd, into + have, length - have, static_cast<off_t>(offset + have));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            // Zero tells the end of the file from a real error, and callers choose their message
            // by it.
            if (n == 0) errno = 0;
            return false;
        }
        have += static_cast<size_t>(n);
    }
    return true;
}

}  // namespace

PackedFolder::PackedFolder(std::string folder) : folder_(std::move(folder)) {}

PackedFolder::~PackedFolder() { Drop(); }

// Pointers from Find and views into the map are dead after this. It also clears checked_, so the
// next Refresh looks at the disk.
void PackedFolder::Drop() {
    if (mapped_) ::munmap(const_cast<char*>(mapped_), mappedSize_);
    mapped_ = nullptr;
    mappedSize_ = 0;
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    entries_.clear();
    byName_.clear();
    checked_ = false;
}

// Makes the state match the pack on disk. Without lookAgain the disk is looked at once per root,
// so a pack replaced meanwhile is noticed at the next first Hold. An unchanged pack keeps its
// index; a new one replaces it; a missing or faulty one leaves no entries.
void PackedFolder::Refresh(bool lookAgain) {
    const std::string& root = Resources::root();
    // The counter catches a SetRoot to the same path, and the comparison catches a default root
    // filled in by root(), which is not counted.
    if (rootChange_ != Resources::rootChanges() || root_ != root) {
        Drop();
        rootChange_ = Resources::rootChanges();
        root_ = root;
        rejectedAny_ = false;  // a new root says its own pack's faults
    }
    if (checked_ && !lookAgain) return;
    checked_ = true;
    path_ = root_;
    if (!path_.empty() && path_.back() != '/') path_.push_back('/');
    path_.append(folder_).append(".pack");
    const std::string& file = path_;
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    struct stat st {};
    std::string why;
    if (fd < 0) {
        // A pack that does not exist is no fault, so why stays empty and nothing is logged.
        if (errno != ENOENT && errno != ENOTDIR) why = "it cannot be opened: " + ErrnoText();
    } else if (::fstat(fd, &st) != 0) {
        why = "it cannot be examined: " + ErrnoText();
    } else if (!S_ISREG(st.st_mode)) {
        why = "it is not a file";
    }
    Identity id;
    if (fd >= 0 && why.empty()) {
        // Device, inode, size and modification time in nanoseconds tell a replaced or rewritten
        // file from the one already read.
        id = {static_cast<uint64_t>(st.st_dev), static_cast<uint64_t>(st.st_ino), static_cast<uint64_t>(st.st_size),
              static_cast<int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec};
        if (fd_ >= 0 && id == id_) {  // the pack already read
            ::close(fd);
            return;
        }
    }
    Drop();
    // Drop cleared it; without this, each lookup in a folder with no pack would try to open the
    // file again.
    checked_ = true;
    if (fd >= 0 && why.empty() && ReadIndex(fd, id, &why)) {
        // The descriptor now belongs to this object, and Drop closes it.
        fd_ = fd;
        id_ = id;
        return;
    }
    if (fd >= 0) ::close(fd);
    if (why.empty()) return;  // no pack: the loose files are the resources
    // The same faulty file is reported once, not at each look; a changed file or a new root is
    // reported afresh.
    if (!rejectedAny_ || !(rejected_ == id))
        Debug::LogError("Resource pack " + file + " is ignored (" + why + "); its folder's loose files are read instead");
    rejected_ = id;
    rejectedAny_ = true;
}

bool PackedFolder::ReadIndex(int fd, const Identity& id, std::string* why) {
    std::string head(ResourcePack::kHeaderSize, '\0');
    if (id.size < head.size()) {
        *why = "it is shorter than its header";
        return false;
    }
    if (!ReadAt(fd, head.data(), head.size(), 0)) {
        *why = "it cannot be read: " + (errno ? ErrnoText() : std::string("it is shorter than it says"));
        return false;
    }
    const uint64_t indexEnd = ResourcePack::IndexEnd(head);
    // The header tells how long the index is, so the rest is read in a second step. An index said
    // to end past the file is not read at all, and ParseIndex refuses it.
    if (indexEnd > head.size() && indexEnd <= id.size) {
        const size_t have = head.size();
        head.resize(static_cast<size_t>(indexEnd));
        if (!ReadAt(fd, head.data() + have, head.size() - have, have)) {
            *why = "it cannot be read: " + (errno ? ErrnoText() : std::string("it is shorter than it says"));
            return false;
        }
    }
    if (!ResourcePack::ParseIndex(head, id.size, entries_, why)) {
        // A failed parse may leave the entries before the fault, and none of them may be served.
        entries_.clear();
        return false;
    }
    byName_.reserve(entries_.size());
    for (size_t i = 0; i < entries_.size(); ++i) byName_.emplace(entries_[i].name, i);
    return true;
}

void PackedFolder::Hold() {
    // Holds nest: only the first looks for the pack and maps it, and only the matching last
    // Release unmaps it.
    if (held_++ > 0) return;
    Refresh(true);
    if (fd_ < 0 || id_.size == 0) return;
    void* at = ::mmap(nullptr, static_cast<size_t>(id_.size), PROT_READ, MAP_PRIVATE, fd_, 0);
    if (at == MAP_FAILED) return;  // read one resource at a time instead
    mapped_ = static_cast<const char*>(at);
    mappedSize_ = static_cast<size_t>(id_.size);
}

void PackedFolder::Release() {
    // A Release without a Hold does nothing. The descriptor and the index stay, so Bytes still
    // works afterwards by reading.
    if (held_ == 0 || --held_ > 0) return;
    if (mapped_) ::munmap(const_cast<char*>(mapped_), mappedSize_);
    mapped_ = nullptr;
    mappedSize_ = 0;
}

const ResourcePack::Entry* PackedFolder::Find(std::string_view stem, std::string_view extension) {
    Refresh(false);
    if (byName_.empty()) return nullptr;
    // key_ is a member so that its storage is reused from one lookup to the next.
    key_.assign(stem).append(extension);
    const auto it = byName_.find(key_);
    // The pointer goes into entries_, so it lasts only until a Refresh replaces or drops the pack.
    return it == byName_.end() ? nullptr : &entries_[it->second];
}

const std::vector<ResourcePack::Entry>& PackedFolder::Entries() {
    Refresh(false);
    return entries_;
}

// The entry must come from the pack now loaded. With a map the view points into it and ends with
// it; otherwise it points into scratch and lasts until scratch changes.
bool PackedFolder::Bytes(const ResourcePack::Entry& entry, std::string& scratch, std::string_view* bytes,
                         std::string* why) {
    // No range check is needed here, because ParseIndex refused entries reaching past the file
    // size, which is also the size mapped.
    if (mapped_) {
        *bytes = std::string_view(mapped_ + entry.offset, entry.length);
        return true;
    }
    scratch.resize(entry.length);
    if (fd_ < 0 || !ReadAt(fd_, scratch.data(), scratch.size(), entry.offset)) {
        *why = path_ + ": " + (fd_ >= 0 && errno ? ErrnoText() : std::string("it is shorter than it says"));
        return false;
    }
    *bytes = scratch;
    return true;
}

}  // namespace engine
