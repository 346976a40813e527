/*
 * Gives each Object an id and a shared liveness flag, and lets an AsyncOperation finish once,
 * running its callbacks then or at once for late registrations.
 */
#include "engine/async_operation.h"
#include "engine/handle.h"

namespace engine {
namespace {
uint64_t gNextInstanceId = 1;
}

Object::Object() : alive_(std::make_shared<bool>(true)), instanceId_(gNextInstanceId++) {}

// Holders of a copy of alive_ can still read the flag after the object is gone.
Object::~Object() { *alive_ = false; }

void AsyncOperation::Complete() {
    if (done_) return;
    done_ = true;
    // done_ is already set and the list is moved out, so a callback may call Complete or
    // OnCompleted without disturbing this loop.
    auto callbacks = std::move(completed_);
    completed_.clear();
    for (auto& fn : callbacks)
        if (fn) fn();
}

void AsyncOperation::Fail() {
    if (done_) return;
    failed_ = true;
    Complete();
}

void AsyncOperation::OnCompleted(std::function<void()> fn) {
    if (done_) {
        if (fn) fn();
        return;
    }
    completed_.push_back(std::move(fn));
}

}  // namespace engine
