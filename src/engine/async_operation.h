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
    bool failed() const { return failed_; }  // done without doing its work (see Fail)
    float progress() const { return done_ ? 1.0f : progress_; }
    void SetProgress(float p) { progress_ = p; }

    // Marks the operation done and runs the completion callbacks once, in the order added.
    void Complete();
    // The same, for an operation that could not do its work (a scene that is not registered, a
    // load replaced by a later one): done, so that waiters go on, and failed.
    void Fail();
    // Runs at once when already done.
    void OnCompleted(std::function<void()> fn);

protected:
    // Pending again, for an operation that is run once more after it completed.
    void Restart() {
        done_ = false;
        failed_ = false;
        progress_ = 0;
    }

private:
    bool done_ = false;
    bool failed_ = false;
    float progress_ = 0;
    std::vector<std::function<void()>> completed_;
};

}  // namespace engine
