#include "platform/save_worker.h"

#include <pthread.h>

#include <algorithm>
#include <exception>
#include <string>
#include <thread>

#include "engine/engine.h"
#include "engine/log.h"

namespace platform {

namespace {

// Hands the frame's saves over before the frame is drawn; the last ones go when the engine ends.
class SaveFrameSystem : public engine::EngineSystem {
  public:
    void BeforeRender() override { SaveWorker::Shared().EndFrame(); }
    ~SaveFrameSystem() override { SaveWorker::Shared().FlushAll(); }
};

}  // namespace

SaveWorker& SaveWorker::Shared() {
    static SaveWorker* const worker = [] {
        auto* w = new SaveWorker();  // never destroyed: saves may come at exit
        // A forked child has no worker thread: it starts its own at its first save, and the write
        // the parent's worker was running at the fork is not the child's to wait for.
        ::pthread_atfork([] { Shared().mutex_.lock(); }, [] { Shared().mutex_.unlock(); },
                         [] {
                             SaveWorker& me = Shared();
                             me.started_ = false;
                             me.running_ = false;
                             me.completed_ = me.submitted_ - (me.jobs_.size() - me.next_);
                             me.mutex_.unlock();
                         });
        return w;
    }();
    return *worker;
}

void SaveWorker::Submit(std::function<void()> write) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!started_) {
        started_ = true;
        std::thread([this] { Run(); }).detach();  // one thread, waiting for work until the process ends
    }
    jobs_.push_back(std::move(write));
    ++submitted_;
    wake_.notify_one();
}

void SaveWorker::Wait() {
    std::unique_lock<std::mutex> lock(mutex_);
    idle_.wait(lock, [this] { return completed_ == submitted_; });
}

uint64_t SaveWorker::completed() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return completed_;
}

void SaveWorker::Run() {
    std::unique_lock<std::mutex> lock(mutex_);
    while (true) {
        wake_.wait(lock, [this] { return next_ < jobs_.size(); });
        std::function<void()> job = std::move(jobs_[next_++]);
        if (next_ == jobs_.size()) {
            jobs_.clear();
            next_ = 0;
        }
        running_ = true;
        lock.unlock();
        try {
            job();
        } catch (const std::exception& e) {
            engine::Debug::LogError(std::string("[SaveWorker] a save failed: ") + e.what());
        } catch (...) {
            engine::Debug::LogError("[SaveWorker] a save failed");
        }
        job = nullptr;  // what it held goes before the next one starts
        lock.lock();
        running_ = false;
        ++completed_;
        if (completed_ == submitted_) idle_.notify_all();
    }
}

bool SaveWorker::Deferring() {
    const engine::Engine* e = engine::Engine::Current();
    return e && e->inFrame();
}

void SaveWorker::JoinFrame() {
    if (engine::Engine* e = engine::Engine::Current()) e->GetSystem<SaveFrameSystem>();
}

int SaveWorker::Register(int order, std::function<void()> handOver) {
    const int id = nextId_++;
    writers_.push_back(std::make_shared<Entry>(Entry{id, order, std::move(handOver)}));
    std::stable_sort(writers_.begin(), writers_.end(), [](const auto& a, const auto& b) { return a->order < b->order; });
    return id;
}

void SaveWorker::Unregister(int id) {
    std::erase_if(writers_, [id](const auto& e) { return e->id == id; });
}

void SaveWorker::EndFrame() {
    if (endingFrame_) return;  // a writer whose hand-over saves again
    endingFrame_ = true;
    // A writer may leave while another hands over: each is kept alive for its own call, and one
    // that left is skipped.
    walk_.assign(writers_.begin(), writers_.end());
    for (const auto& e : walk_) {
        if (std::find(writers_.begin(), writers_.end(), e) == writers_.end()) continue;
        e->handOver();
    }
    walk_.clear();
    endingFrame_ = false;
}

void SaveWorker::FlushAll() {
    EndFrame();
    Wait();
}

}  // namespace platform
