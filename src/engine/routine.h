// Routines: C++20 coroutines resumed by the engine once per frame or after a wait.
//
//   Routine Boot::Run(int count) {           // parameters by value
//       co_await NextFrame();
//       co_await Seconds(0.5f);               // scaled engine time
//       co_await Until(this, &Boot::IsReady); // polled each frame
//       co_await LoadAll();                   // a nested routine; resumes here when it ends
//   }
//
// Routines belong to a behaviour (Behaviour::StartRoutine) and end when its object is
// deactivated or destroyed. Every wait lasts at least one frame. Timed waits in a row keep
// their lengths: each begins where the one before was due, not in the frame that ran past it.
//
// GCC 12 destroys twice a temporary made by aggregate initialisation inside a co_await
// expression (a braced aggregate, a lambda's closure). The waits below are therefore no
// aggregates: each has a constructor, so `co_await AwaitOperation{op}`, `co_await Await(op)`,
// `co_await op` and `co_await NextFrame{}` are all safe. Until takes no lambda at all: pass an
// object and a member function, a function pointer, or a named std::function. The same holds
// for the arguments of a nested routine written inside the co_await: no braced aggregates and
// no lambdas there either.
#pragma once

#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>

#include "engine/async_operation.h"
#include "engine/small_blocks.h"

namespace engine {

class Behaviour;
class AsyncOperation;
struct RoutineTask;

class Routine {
public:
    struct promise_type {
        RoutineTask* task = nullptr;
        std::coroutine_handle<> continuation;
        std::exception_ptr exception;

        // Frames from the small-block lists: a routine started every few frames allocates nothing.
        static void* operator new(std::size_t n) { return small_blocks::Take(n); }
        static void operator delete(void* p, std::size_t n) noexcept { small_blocks::Give(p, n); }

        Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        struct FinalAwaiter {
            bool await_ready() noexcept { return false; }
            std::coroutine_handle<> await_suspend(std::coroutine_handle<promise_type> h) noexcept {
                auto next = h.promise().continuation;
                return next ? next : std::noop_coroutine();
            }
            void await_resume() noexcept {}
        };
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { exception = std::current_exception(); }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : h_(h) {}
    Routine(Routine&& o) noexcept : h_(o.h_) { o.h_ = nullptr; }
    Routine& operator=(Routine&& o) noexcept;
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine();

    bool valid() const { return static_cast<bool>(h_); }
    Handle release() {
        Handle h = h_;
        h_ = nullptr;
        return h;
    }

    // awaiting a nested routine
    bool await_ready() const noexcept { return !h_ || h_.done(); }
    std::coroutine_handle<> await_suspend(Handle parent) noexcept;
    void await_resume();

private:
    Handle h_;
};

// What a suspended routine waits for.
enum class WaitKind { None, NextFrame, Seconds, RealSeconds, EndOfFrame, Until, Async };

struct RoutineTask {
    Behaviour* owner = nullptr;
    std::string name;
    Routine::Handle root;
    std::coroutine_handle<> current;  // innermost suspended routine
    WaitKind wait = WaitKind::None;
    int64_t waitFrame = 0;   // frame in which the wait began
    double deadline = 0;     // for Seconds / RealSeconds
    // The timed wait the routine last came out of, and in which frame: a timed wait begun in that
    // same frame begins at its deadline, so a frame's overshoot is not lost from the next wait.
    WaitKind endedWait = WaitKind::None;
    int64_t endedFrame = -1;
    double endedDeadline = 0;
    std::function<bool()> predicate;
    std::shared_ptr<AsyncOperation> op;
    uint64_t seq = 0;        // start order: routines due together resume in it
    bool listed = false;     // sits in the engine's list for its wait
    bool running = false;
    bool stopped = false;
    bool finished = false;

    void SetWait(WaitKind kind, std::coroutine_handle<> h);
};

// Handle to a started routine, for stopping it.
class RoutineHandle {
public:
    RoutineHandle() = default;
    explicit RoutineHandle(std::weak_ptr<RoutineTask> t) : task_(std::move(t)) {}
    bool IsRunning() const;
    std::shared_ptr<RoutineTask> task() const { return task_.lock(); }

private:
    std::weak_ptr<RoutineTask> task_;
};

// waits
struct NextFrame {
    NextFrame() = default;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const;
    void await_resume() const noexcept {}
};

struct EndOfFrame {
    EndOfFrame() = default;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const;
    void await_resume() const noexcept {}
};

struct Seconds {
    explicit Seconds(float s) : seconds(s) {}
    float seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const;
    void await_resume() const noexcept {}
};

struct RealSeconds {
    explicit RealSeconds(float s) : seconds(s) {}
    float seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const;
    void await_resume() const noexcept {}
};

struct Until {
    // A named predicate only: a lambda written inside the co_await expression would be destroyed
    // twice by GCC 12, so those overloads are deleted below.
    explicit Until(std::function<bool()>& named) : predicate(named) {}
    explicit Until(bool (*fn)()) : predicate(fn) {}
    template <class F>
    Until(F&&) = delete;
    template <class T>
    Until(T* obj, bool (T::*method)()) : predicate(std::bind_front(method, obj)) {}
    template <class T>
    Until(const T* obj, bool (T::*method)() const) : predicate(std::bind_front(method, obj)) {}
    std::function<bool()> predicate;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h);
    void await_resume() const noexcept {}
};

struct AwaitOperation {
    // A constructor, not an aggregate: built inline in a co_await it is destroyed once.
    explicit AwaitOperation(std::shared_ptr<AsyncOperation> o) : op(std::move(o)) {}
    template <class T>
        requires std::is_base_of_v<AsyncOperation, T>
    explicit AwaitOperation(std::shared_ptr<T> o) : op(std::static_pointer_cast<AsyncOperation>(std::move(o))) {}
    std::shared_ptr<AsyncOperation> op;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h);
    void await_resume() const noexcept {}
};

inline AwaitOperation Await(std::shared_ptr<AsyncOperation> op) { return AwaitOperation(std::move(op)); }

template <class T>
    requires std::is_base_of_v<AsyncOperation, T>
AwaitOperation operator co_await(std::shared_ptr<T> op) {
    return AwaitOperation(std::move(op));
}

// Every wait a routine can be handed here, so none is built by aggregate initialisation.
static_assert(!std::is_aggregate_v<NextFrame> && !std::is_aggregate_v<EndOfFrame> &&
              !std::is_aggregate_v<Seconds> && !std::is_aggregate_v<RealSeconds> &&
              !std::is_aggregate_v<Until> && !std::is_aggregate_v<AwaitOperation> &&
              !std::is_aggregate_v<Routine>);

}  // namespace engine
