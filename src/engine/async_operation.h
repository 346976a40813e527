// An asynchronous operation that completes on the main thread; routines can await it.
#pragma once

#include <functional>
#include <memory>
#include <vector>

namespace engine {

class AsyncOperation {
public:
    virtual ~AsyncOperation() = default;

    bool isDone() const { return done_; }
    float progress() const { return done_ ? 1.0f : progress_; }
    void SetProgress(float p) { progress_ = p; }

    // Marks the operation done and runs the completion callbacks once, in the order added.
    void Complete();
    // Runs at once when already done.
    void OnCompleted(std::function<void()> fn);

private:
    bool done_ = false;
    float progress_ = 0;
    std::vector<std::function<void()>> completed_;
};

}  // namespace engine
