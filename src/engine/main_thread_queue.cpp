#include "engine/main_thread_queue.h"

#include <exception>
#include <mutex>
#include <vector>

#include "engine/log.h"

namespace engine {
namespace {
std::mutex gQueueMutex;
std::vector<std::function<void()>> gQueue;
}  // namespace

void MainThreadQueue::Post(std::function<void()> fn) {
    std::lock_guard<std::mutex> lock(gQueueMutex);
    gQueue.push_back(std::move(fn));
}

size_t MainThreadQueue::Pending() {
    std::lock_guard<std::mutex> lock(gQueueMutex);
    return gQueue.size();
}

void MainThreadQueue::Drain() {
    std::vector<std::function<void()>> work;
    {
        std::lock_guard<std::mutex> lock(gQueueMutex);
        work.swap(gQueue);
    }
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

void MainThreadQueue::Clear() {
    std::lock_guard<std::mutex> lock(gQueueMutex);
    gQueue.clear();
}

}  // namespace engine
