// Routine waits, nesting, stopping and failures, stepped with a fixed clock.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/async_operation.h"
#include "engine/engine.h"
#include "engine/time.h"
#include "support/engine_fixture.h"

using namespace engine;

namespace zvtest {
namespace {

// Runs coroutines on engine objects under a clock that the tests step by hand, and checks in which
// frame and in what order they resume. Starting a routine runs its body at once up to the first
// wait; from then on StepFrames moves it along. Host's routines write what they did into one event
// list, which the tests compare with the frames worked out from 60 steps to the second. The
// fixture makes a new Host for each test, in frame 0, and tests that need other behaviour define
// small components of their own. Several end by expecting a routine count of zero, which shows
// that finished and stopped routines leave nothing behind.
class Host : public Behaviour {
public:
    std::vector<std::string> events;
    // The frame number goes in front, so "60:seconds" tells both what resumed and when. Whatever
    // runs before the first step is marked 0.
    void Mark(const std::string& what) { events.push_back(std::to_string(Time::frameCount()) + ":" + what); }

    Routine WaitSeconds(float s) {
        co_await Seconds(s);
        Mark("seconds");
    }
    Routine WaitReal(float s) {
        co_await RealSeconds(s);
        Mark("real");
    }
    // The label is taken by value: a coroutine keeps its parameters in its own frame, so the
    // string is still there for the mark after the wait.
    Routine Inner(std::string label) {
        Mark("inner-" + label);
        co_await NextFrame();
        Mark("inner-end-" + label);
    }
    Routine Outer() {
        Mark("outer");
        // The nested body starts within the caller's turn, and the caller goes on in the same
        // frame in which Inner ends.
        co_await Inner(std::string("x"));
        Mark("outer-after");
    }
    Routine Fails() {
        // Waiting first makes the throw happen while the engine resumes the routine, not inside
        // the call that starts it.
        co_await NextFrame();
        throw std::runtime_error("routine blew up");
    }
    Routine CatchesNested() {
        try {
            // What the nested routine throws comes out of this co_await one frame later, so an
            // ordinary catch handles it and the engine has no error to log.
            co_await Fails();
        } catch (const std::exception& e) {
            Mark(std::string("caught ") + e.what());
        }
    }
    bool ready = false;
    bool IsReady() { return ready; }
    Routine WaitReady() {
        co_await Until(this, &Host::IsReady);
        Mark("ready");
    }
    Routine WaitNamedPredicate(std::shared_ptr<int> counter) {
        // Each poll adds one and the third succeeds, so the frame in which the wait ends also
        // tells how often the condition was asked.
        std::function<bool()> pred = [counter] { return ++*counter >= 3; };
        co_await Until(pred);
        Mark("counted");
    }
    Routine WaitOp(std::shared_ptr<AsyncOperation> op) {
        co_await op;
        Mark("op");
    }
    Routine EndOfFrameWait() {
        co_await EndOfFrame();
        Mark("eof");
    }
    Routine Forever() {
        // Has no end of its own, so a handle to it that reports not running proves that something
        // stopped it or refused to start it.
        for (;;) co_await NextFrame();
    }
    // Gives the end-of-frame test a mark to be compared with. Tests that don't need it drop it
    // through Without.
    void LateUpdate() override { Mark("late"); }
};

class Routines : public EngineFixture {
protected:
    Host* host = nullptr;
    void SetUp() override {
        EngineFixture::SetUp();
        host = GameObject::Create("host")->AddComponent<Host>();
    }
    // Matches any part of an event, so a mark that merely contained the given text would be
    // dropped too. The host's own list is left as it is.
    std::vector<std::string> Without(const std::string& what) const {
        std::vector<std::string> out;
        for (auto& e : host->events)
            if (e.find(what) == std::string::npos) out.push_back(e);
        return out;
    }
};

TEST_F(Routines, SecondsResumeOnTheFirstFrameAtOrPastTheDeadline) {
    host->StartRoutine(host->WaitSeconds(1.0f));
    // A wait of zero still suspends: it ends in frame 1, not in frame 0, and so comes before the
    // one-second wait that was started first.
    host->StartRoutine(host->WaitSeconds(0.0f));
    StepFrames(61);
    EXPECT_EQ(Without("late"), (std::vector<std::string>{"1:seconds", "60:seconds"}));
}

// Timed waits in a row, as a progress bar runs: the time of the frame that ends them, and of the
// frame that ends each one.
struct Ticker : Behaviour {
    std::vector<double> ends;  // engine time when each wait ended
    bool real = false;
    Routine Run(int waits, float s) {
        for (int i = 0; i < waits; ++i) {
            if (real)
                co_await RealSeconds(s);
            else
                co_await Seconds(s);
            // Both kinds of wait are measured on the unscaled clock, which works because no test
            // that uses Ticker changes the time scale.
            ends.push_back(Time::unscaledTimeExact());
        }
    }
};

// Three frames of 1/60 s are exactly the wait, but 0.05f is slightly more than 0.05 once widened
// to double. A bare comparison with the deadline would therefore end the wait in the fourth frame,
// so this pins down that such rounding costs no frame.
TEST_F(Routines, ATwentiethOfASecondAt60HzEndsInTheThirdFrame) {
    StepFrames(10);
    auto* t = GameObject::Create("ticker")->AddComponent<Ticker>();
    for (bool real : {false, true}) {
        t->real = real;
        // The run before had two waits and has ended, so the component can start again on the
        // other clock with an empty list.
        t->ends.clear();
        t->StartRoutine(t->Run(2, 0.05f));  // begun in frame 10
        StepFrames(3);
        EXPECT_EQ(t->ends.size(), 1u) << "real " << real;
        StepFrames(3);
        EXPECT_EQ(t->ends.size(), 2u) << "real " << real;
    }
}

// However the frames fall, a hundred waits of 0.05 s take 5 s, to within the frame that ends
// them: each frame's overshoot past a deadline counts toward the next wait.
TEST_F(Routines, WaitsInARowKeepTheirLengthOnAnyFramePacing) {
    struct Pacing {
        const char* name;
        std::vector<double> frames;  // frame times, repeated
    };
    const Pacing pacings[] = {
        {"60 Hz", {1.0 / 60}},
        {"16 ms frames", {0.016}},
        {"16.25 ms frames", {0.01625}},
        {"vsync with jitter", {0.0155, 0.0178, 0.0167, 0.0160}},
        {"a slow frame now and then", {1.0 / 60, 1.0 / 60, 1.0 / 60, 0.045}},
        {"30 Hz", {1.0 / 30}},
    };
    for (const Pacing& p : pacings) {
        for (bool real : {false, true}) {
            SCOPED_TRACE(std::string(p.name) + (real ? ", real time" : ", scaled time"));
            // Every case needs a new engine and clock. The calls stay paired, since the framework
            // has already made the first SetUp and will make the last TearDown.
            TearDown();
            SetUp();
            auto* t = GameObject::Create("ticker")->AddComponent<Ticker>();
            t->real = real;
            const double begun = Time::unscaledTimeExact();
            // With 16 ms frames a single wait ends in its fourth frame, after 64 ms. If the 14 ms
            // past each deadline were lost, a hundred waits would take 6.4 s instead of 5 s.
            t->StartRoutine(t->Run(100, 0.05f));
            double longest = 0;
            // The limit of 1000 frames turns a wait that never ends into a failed assertion
            // instead of a hang; even the shortest frames need only about 313.
            for (size_t i = 0; t->ends.size() < 100 && i < 1000; ++i) {
                const double dt = p.frames[i % p.frames.size()];
                longest = std::max(longest, dt);
                StepFrames(1, dt);
            }
            ASSERT_EQ(t->ends.size(), 100u);
            const double took = t->ends.back() - begun;
            EXPECT_GE(took, 5.0 - 1e-6);
            // The last deadline falls somewhere within the frame that ends the run, so the total
            // may exceed 5 s by less than the longest frame seen.
            EXPECT_LT(took, 5.0 + longest);
        }
    }
}

TEST_F(Routines, AHitchLongerThanAWaitIsNotMadeUp) {
    auto* t = GameObject::Create("ticker")->AddComponent<Ticker>();
    t->real = true;
    t->StartRoutine(t->Run(20, 0.05f));
    // The first wait ends in the last of these three frames, and the second has just begun when
    // the long frame comes.
    StepFrames(3);
    StepFrames(1, 10.0);  // the window was minimised
    StepFrames(8);
    // One end before the hitch, one in it, and three in the eight frames after, at the first,
    // third and sixth; the next would need a ninth. Had the ten seconds been made up, the overdue
    // waits would have ended one per frame.
    ASSERT_EQ(t->ends.size(), 5u);
    // one wait ends in the frame after the hitch, the ones after it keep their length
    const double gaps[] = {1 * kFrame, 2 * kFrame, 3 * kFrame};
    // The first gap is counted from ends[1], the wait that the long frame itself ended.
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(t->ends[i + 2] - t->ends[i + 1], gaps[i], 1e-9) << i;
}

TEST_F(Routines, ScaledWaitsStopUnderTimeScaleZeroButRealWaitsGoOn) {
    Time::SetTimeScale(0.0f);
    host->StartRoutine(host->WaitSeconds(0.5f));
    host->StartRoutine(host->WaitReal(0.5f));
    // Frames are still counted while scaled time stands still: the real wait of 0.5 s ends in
    // frame 30, and the scaled one has made no progress after 300.
    StepFrames(300);
    EXPECT_EQ(Without("late"), (std::vector<std::string>{"30:real"}));
    Time::SetTimeScale(1.0f);
    StepFrames(30);
    // The scaled wait needs its whole 30 frames once time runs again, hence frame 330.
    EXPECT_EQ(Without("late").back(), "330:seconds");
}

TEST_F(Routines, NestedRoutineRunsInlineAndTheCallerResumesAfterIt) {
    host->StartRoutine(host->Outer());
    // Nothing has been stepped yet, so both marks come from inside StartRoutine.
    EXPECT_EQ(host->events, (std::vector<std::string>{"0:outer", "0:inner-x"}));
    StepFrames(1);
    EXPECT_EQ(Without("late"), (std::vector<std::string>{"0:outer", "0:inner-x", "1:inner-end-x", "1:outer-after"}));
    EXPECT_EQ(engine_->routineCount(), 0u);
}

TEST_F(Routines, ExceptionEndsOnlyThatRoutine) {
    host->StartRoutine(host->Fails());
    host->StartRoutine(host->CatchesNested());
    auto other = host->StartRoutine(host->Forever());
    StepFrames(2);
    EXPECT_TRUE(log_->ContainsError("routine blew up"));
    // Fails runs twice, but only the run without a catch around it is logged.
    EXPECT_EQ(log_->ErrorCount(), 1);
    EXPECT_EQ(Without("late"), (std::vector<std::string>{"1:caught routine blew up"}));
    EXPECT_TRUE(other.IsRunning());
}

TEST_F(Routines, UntilAndOperationsArePolledFromTheNextFrame) {
    auto counter = std::make_shared<int>(0);
    auto op = std::make_shared<AsyncOperation>();
    host->StartRoutine(host->WaitReady());
    host->StartRoutine(host->WaitNamedPredicate(counter));
    host->StartRoutine(host->WaitOp(op));
    StepFrames(2);
    // Two polls have failed by now. The change is made between frames, so frame 3 is the first
    // that can see it. The counter also reaches 3 there, which it would have done in frame 2 if
    // the condition were asked when the wait began.
    host->ready = true;
    op->Complete();
    StepFrames(2);
    EXPECT_EQ(Without("late"), (std::vector<std::string>{"3:ready", "3:counted", "3:op"}));
}

TEST_F(Routines, EndOfFrameWaitResumesAfterLateUpdate) {
    StepFrames(1);
    host->events.clear();
    host->StartRoutine(host->EndOfFrameWait());
    StepFrames(1);
    EXPECT_EQ(host->events, (std::vector<std::string>{"2:late", "2:eof"}));
}

TEST_F(Routines, StopByHandleByNameAndAll) {
    auto a = host->StartRoutine(host->Forever());
    auto b = host->StartRoutine("named", host->Forever());
    auto c = host->StartRoutine(host->Forever());
    host->StopRoutine(a);
    host->StopRoutine("named");
    // The handles report the stop at once, before another frame is stepped, also when the routine
    // was stopped by its name.
    EXPECT_FALSE(a.IsRunning());
    EXPECT_FALSE(b.IsRunning());
    EXPECT_TRUE(c.IsRunning());
    host->StopAllRoutines();
    EXPECT_FALSE(c.IsRunning());
    StepFrames(1);
    EXPECT_EQ(engine_->routineCount(), 0u);
}

TEST_F(Routines, StartingOnAnInactiveObjectIsRefused) {
    host->gameObject()->SetActive(false);
    auto h = host->StartRoutine(host->Forever());
    EXPECT_FALSE(h.IsRunning());
    EXPECT_TRUE(log_->ContainsError("inactive"));
}

TEST_F(Routines, DelayedCallsByName) {
    int fired = 0;
    host->Invoke("LoadGame", 1.3f, [&] { ++fired; });
    // Adds ten rather than one, so that a cancelled call that ran after all could not be mistaken
    // for the other.
    host->Invoke("Other", 0.0f, [&] { fired += 10; });
    EXPECT_TRUE(host->IsInvoking("LoadGame"));
    host->CancelInvoke("Other");
    EXPECT_FALSE(host->IsInvoking("Other"));
    StepFrames(77);
    EXPECT_EQ(fired, 0);
    StepFrames(1);  // 78 frames of 1/60 s = 1.3 s
    EXPECT_EQ(fired, 1);
    EXPECT_FALSE(host->IsInvoking());
}

TEST_F(Routines, RoutineThatDeactivatesItsOwnObjectEndsAtItsNextWait) {
    struct SelfStopper : Behaviour {
        int after = 0;
        Routine Run() {
            gameObject()->SetActive(false);
            ++after;  // still runs: the routine ends when it next waits
            co_await NextFrame();
            ++after;
        }
    };
    auto* s = GameObject::Create("s")->AddComponent<SelfStopper>();
    s->StartRoutine(s->Run());
    StepFrames(3);
    EXPECT_EQ(s->after, 1);
    EXPECT_EQ(engine_->routineCount(), 0u);
}

TEST_F(Routines, DestroyingTheOwnerMidRoutineFreesItsFrames) {
    host->StartRoutine(host->Outer());
    // The routine is waiting inside Inner at this point, so two coroutine frames, the caller's and
    // the nested one, have to go with the object.
    Destroy(host->gameObject());
    StepFrames(2);
    EXPECT_EQ(engine_->routineCount(), 0u);
}

TEST_F(Routines, RoutinesDueTogetherResumeInStartOrderWhateverTheirWait) {
    struct Racer : Behaviour {
        std::vector<std::string>* out = nullptr;
        // The id must be a copy: the string made from the literal at the call is gone long before
        // the routine resumes.
        Routine Scaled(std::string id) {
            co_await Seconds(0.5f);
            out->push_back(id);
        }
        Routine Real(std::string id) {
            co_await RealSeconds(0.5f);
            out->push_back(id);
        }
        Routine Hop(std::string id) {
            co_await Seconds(0.25f);  // then a frame wait, behind routines started before it
            co_await NextFrame();
            out->push_back(id);
        }
        Routine Frames(std::string id) {
            for (int i = 0; i < 16; ++i) co_await NextFrame();
            out->push_back(id);
        }
    };
    std::vector<std::string> order;
    auto* r = GameObject::Create("racer")->AddComponent<Racer>();
    r->out = &order;
    r->StartRoutine(r->Real("real-1"));
    r->StartRoutine(r->Hop("hop-2"));
    r->StartRoutine(r->Scaled("scaled-3"));
    r->StartRoutine(r->Frames("frames-4"));
    r->StartRoutine(r->Real("real-5"));
    StepFrames(40);
    // Hop waits 15 frames and one more, Frames waits 16, so both are due in frame 16; the three
    // half-second waits are due in frame 30. Within each group the order is that of the starts,
    // across both clocks.
    EXPECT_EQ(order, (std::vector<std::string>{"hop-2", "frames-4", "real-1", "scaled-3", "real-5"}));
}

TEST_F(Routines, ParkedAndDueRoutinesStoppedByOthersAreFreed) {
    struct Parker : Behaviour {
        Parker* victim = nullptr;
        int woke = 0;
        Routine Park(float s, bool stopVictim) {
            co_await Seconds(s);
            ++woke;
            if (stopVictim && victim) victim->gameObject()->SetActive(false);
        }
    };
    auto* a = GameObject::Create("a")->AddComponent<Parker>();
    auto* b = GameObject::Create("b")->AddComponent<Parker>();
    auto* c = GameObject::Create("c")->AddComponent<Parker>();
    a->victim = b;
    a->StartRoutine(a->Park(1.0f, true));
    b->StartRoutine(b->Park(1.0f, false));  // due in the same frame, stopped before its turn
    for (int i = 0; i < 50; ++i) c->StartRoutine(c->Park(1000.0f, false));
    // Lets the long waits settle over two frames before their object is switched off, far ahead of
    // their deadline. Together with the 70 frames below this passes frame 60, where a and b are
    // due.
    StepFrames(2);
    c->gameObject()->SetActive(false);  // ends 50 parked routines
    StepFrames(70);
    EXPECT_EQ(a->woke, 1);
    EXPECT_EQ(b->woke, 0);
    EXPECT_EQ(engine_->routineCount(), 0u);
}

// Every way of writing each wait inside a co_await: GCC 12 destroys an aggregate built there
// twice, which would drop an operation's reference twice (a use-after-free under ASan, a count
// off by one otherwise). The operation ends held by the test alone.
TEST_F(Routines, EveryWaitIsSafeHoweverItIsWritten) {
    struct Load : AsyncOperation {};
    struct Waiter : Behaviour {
        std::vector<std::string> done;
        bool ready = true;
        bool Ready() { return ready; }
        static std::shared_ptr<Load> Fresh(const std::shared_ptr<Load>& op) { return op; }
        Routine Braced(std::shared_ptr<AsyncOperation> op) {
            co_await AwaitOperation{op};
            done.push_back("braced");
        }
        Routine Parens(std::shared_ptr<AsyncOperation> op) {
            co_await AwaitOperation(op);
            done.push_back("parens");
        }
        Routine Derived(std::shared_ptr<Load> op) {
            co_await AwaitOperation{op};
            done.push_back("derived");
        }
        Routine Helper(std::shared_ptr<AsyncOperation> op) {
            co_await Await(op);
            done.push_back("helper");
        }
        Routine Named(std::shared_ptr<Load> op) {
            co_await op;
            done.push_back("named");
        }
        Routine Moved(std::shared_ptr<Load> op) {
            // Here the parameter gives up its reference, so the wait alone keeps this routine's
            // share of the operation alive.
            co_await std::move(op);
            done.push_back("moved");
        }
        Routine Returned(std::shared_ptr<Load> op) {
            co_await Fresh(op);
            done.push_back("returned");
        }
        Routine Plain() {
            co_await NextFrame{};
            co_await EndOfFrame{};
            co_await Seconds{0.01f};
            co_await RealSeconds{0.01f};
            co_await Until{this, &Waiter::Ready};
            done.push_back("plain");
        }
    };
    auto* w = GameObject::Create("waiter")->AddComponent<Waiter>();
    auto op = std::make_shared<Load>();
    w->StartRoutine(w->Braced(op));
    w->StartRoutine(w->Parens(op));
    w->StartRoutine(w->Derived(op));
    w->StartRoutine(w->Helper(op));
    w->StartRoutine(w->Named(op));
    w->StartRoutine(w->Moved(op));
    w->StartRoutine(w->Returned(op));
    w->StartRoutine(w->Plain());
    StepFrames(2);
    // Seven routines are held by the unfinished operation, and Plain is still working through its
    // five waits.
    EXPECT_EQ(w->done, std::vector<std::string>{});
    op->Complete();
    StepFrames(10);
    EXPECT_EQ(w->done, (std::vector<std::string>{"braced", "parens", "derived", "helper", "named", "moved",
                                                  "returned", "plain"}));
    EXPECT_EQ(engine_->routineCount(), 0u);
    // Each routine held references in its parameter and its wait, so a count of one means that all
    // were dropped exactly once.
    EXPECT_EQ(op.use_count(), 1);
}

}  // namespace
}  // namespace zvtest
