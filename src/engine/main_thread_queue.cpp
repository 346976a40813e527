#include "engine/main_thread_queue.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <string>
#include <vector>

#include "engine/log.h"
#include "engine/time.h"

namespace engine {

struct MainThreadQueue::Owed {
    int64_t dueFrame = 0;
    double waitLimit = 0;         // seconds
    bool fixed = false;           // held for its frame; false once abandoned or when not fixed
    bool answered = false;
    std::function<void()> work;   // the answer, once it came
};

namespace {
std::mutex gQueueMutex;
std::condition_variable gAnswered;
std::vector<std::function<void()>> gQueue;
// What a queue step runs, swapped with gQueue: both keep their room, so a steady frame's posts
// and answers allocate nothing.
std::vector<std::function<void()>> gRunning;
std::vector<MainThreadQueue::Ticket> gOwed;  // fixed answers in the order expected
int gAnswerFrames = 0;
std::atomic<bool> gStopWaiting{false};

void Run(std::vector<std::function<void()>>& work) {
    for (auto& fn : work) {
        try {
            fn();
        } catch (const std::exception& e) {
            Debug::LogError(std::string("[MainThreadQueue] ") + e.what());
        } catch (...) {
            Debug::LogError("[MainThreadQueue] unknown exception");
        }
    }
}
}  // namespace

void MainThreadQueue::Post(std::function<void()> fn) {
    std::lock_guard<std::mutex> lock(gQueueMutex);
    gQueue.push_back(std::move(fn));
}

size_t MainThreadQueue::Pending() {
    std::lock_guard<std::mutex> lock(gQueueMutex);
    return gQueue.size();
}

MainThreadQueue::Ticket MainThreadQueue::Expect(double waitLimitSeconds) {
    Ticket owed;
    return Expect(owed, waitLimitSeconds);
}

MainThreadQueue::Ticket MainThreadQueue::Expect(Ticket& reuse, double waitLimitSeconds) {
    // a ticket nobody else holds any more (its answer ran, its worker let go) is as good as new
    if (reuse && reuse.use_count() == 1)
        *reuse = Owed{};
    else
        reuse = std::make_shared<Owed>();
    const Ticket& owed = reuse;
    std::lock_guard<std::mutex> lock(gQueueMutex);
    if (gAnswerFrames <= 0) return owed;
    owed->fixed = true;
    owed->dueFrame = Time::frameCount() + gAnswerFrames;
    owed->waitLimit = waitLimitSeconds;
    gOwed.push_back(owed);
    return owed;
}

void MainThreadQueue::Answer(const Ticket& ticket, std::function<void()> fn) {
    {
        std::lock_guard<std::mutex> lock(gQueueMutex);
        if (!ticket || !ticket->fixed) {
            gQueue.push_back(std::move(fn));
            return;
        }
        if (ticket->answered) return;
        ticket->answered = true;
        ticket->work = std::move(fn);
    }
    gAnswered.notify_all();
}

void MainThreadQueue::SetAnswerFrames(int frames) {
    std::lock_guard<std::mutex> lock(gQueueMutex);
    gAnswerFrames = frames > 0 ? frames : 0;
}

int MainThreadQueue::answerFrames() {
    std::lock_guard<std::mutex> lock(gQueueMutex);
    return gAnswerFrames;
}

void MainThreadQueue::StopWaiting() { gStopWaiting.store(true); }

void MainThreadQueue::Drain() {
    std::vector<std::function<void()>>& work = gRunning;
    work.clear();
    std::vector<std::string> late;
    {
        std::unique_lock<std::mutex> lock(gQueueMutex);
        work.swap(gQueue);
        const int64_t frame = Time::frameCount();
        while (!gOwed.empty() && gOwed.front()->dueFrame <= frame) {
            Ticket owed = gOwed.front();
            if (!owed->answered) {
                const auto limit = std::chrono::steady_clock::now() +
                                   std::chrono::duration<double>(owed->waitLimit);
                // polled, so that a signal's StopWaiting is seen without a notify
                while (!owed->answered && !gStopWaiting.load() && std::chrono::steady_clock::now() < limit)
                    gAnswered.wait_for(lock, std::chrono::milliseconds(10));
            }
            gOwed.erase(gOwed.begin());  // few are owed at once
            if (owed->answered) {
                work.push_back(std::move(owed->work));
                continue;
            }
            owed->fixed = false;  // it runs whenever it comes
            if (!gStopWaiting.load()) late.push_back(std::to_string(static_cast<int>(owed->waitLimit)));
        }
    }
    for (const auto& seconds : late)
        Debug::LogError("[MainThreadQueue] an answer did not come within " + seconds +
                        " s of its frame: it runs when it comes, so this run may not repeat");
    Run(work);
    work.clear();  // the answers' captures go now, on the main thread
}

void MainThreadQueue::Clear() {
    std::lock_guard<std::mutex> lock(gQueueMutex);
    gQueue.clear();
    for (auto& owed : gOwed) owed->fixed = false;
    gOwed.clear();
}

}  // namespace engine
