// Exceptions from callbacks end only that call; destroying components and objects; which
// behaviours the update passes walk; the clocks under time scale, the delta cap and real time.
#include <gtest/gtest.h>

#include <stdexcept>

#include "call_log.h"
#include "engine/physics.h"
#include "engine/time.h"
#include "support/engine_fixture.h"

using namespace engine;
using Lines = std::vector<std::string>;

namespace zvtest {
namespace {

// Checks how the engine goes on around a behaviour's callbacks: after a throw, through a destroy,
// in the choice of types to update and in the advance of the clocks. The tests build objects, step
// frames and compare the recorded lines of one frame, or plain counters and clock readings. Two
// logs are in play: log holds the recorded callbacks, while the fixture's log_ holds the engine's
// error messages. Inside a recorder, log_ is instead the pointer to the call log.
class Callbacks : public EngineFixture {
  protected:
    CallLog log;
};

// Throws from one named callback, a standard exception or a plain int.
class Thrower : public Recorder {
  public:
    Thrower(CallLog* log, std::string id, std::string in, bool standard)
        : Recorder(log, std::move(id)), in_(std::move(in)), standard_(standard) {}
    void Awake() override {
        // Recorded before the throw, so the call shows up in the log in the failing case too.
        Recorder::Awake();
        Throw("Awake");
    }
    void Start() override {
        Recorder::Start();
        Throw("Start");
    }
    void Update() override {
        Recorder::Update();
        Throw("Update");
    }
    void LateUpdate() override {
        Recorder::LateUpdate();
        Throw("LateUpdate");
    }
    void OnTriggerStay(Collider&) override {
        log_->Add(id_, "Stay");
        Throw("OnTriggerStay");
    }

  private:
    // Throws only when in_ names the callback that asks, so one class serves all five cases. The
    // int carries no message, which is why the engine's line for it has no "bad ..." part.
    void Throw(const char* where) {
        if (in_ != where) return;
        if (standard_) throw std::runtime_error(std::string("bad ") + where);
        throw 3;
    }
    std::string in_;
    bool standard_;
};

TEST_F(Callbacks, AnExceptionEndsOnlyTheCallThatThrewIt) {
    for (const char* where : {"Awake", "Start", "Update", "LateUpdate", "OnTriggerStay"}) {
        for (bool standard : {true, false}) {
            SCOPED_TRACE(std::string(where) + (standard ? " std" : " int"));
            auto* a = GameObject::Create("thrower");
            // Both objects stay where they were created, with a box each, so the boxes touch and
            // every case gets its OnTriggerStay.
            a->AddComponent<BoxCollider>();
            a->AddComponent<Thrower>(&log, "t", where, standard);
            a->AddComponent<Recorder>(&log, "sibling");
            auto* b = GameObject::Create("other");
            b->AddComponent<BoxCollider>();
            log.Clear();
            // Drops messages of the previous case, which could otherwise satisfy the check below.
            // Awake already ran inside AddComponent, so its message goes too, and the check leaves
            // Awake out.
            log_->Clear();
            // Start and the first contact fall in the earlier frames; the last one holds only the
            // calls that repeat.
            StepFrames(3);
            // Every call still ran on later frames, and the sibling never noticed.
            const Lines last = log.Frame(frame());
            EXPECT_EQ(last,
                      (Lines{"t.Stay", "t.Update", "sibling.Update", "t.LateUpdate", "sibling.LateUpdate"}));
            const std::string line =
                standard ? std::string("[Engine] exception in ") + where + " of thrower: bad " + where
                         : std::string("[Engine] unknown exception in ") + where + " of thrower";
            if (std::string(where) != "Awake") {
                EXPECT_TRUE(log_->ContainsError(line)) << line;
            }
            // Removed at once, so that the next case doesn't meet these colliders and recorders.
            DestroyImmediate(a);
            DestroyImmediate(b);
        }
    }
}

TEST_F(Callbacks, AwakeThatThrowsStillGivesTheObjectAndItsEnable) {
    auto* go = GameObject::Create("thrower");
    go->AddComponent<Thrower>(&log, "t", "Awake", true);
    EXPECT_TRUE(log_->ContainsError("[Engine] exception in Awake of thrower: bad Awake"));
    // No frame has been stepped yet, so both calls belong to frame 0: OnEnable follows although
    // Awake threw.
    EXPECT_EQ(log.Frame(0), (Lines{"t.Awake", "t.OnEnable"}));
}

TEST_F(Callbacks, DestroyOfAComponentAtTheEndOfTheFrameAndDestroyImmediateAtOnce) {
    // Its routine never finishes by itself, so a routine count of 0 later on proves that
    // destroying the component ended it.
    struct Looper : Recorder {
        using Recorder::Recorder;
        Routine Loop() {
            for (;;) co_await NextFrame();
        }
    };
    auto* go = GameObject::Create("x");
    auto* keep = go->AddComponent<Recorder>(&log, "keep");
    auto* gone = go->AddComponent<Looper>(&log, "gone");
    gone->StartRoutine(gone->Loop());
    StepFrames(1);
    log.Clear();
    // Destroy called inside Update leaves the rest of the frame alone: gone still gets its
    // LateUpdate, and only then OnDisable and OnDestroy.
    gone->onUpdate = [](Recorder& self) { Destroy(&self); };
    Handle<Behaviour> hGone(gone);
    StepFrames(1);
    EXPECT_EQ(log.Frame(2), (Lines{"keep.Update", "gone.Update", "keep.LateUpdate", "gone.LateUpdate",
                                   "gone.OnDisable", "gone.OnDestroy"}));
    EXPECT_FALSE(hGone);
    EXPECT_EQ(go->GetComponent<Looper>(), nullptr);
    EXPECT_EQ(go->GetComponent<Recorder>(), keep);
    EXPECT_EQ(engine_->routineCount(), 0u);
    StepFrames(1);
    EXPECT_EQ(log.Frame(3), (Lines{"keep.Update", "keep.LateUpdate"}));

    auto* kid = GameObject::Create("kid", go);
    kid->AddComponent<Recorder>(&log, "kid");
    Handle<GameObject> hGo(go), hKid(kid);
    log.Clear();
    DestroyImmediate(go);
    // The whole tree is disabled before the first OnDestroy, parent before child in both rounds.
    // The lines carry frame 3 because no step was needed.
    EXPECT_EQ(log.Frame(3), (Lines{"keep.OnDisable", "kid.OnDisable", "keep.OnDestroy", "kid.OnDestroy"}));
    EXPECT_FALSE(hGo);
    EXPECT_FALSE(hKid);
    StepFrames(1);
    EXPECT_TRUE(log.Frame(4).empty());
}

// Which passes a behaviour joins follows what its type overrides, also privately or through a base.
class PrivateUpdate : public Behaviour {
    void Update() override { ++updates; }

