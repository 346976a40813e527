// Work posted from any thread, run on the main thread in the queue step of the next frame; and the
// answers that worker threads owe the main thread, which a headless run fixes to a frame.
//
//   auto owed = MainThreadQueue::Expect(25);        // main thread, when the work is handed out
//   ... on the worker: MainThreadQueue::Answer(owed, [=] { ... });
//
// By default an answer runs in the first queue step after it came, like any post. With answer
// frames set (headless runs), one expected in frame n runs in the queue step of frame n + frames
// whatever the worker did: held when it came early, waited for when it is late. So a run repeats
// frame for frame on an idle or a loaded machine.
#pragma once

#include <functional>
#include <memory>

namespace engine {

class MainThreadQueue {
public:
    static void Post(std::function<void()> fn);  // thread-safe
    static size_t Pending();

    // answers owed by other threads
    struct Owed;
    using Ticket = std::shared_ptr<Owed>;
    // Main thread. `waitLimitSeconds` bounds the real time a fixed frame waits for a late answer
    // (the worker's own time-out and a margin); past it the answer runs whenever it comes.
    static Ticket Expect(double waitLimitSeconds);
    // The same, reusing `reuse` when nobody else holds it (a request sent again and again);
    // `reuse` becomes the ticket returned.
    static Ticket Expect(Ticket& reuse, double waitLimitSeconds);
    // Any thread, once per ticket.
    static void Answer(const Ticket& ticket, std::function<void()> fn);

    // 0 (the default): answers as they come; n > 0: each answer n frames after it was expected.
    static void SetAnswerFrames(int frames);
    static int answerFrames();
    // Async-signal-safe: a wait for a late answer gives up at once (the process is ending).
    static void StopWaiting();

private:
    friend class Engine;
    static void Drain();  // runs what was posted before the call, then the answers now due
    static void Clear();  // owed answers still to come run as plain posts
};

}  // namespace engine
