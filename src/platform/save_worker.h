// Saves off the frame: one worker thread runs the file writes handed to it, one after another in
// the order they were handed over, so a save never stalls a frame and never overtakes another.
//
// Inside an engine frame the stores only mark what changed; at the frame's end (before it is
// drawn) every registered writer hands over what its frame changed, in the writers' order: the
// game store (the profile) before the upload journal. So the profile reaches the disk at most once
// a frame, and a kill loses at most the last frame's changes. Outside a frame (start-up, the quit
// and pause events, tests without an engine) a write is handed over and waited for.
//
//   SaveWorker::Shared().Submit([text] { Files::WriteAllTextAtomic(path, text); });
//   SaveWorker::Shared().FlushAll();  // before the game exits or goes to the background
#pragma once

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace platform {

class SaveWorker {
  public:
    // The writers' places at the frame's end: the profile first, then the journal of its records.
    static constexpr int kStoreOrder = 0;
    static constexpr int kJournalOrder = 1;

    static SaveWorker& Shared();  // lives until the process ends, so late destructors may still save

    // Runs `write` on the worker after every write handed over before it.
    void Submit(std::function<void()> write);
    // Returns once every write handed over so far has run.
    void Wait();
    // Writes run so far; for tests.
    uint64_t completed() const;

    // Whether saves wait for the frame's end now: an engine frame is running.
    static bool Deferring();
    // Makes sure the current engine hands over the frame's saves at its end; a no-op without one.
    static void JoinFrame();

    // Frame-end writers, called in their order (then in registration order) by EndFrame.
    int Register(int order, std::function<void()> handOver);
    void Unregister(int id);
    void EndFrame();
    // Everything changed so far handed over and written: for a quit, a pause and a store's close.
    void FlushAll();

    SaveWorker(const SaveWorker&) = delete;
    SaveWorker& operator=(const SaveWorker&) = delete;

  private:
    SaveWorker() = default;
    void Run();

    struct Entry {
        int id;
        int order;
        std::function<void()> handOver;
    };

    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable idle_;
    // The jobs waiting, from jobs_[next_]: a list that keeps its room once drained, so a hand-over
    // allocates nothing (a job's own state fits in the function).
    std::vector<std::function<void()>> jobs_;
    size_t next_ = 0;
    bool running_ = false;  // a job is being run
    uint64_t submitted_ = 0;
    uint64_t completed_ = 0;
    bool started_ = false;

    std::vector<std::shared_ptr<Entry>> writers_;  // touched on the main thread only
    std::vector<std::shared_ptr<Entry>> walk_;     // EndFrame's copy, kept so a frame allocates nothing
    int nextId_ = 1;
    bool endingFrame_ = false;
};

}  // namespace platform
