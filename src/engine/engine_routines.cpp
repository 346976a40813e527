// Routines (step 6 of a frame and end-of-frame waits), delayed calls and the awaiters.
//
// A suspended routine sits in the list of its wait: frame waits (next frame, until, operations)
// in start order, scaled and real timed waits in heaps on their deadline, end-of-frame waits in
// start order. A frame touches only the routines that are due, so parked ones cost nothing.
#include <algorithm>
#include <cstdlib>

#include "engine/engine.h"
#include "engine/engine_calls.h"
#include "engine/log.h"
#include "engine/small_blocks.h"
#include "engine/time.h"

namespace engine {
namespace {
// Waits compare against deadlines with a little slack so that 60 steps of 1/60 s make one second.
constexpr double kTimeSlack = 1e-7;

// The standard heap functions keep the greatest element in front, so ordering by "due later" puts
// the earliest deadline there. Equal deadlines fall back to start order.
bool DueLater(const RoutineTask* a, const RoutineTask* b) {
    return a->deadline != b->deadline ? a->deadline > b->deadline : a->seq > b->seq;
}
bool StartedBefore(const RoutineTask* a, const RoutineTask* b) {
    return a->seq < b->seq;
}

std::string OwnerName(const Behaviour* b) {
    return b && b->gameObject() ? b->gameObject()->name() : std::string("?");
}
}  // namespace

// Runs the routine at once, up to its first wait, before returning. The handle may therefore refer
// to a routine that has already finished. An invalid routine or an inactive owner gives an empty
// handle.
RoutineHandle Engine::StartRoutine(Behaviour* owner, std::string name, Routine r) {
    if (!r.valid()) return {};
    if (!owner->gameObject()->activeInHierarchy_ || owner->gameObject()->destroying_) {
        Debug::LogError("[Engine] routine \"" + name + "\" couldn't be started because " + OwnerName(owner) +
                        " is inactive");
        return {};
    }
    auto t = std::allocate_shared<RoutineTask>(small_blocks::Allocator<RoutineTask>());
    t->owner = owner;
    t->name = std::move(name);
    t->seq = ++taskSeq_;
    // The task owns the coroutine frame from here on, and FinishTask destroys it.
    t->root = r.release();
    t->root.promise().task = t.get();
    t->current = t->root;
    // Listed and counted before the first Resume, so that a stop request made by the routine's own
    // first stretch of code can find it.
    tasks_.push_back(t);
    ++owner->routineCount_;
    Resume(*t);
    return RoutineHandle(t);
}

Engine::WaitList& Engine::ListFor(WaitKind kind) {
    switch (kind) {
        case WaitKind::Seconds:
            return secondsWaits_;
        case WaitKind::RealSeconds:
            return realWaits_;
        case WaitKind::EndOfFrame:
            return endOfFrameWaits_;
        default:
            return frameWaits_;
    }
}

void Engine::Enlist(RoutineTask& t) {
    WaitList& list = ListFor(t.wait);
    t.listed = true;
    if (&list == &secondsWaits_ || &list == &realWaits_) {
        list.tasks.push_back(&t);
        std::push_heap(list.tasks.begin(), list.tasks.end(), DueLater);
        return;
    }
    // A routine started earlier but enlisted later breaks start order, for example seq 3 after seq
    // 5. The flag makes RoutinePass sort only when that has happened.
    if (!list.tasks.empty() && list.tasks.back()->seq > t.seq) list.sorted = false;
    list.tasks.push_back(&t);
}

void Engine::Resume(RoutineTask& t) {
    // The running check stops a routine from being resumed again from inside its own code.
    if (t.finished || t.stopped || t.running) return;
    t.running = true;
    // Notes which clock's wait just ended and when it was due, so that DeadlineOf can chain a
    // following wait on the same clock. This has to happen before wait is reset.
    if (t.wait == WaitKind::Seconds || t.wait == WaitKind::RealSeconds) {
        t.endedWait = t.wait;
        t.endedFrame = Time::frameCount();
        t.endedDeadline = t.deadline;
    } else {
        t.endedWait = WaitKind::None;
    }
    t.wait = WaitKind::None;
    if (t.predicate) t.predicate = nullptr;
    if (t.op) t.op.reset();
    {
        OutsideCall scope(t.owner);  // a routine is its owner's code
        // current is the innermost suspended coroutine, which may be a child awaited by the root.
        // Whether the whole routine is over is judged by the root alone.
        t.current.resume();
    }
    t.running = false;
    if (t.root.done()) {
        // An exception that escaped the root is kept in its promise. It must be logged before
        // FinishTask destroys the frame holding it.
        if (t.root.promise().exception)
            LogException("routine \"" + t.name + "\" of " + OwnerName(t.owner), t.root.promise().exception);
        FinishTask(t);
    } else if (t.stopped) {
        // StopTask could only mark the routine while it ran; now that it has suspended, its frame
        // can be destroyed.
        FinishTask(t);
    } else {
        Enlist(t);
    }
}

void Engine::FinishTask(RoutineTask& t) {
    if (t.finished) return;
    // Set first, because destroying the frame runs the destructors of the routine's locals, and
    // those may ask to stop this same routine. The second call then returns at once.
    t.finished = true;
    t.stopped = true;
    // The wait list keeps its raw pointer until the entry is dropped, so it is only counted as
    // dead. wait must still be the kind the task was enlisted under, or the wrong list is charged.
    if (t.listed) ++ListFor(t.wait).dead;
    if (t.owner) --t.owner->routineCount_;
    if (t.root) {
        auto root = t.root;
        t.root = nullptr;
        root.destroy();
    }
    t.predicate = nullptr;
    t.op.reset();
    compactNeeded_ = true;
}

void Engine::StopTask(RoutineTask& t) {
    if (t.finished) return;
    t.stopped = true;
    if (!t.running) FinishTask(t);  // a running routine ends at its next wait
}

void Engine::StopRoutinesOf(Behaviour* b) {
    if (b->routineCount_ == 0) return;
    // Indexed rather than iterated: finishing a routine runs destructors, which may start another
    // and move the vector's storage.
    for (size_t i = 0; i < tasks_.size(); ++i) {
        RoutineTask* t = tasks_[i].get();
        if (t && t->owner == b && !t->finished) StopTask(*t);
    }
}

void Engine::StopRoutinesByName(Behaviour* b, const std::string& name) {
    if (b->routineCount_ == 0) return;
    for (size_t i = 0; i < tasks_.size(); ++i) {
        RoutineTask* t = tasks_[i].get();
        if (t && t->owner == b && !t->finished && t->name == name) StopTask(*t);
    }
}

// Moves the due routines of one timed heap into resumeScratch_ without running them. Finished
// entries are discarded as they reach the front, whatever their deadline.
void Engine::CollectDue(WaitList& list, double now, int64_t frame) {
    auto& heap = list.tasks;
    while (!heap.empty()) {
        RoutineTask* top = heap.front();
        // With the slack, a deadline of 1.0 is already due at 0.99999995. The front has the
        // earliest deadline, so the first one not due ends the search.
        if (!top->finished && now + kTimeSlack < top->deadline) break;
        std::pop_heap(heap.begin(), heap.end(), DueLater);
        heap.pop_back();
        if (top->finished) {
            if (list.dead) --list.dead;
            continue;
        }
        if (top->waitFrame >= frame) {
            deferScratch_.push_back(top);  // began this frame: every wait lasts a frame
            continue;
        }
        top->listed = false;
        resumeScratch_.push_back(top);
    }
    // Put back only after the loop; pushed back inside it, the same entry would return to the
    // front and the loop would not end.
    for (RoutineTask* t : deferScratch_) {
        heap.push_back(t);
        std::push_heap(heap.begin(), heap.end(), DueLater);
    }
    deferScratch_.clear();
}

void Engine::RoutinePass() {
    const int64_t frame = Time::frameCount();
    // Next-frame, until and operation waits, in start order. The list is swapped out: routines
    // that wait again (or start now) join the next frame's list.
    if (!frameWaits_.tasks.empty()) {
        // The scratch vector trades buffers with the wait list, so the capacity of both is reused.
        std::vector<RoutineTask*>& batch = resumeScratch_;
        batch.clear();
        batch.swap(frameWaits_.tasks);
        if (!frameWaits_.sorted) std::sort(batch.begin(), batch.end(), StartedBefore);
        frameWaits_.sorted = true;
        frameWaits_.dead = 0;
        for (size_t i = 0; i < batch.size(); ++i) {
            RoutineTask* t = batch[i];
            // The entry has left the list, so a stop from now on must not add to the new list's
            // dead count.
            t->listed = false;
            if (t->finished) continue;
            bool ready = false;
            // A wait begun in frame 10 is ready in frame 11 at the earliest; until then a
            // predicate isn't even called.
            if (t->waitFrame < frame) {
                if (t->wait == WaitKind::Until) {
                    try {
                        ready = t->predicate && t->predicate();
                    } catch (...) {
                        LogException("wait predicate of routine \"" + t->name + "\"",
                                     std::current_exception());
                        // A throwing predicate ends its routine; the rest of the batch goes on.
                        StopTask(*t);
                        continue;
                    }
                } else if (t->wait == WaitKind::Async) {
                    ready = !t->op || t->op->isDone();
                } else {
                    ready = true;
                }
            }
            if (ready) {
                Resume(*t);
            } else {
                // waitFrame is left as it was, so the routine is checked again in the next frame.
                Enlist(*t);
            }
        }
        batch.clear();
    }
    // Time waits, scaled and real, due ones in start order.
    resumeScratch_.clear();
    // Both clocks fill the same scratch list, and the sort below then runs the due routines by
    // start, not by deadline: seq 2 due at 1.02 goes before seq 4 due at 1.01.
    CollectDue(secondsWaits_, Time::timeExact(), frame);
    CollectDue(realWaits_, Time::unscaledTimeExact(), frame);
    if (!resumeScratch_.empty()) {
        auto& due = resumeScratch_;
        if (due.size() > 1) std::sort(due.begin(), due.end(), StartedBefore);
        for (size_t i = 0; i < due.size(); ++i)
            if (!due[i]->finished) Resume(*due[i]);
        due.clear();
    }
    // Delayed calls.
    const size_t m = invocations_.size();
    // The count is taken beforehand, so calls added by a running call wait for a later frame.
    // Entries are reached by index because the vector may grow meanwhile.
    for (size_t i = 0; i < m; ++i) {
        if (invocations_[i].done || invocations_[i].frame >= frame) continue;
        if (Time::timeExact() + kTimeSlack < invocations_[i].due) continue;
        // The entry is retired, its function moved out and the owner's count lowered before the
        // call. The function can then cancel or schedule under its own name without meeting
        // itself, and survives the vector growing.
        invocations_[i].done = true;
        compactNeeded_ = true;
        Behaviour* owner = invocations_[i].owner;
        auto fn = std::move(invocations_[i].fn);
        --owner->invokeCount_;
        const std::string* name = invocations_[i].name;  // the list may grow while it runs
        OutsideCall scope(owner);
        try {
            fn();
        } catch (const std::exception& e) {
            LogCallbackException(owner, ("Invoke " + *name).c_str(), &e);
        } catch (...) {
            LogCallbackException(owner, ("Invoke " + *name).c_str(), nullptr);
        }
    }
}

// Elements of a std::set keep their address as it grows, which is what lets delayed calls compare
// names by pointer.
const std::string* Engine::InvokeName(std::string_view name) const {
    auto it = invokeNames_.find(name);
    return it == invokeNames_.end() ? nullptr : &*it;
}

void Engine::CancelInvokesOf(Behaviour* b, const std::string_view* name) {
    if (b->invokeCount_ == 0) return;
    const std::string* interned = name ? InvokeName(*name) : nullptr;
    // A name no call was ever made by must stop here: a null interned name would match every call
    // of the behaviour below.
    if (name && !interned) return;
    for (auto& v : invocations_) {
        if (v.done || v.owner != b) continue;
        if (interned && v.name != interned) continue;
        v.done = true;
        // Releases what the function captured now; the entry itself stays until compaction.
        v.fn = nullptr;
        --b->invokeCount_;
        compactNeeded_ = true;
    }
}

bool Engine::HasInvoke(const Behaviour* b, const std::string_view* name) const {
    if (b->invokeCount_ == 0) return false;
    const std::string* interned = name ? InvokeName(*name) : nullptr;
    if (name && !interned) return false;
    for (const auto& v : invocations_)
        if (!v.done && v.owner == b && (!interned || v.name == interned)) return true;
    return false;
}

// ---------------------------------------------------------------------------------------------
// routines: awaiters

Routine& Routine::operator=(Routine&& o) noexcept {
    if (this != &o) {
        if (h_) h_.destroy();
        h_ = o.h_;
        o.h_ = nullptr;
    }
    return *this;
}

Routine::~Routine() {
    if (h_) h_.destroy();
}

// Starts the child at once by handing control straight to it. The child shares the parent's task
// and becomes its current coroutine, so a wait inside the child suspends the whole chain and
// Resume later continues in the child.
std::coroutine_handle<> Routine::await_suspend(Handle parent) noexcept {
    h_.promise().task = parent.promise().task;
    h_.promise().continuation = parent;
    if (auto* t = parent.promise().task) t->current = h_;
    return h_;
}

void Routine::await_resume() {
    // A child's exception surfaces at the parent's co_await, where it can be caught. Uncaught, it
    // climbs to the root and Resume logs it.
    if (h_ && h_.promise().exception) std::rethrow_exception(h_.promise().exception);
}

void RoutineTask::SetWait(WaitKind kind, std::coroutine_handle<> h) {
    wait = kind;
    current = h;
    waitFrame = Time::frameCount();
}

bool RoutineHandle::IsRunning() const {
    auto t = task_.lock();
    // A routine stopped while it is running already counts as not running, although its frame
    // still exists.
    return t && !t->finished && !t->stopped;
}

namespace {
RoutineTask& TaskOf(Routine::Handle h) {
    RoutineTask* t = h.promise().task;
    if (!t) {
        Debug::LogError("[Engine] a routine waited without being started by StartRoutine");
        std::abort();
    }
    return *t;
}

// A timed wait's deadline. One begun in the frame the routine came out of another of its clock
// begins where that one was due, so the time the frame ran past it is not lost: a 0.05 s wait
// after a frame 10 ms late lasts 40 ms. A hitch longer than the wait is not made up.
double DeadlineOf(const RoutineTask& t, WaitKind kind, double now, float seconds) {
    if (t.endedWait != kind || t.endedFrame != Time::frameCount()) return now + seconds;
    // If the last wait was due at 1.00 and it is now 1.30, a 0.1 s wait would end at 1.10, so it
    // is raised to 1.30. CollectDue still holds it until the next frame.
    return std::max(t.endedDeadline + seconds, now);
}
}  // namespace

void NextFrame::await_suspend(Routine::Handle h) const {
    TaskOf(h).SetWait(WaitKind::NextFrame, h);
}
void EndOfFrame::await_suspend(Routine::Handle h) const {
    TaskOf(h).SetWait(WaitKind::EndOfFrame, h);
}
void Seconds::await_suspend(Routine::Handle h) const {
    auto& t = TaskOf(h);
    t.SetWait(WaitKind::Seconds, h);
    // The deadline has to be set before the coroutine hands back control, since Resume then
    // enlists the task in a heap ordered by it.
    t.deadline = DeadlineOf(t, WaitKind::Seconds, Time::timeExact(), seconds);
}
void RealSeconds::await_suspend(Routine::Handle h) const {
    auto& t = TaskOf(h);
    t.SetWait(WaitKind::RealSeconds, h);
    t.deadline = DeadlineOf(t, WaitKind::RealSeconds, Time::unscaledTimeExact(), seconds);
}
void Until::await_suspend(Routine::Handle h) {
    auto& t = TaskOf(h);
    t.SetWait(WaitKind::Until, h);
    // The task holds the predicate while it waits, and Resume clears it before the routine
    // continues.
    t.predicate = std::move(predicate);
}
void AwaitOperation::await_suspend(Routine::Handle h) {
    auto& t = TaskOf(h);
    t.SetWait(WaitKind::Async, h);
    // The task keeps the operation until the wait ends. With none given, the routine simply
    // resumes in the next frame.
    t.op = std::move(op);
}

}  // namespace engine
