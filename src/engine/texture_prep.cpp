#include "engine/texture_prep.h"

#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>
#include <thread>

namespace engine::detail {
namespace {

struct Entry {
    std::string file;
    Resources::TextureLoader loader;
    std::shared_ptr<Texture> texture;
    bool started = false, done = false;
    bool pastLimit = false;  // decoded whatever the others hold
    uint64_t scene = 0;  // the scene loads before it was asked for
    size_t bytes = 0;    // its pixels once decoded
};

// The worker runs only while there is something to decode, so no thread of ours lingers idle (a
// process forked between decodes copies none).
struct Prep {
    std::mutex m;
    std::condition_variable changed;
    std::map<std::string, Entry> entries;
    std::deque<std::string> queue;
    std::thread worker;
    bool running = false;
    uint64_t scenes = 0;
    size_t held = 0;       // the pixels decoded and not taken
    bool resumed = false;  // no limit to them until the next scene's release

    ~Prep() { Stop(); }

    // MayStart, Next, AnyToStart and Wake run with the lock held
    bool MayStart(const Entry& e) const {
        return !e.started && (resumed || held < TexturePrep::kHeldMaxBytes || e.pastLimit);
    }

    // The first queued entry that may start now, taken off the queue; the queue's stale places
    // (taken or forgotten since) go on the way.
    std::map<std::string, Entry>::iterator Next() {
        for (auto q = queue.begin(); q != queue.end();) {
            const auto it = entries.find(*q);
            if (it == entries.end() || it->second.started) {
                q = queue.erase(q);
            } else if (MayStart(it->second)) {
                queue.erase(q);
                return it;
            } else {
                ++q;
            }
        }
        return entries.end();
    }

    bool AnyToStart() const {
        for (const std::string& path : queue)
            if (const auto it = entries.find(path); it != entries.end() && MayStart(it->second)) return true;
        return false;
    }

    void Run() {
        std::unique_lock<std::mutex> lock(m);
        for (auto it = Next(); it != entries.end(); it = Next()) {
            const std::string path = it->first;
            it->second.started = true;
            const std::string file = it->second.file;
            const Resources::TextureLoader loader = it->second.loader;
            lock.unlock();
            std::shared_ptr<Texture> tex = loader ? loader(file) : nullptr;
            lock.lock();
            it = entries.find(path);
            if (it != entries.end()) {
                it->second.bytes = tex ? tex->rgba.size() : 0;
                held += it->second.bytes;
                it->second.texture = std::move(tex);
                it->second.done = true;
            }
            changed.notify_all();
        }
        running = false;
        changed.notify_all();
    }

    void Wake() {
        if (running || !AnyToStart()) return;
        if (worker.joinable()) worker.join();  // one that has finished its queue
        running = true;
        worker = std::thread([this] { Run(); });
    }

    void Stop() {
        std::unique_lock<std::mutex> lock(m);
        queue.clear();
        changed.wait(lock, [this] { return !running; });
        std::thread done = std::move(worker);
        lock.unlock();
        if (done.joinable()) done.join();
    }
};

Prep& Shared() {
    static Prep p;
    return p;
}

}  // namespace

void TexturePrep::Start(const std::string& path, const std::string& file, Resources::TextureLoader loader,
                        bool pastLimit) {
    Prep& p = Shared();
    std::lock_guard<std::mutex> lock(p.m);
    if (p.entries.count(path)) return;
    p.entries.emplace(path, Entry{file, std::move(loader), nullptr, false, false, pastLimit, p.scenes});
    p.queue.push_back(path);
    p.Wake();
}

void TexturePrep::Hurry(const std::string& path) {
    Prep& p = Shared();
    std::lock_guard<std::mutex> lock(p.m);
    const auto it = p.entries.find(path);
    if (it == p.entries.end() || it->second.pastLimit) return;
    it->second.pastLimit = true;
    p.Wake();
}

bool TexturePrep::Has(const std::string& path) {
    Prep& p = Shared();
    std::lock_guard<std::mutex> lock(p.m);
    return p.entries.count(path) > 0;
}

bool TexturePrep::Ready(const std::string& path) {
    Prep& p = Shared();
    std::lock_guard<std::mutex> lock(p.m);
    const auto it = p.entries.find(path);
    return it != p.entries.end() && it->second.done;
}

std::optional<std::shared_ptr<Texture>> TexturePrep::Take(const std::string& path) {
    Prep& p = Shared();
    std::unique_lock<std::mutex> lock(p.m);
    auto it = p.entries.find(path);
    if (it == p.entries.end()) return std::nullopt;
    if (!it->second.started) {
        // still queued: decoded here rather than behind the others
        Entry e = std::move(it->second);
        p.entries.erase(it);
        lock.unlock();
        return e.loader ? e.loader(e.file) : nullptr;
    }
    p.changed.wait(lock, [&] {
        it = p.entries.find(path);
        return it == p.entries.end() || it->second.done;
    });
    if (it == p.entries.end()) return std::nullopt;
    std::shared_ptr<Texture> tex = std::move(it->second.texture);
    p.held -= it->second.bytes;
    p.entries.erase(it);
    p.Wake();  // room for the ones held back
    return tex;
}

void TexturePrep::DropUntaken() {
    Prep& p = Shared();
    std::lock_guard<std::mutex> lock(p.m);
    for (auto it = p.entries.begin(); it != p.entries.end();)
        if (it->second.scene < p.scenes) {  // one under way is dropped once its decode ends
            p.held -= it->second.bytes;
            it = p.entries.erase(it);
        } else {
            ++it;
        }
    ++p.scenes;
    p.resumed = false;
}

void TexturePrep::Resume() {
    Prep& p = Shared();
    std::lock_guard<std::mutex> lock(p.m);
    p.resumed = true;
    p.Wake();
}

size_t TexturePrep::heldBytes() {
    Prep& p = Shared();
    std::lock_guard<std::mutex> lock(p.m);
    return p.held;
}

void TexturePrep::Clear() {
    Prep& p = Shared();
    p.Stop();
    std::lock_guard<std::mutex> lock(p.m);
    p.entries.clear();
    p.held = 0;
    p.resumed = false;
}

}  // namespace engine::detail
