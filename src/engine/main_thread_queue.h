// Work posted from any thread, run on the main thread in the queue step of the next frame.
#pragma once

#include <functional>

namespace engine {

class MainThreadQueue {
public:
    static void Post(std::function<void()> fn);  // thread-safe
    static size_t Pending();

private:
    friend class Engine;
    static void Drain();  // runs what was posted before the call; later posts wait a frame
    static void Clear();
};

}  // namespace engine