  public:
    int updates = 0;
};
// Adds nothing of its own; the Update inherited from PrivateUpdate is enough to join the update
// pass.
class Derived : public PrivateUpdate {};
class LateOnly : public Behaviour {
  public:
    void LateUpdate() override { ++lates; }
    int lates = 0;
};
class Plain : public Behaviour {};
static_assert(OverridesUpdate<PrivateUpdate>() && OverridesUpdate<Derived>() && !OverridesUpdate<LateOnly>());
static_assert(OverridesLateUpdate<LateOnly>() && !OverridesLateUpdate<Derived>());
static_assert(!OverridesUpdate<Plain>() && !OverridesLateUpdate<Plain>());

TEST_F(Callbacks, UpdatePassesReachEveryOverride) {
    auto* go = GameObject::Create("x");
    auto* priv = go->AddComponent<PrivateUpdate>();
    auto* derived = go->AddComponent<Derived>();
    go->AddComponent<Plain>();
    auto* late = go->AddComponent<LateOnly>();
    StepFrames(2);
    EXPECT_EQ(priv->updates, 2);
    EXPECT_EQ(derived->updates, 2);
    EXPECT_EQ(late->lates, 2);
    go->SetActive(false);
    StepFrames(1);
    EXPECT_EQ(priv->updates, 2);
    EXPECT_EQ(late->lates, 2);
    // Disabled while its object is inactive, so reactivating the object brings back the others but
    // not this one: updates goes to 3 and lates stays at 2.
    late->SetEnabled(false);
    go->SetActive(true);
    StepFrames(1);
    EXPECT_EQ(priv->updates, 3);
    EXPECT_EQ(late->lates, 2);
}

TEST_F(Callbacks, ClocksUnderTimeScaleTheDeltaCapAndRealTime) {
    struct Case {
        float scale;
        float cap;
        double dt;
        float delta;  // expected scaled delta
    };
    // The cap applies to the real step before the scale does. With scale 2, cap 0.1 and a step of
    // 0.5, the step is cut to 0.1 and then doubled to 0.2; scaling first would give 1.0, cut to
    // 0.1.
    for (const Case& c :
         {Case{1, 1.0f / 3, 1.0 / 60, 1.0f / 60}, Case{0.5f, 1.0f / 3, 0.1, 0.05f},
          Case{1, 1.0f / 3, 1.0, 1.0f / 3}, Case{2, 0.1f, 0.5, 0.2f}, Case{0, 1.0f / 3, 0.1, 0}}) {
        SCOPED_TRACE(::testing::Message() << "scale " << c.scale << " cap " << c.cap << " dt " << c.dt);
        Time::SetTimeScale(c.scale);
        Time::SetMaximumDeltaTime(c.cap);
        // The clocks run on from case to case, so each case measures differences from these
        // readings.
        const float t0 = Time::time(), u0 = Time::unscaledTime(), r0 = Time::realtimeSinceStartup();
        const int64_t f0 = Time::frameCount();
        StepFrames(1, c.dt);
        EXPECT_NEAR(Time::deltaTime(), c.delta, 1e-6);
        EXPECT_NEAR(Time::unscaledDeltaTime(), c.dt, 1e-6);  // real time keeps the whole step
        EXPECT_NEAR(Time::time() - t0, c.delta, 1e-5);
        EXPECT_NEAR(Time::unscaledTime() - u0, c.dt, 1e-5);
        EXPECT_NEAR(Time::realtimeSinceStartup() - r0, c.dt, 1e-5);
        EXPECT_EQ(Time::frameCount(), f0 + 1);
    }
    // A negative scale is stored as 0, so scaled time can stand still but not run back.
    Time::SetTimeScale(-1);
    EXPECT_EQ(Time::timeScale(), 0.0f);
    StepFrames(1, -1.0);  // a clock that ran backwards counts as no time
    EXPECT_EQ(Time::unscaledDeltaTime(), 0.0f);
}

}  // namespace
}  // namespace zvtest
