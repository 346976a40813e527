// The frame order and lifecycle contract, pinned by a recorded call log, frame by frame.
#include <gtest/gtest.h>

#include "call_log.h"
#include "engine/scene.h"
#include "engine/templates.h"
#include "support/engine_fixture.h"

using namespace engine;
using Lines = std::vector<std::string>;

namespace zvtest {
namespace {

// Pins the engine's callback order by comparing whole lists of log lines, so a missing, extra or
// reordered call fails. Objects made before the first step log their Awake and OnEnable in frame
// 0, and StepFrames(1) moves on to the next frame number. Hooks set on the recorders destroy,
// create, switch or load in the middle of a pass, and the log then shows what happened at once and
// what was put off. RoutineRecorder adds a coroutine that writes to the same log, which places
// routine steps among the callbacks.
class RoutineRecorder : public Recorder {
public:
    using Recorder::Recorder;
    // Logs first and waits afterwards, so n ticks take n frames and "done" comes one frame later.
    // Ticks(2) started in frame 1 gives tick0 in frame 1, tick1 in frame 2 and done in frame 3.
    Routine Ticks(int n) {
        for (int i = 0; i < n; ++i) {
            log_->Add(id_, "tick" + std::to_string(i));
            co_await NextFrame();
        }
        log_->Add(id_, "done");
    }
};

class Lifecycle : public EngineFixture {
protected:
    CallLog log;
};

TEST_F(Lifecycle, FrameOrderOfASmallScene) {
    Templates::Register("Test/Child", [this](GameObject& root) { root.AddComponent<Recorder>(&log, "child"); });
    auto* a = GameObject::Create("a")->AddComponent<RoutineRecorder>(&log, "a");
    auto* b = GameObject::Create("b")->AddComponent<Recorder>(&log, "b");
    // Awake and OnEnable run inside the call that creates the component.
    EXPECT_EQ(log.Frame(0), (Lines{"a.Awake", "a.OnEnable", "b.Awake", "b.OnEnable"}));

    // The hook receives a plain Recorder; the casts hold because it is set on a, which was created
    // as a RoutineRecorder.
    a->onStart = [](Recorder& r) { static_cast<RoutineRecorder&>(r).StartRoutine(static_cast<RoutineRecorder&>(r).Ticks(2)); };
    bool spawned = false;
    b->onUpdate = [&](Recorder&) {
        // The hook runs in every frame; without the flag, frames 2 and 3 would each spawn another
        // child and break their lists.
        if (spawned) return;
        spawned = true;
        GameObject* c = Instantiate(*Templates::Find("Test/Child"));
        // The copy is named after the last part of the template's path: "Test/Child" gives
        // "Child(Clone)".
        EXPECT_EQ(c->name(), "Child(Clone)");
        // Written after Instantiate has returned, so child.Awake and child.OnEnable standing
        // before it proves that they ran inside the call.
        log.Add("b", "instantiated");
    };
    StepFrames(1);
    // Start before the first Update; the routine's first step runs inside Start; a behaviour
    // created during Update wakes at once, starts after the pass, gets LateUpdate but no Update.
    EXPECT_EQ(log.Frame(1), (Lines{"a.Start", "a.tick0", "b.Start", "a.Update", "b.Update", "child.Awake",
                                   "child.OnEnable", "b.instantiated", "child.Start", "a.LateUpdate",
                                   "b.LateUpdate", "child.LateUpdate"}));
    StepFrames(1);
    // Routines resume after every Update and before LateUpdate; NextFrame from frame 1 resumes in 2.
    EXPECT_EQ(log.Frame(2), (Lines{"a.Update", "b.Update", "child.Update", "a.tick1", "a.LateUpdate", "b.LateUpdate",
                                   "child.LateUpdate"}));
    StepFrames(1);
    EXPECT_EQ(log.Frame(3), (Lines{"a.Update", "b.Update", "child.Update", "a.done", "a.LateUpdate", "b.LateUpdate",
                                   "child.LateUpdate"}));
}

TEST_F(Lifecycle, DestroyTakesEffectAtTheEndOfTheFrame) {
    auto* go = GameObject::Create("x");
    auto* r = go->AddComponent<Recorder>(&log, "x");
    Handle<GameObject> h(go);
    Handle<Recorder> hr(r);
    StepFrames(1);
    // The object destroys itself from its own Update, yet still gets LateUpdate before OnDisable
    // and OnDestroy close the frame.
    r->onUpdate = [](Recorder& self) { Destroy(self.gameObject()); };
    StepFrames(1);
    EXPECT_EQ(log.Frame(2), (Lines{"x.Update", "x.LateUpdate", "x.OnDisable", "x.OnDestroy"}));
    EXPECT_FALSE(h);
    EXPECT_FALSE(hr);
    EXPECT_TRUE(IsDestroyed(h.get()));
    StepFrames(1);
    EXPECT_TRUE(log.Frame(3).empty());
}

TEST_F(Lifecycle, DeactivationEndsRoutinesButDisablingDoesNot) {
    auto* go = GameObject::Create("x");
    auto* r = go->AddComponent<RoutineRecorder>(&log, "x");
    // The first step runs inside this call, so tick0 falls in frame 0, tick1 in frame 1 and tick2
    // in frame 2.
    r->StartRoutine(r->Ticks(100));
    StepFrames(1);
    r->SetEnabled(false);
    EXPECT_EQ(r->runningRoutines(), 1);
    StepFrames(1);
    EXPECT_EQ(log.Frame(2), (Lines{"x.tick2"}));  // routine goes on, no Update
    // Enabled again first, so that the count of 0 below can only come from deactivating the
    // object.
    r->SetEnabled(true);
    go->SetActive(false);
    EXPECT_EQ(r->runningRoutines(), 0);
    go->SetActive(true);
    log.Clear();
    StepFrames(2);
    // Of the 100 ticks only a few have run, so silence here means that the routine was ended, not
    // that it finished or was merely paused.
    for (auto& l : log.lines) EXPECT_EQ(l.find("tick"), std::string::npos) << l;
}

TEST_F(Lifecycle, ReactivationInsideOneUpdate) {
    auto* parent = GameObject::Create("p");
    auto* target = GameObject::Create("t", parent);
    target->AddComponent<Recorder>(&log, "t");
    auto* driver = GameObject::Create("d")->AddComponent<Recorder>(&log, "d");
    StepFrames(1);
    GameObject* child = nullptr;
    driver->onUpdate = [&](Recorder&) {
        // The child pointer doubles as the flag that lets the switch happen only once.
        if (child) return;
        target->SetActive(false);
        log.Add("d", "between");
        child = GameObject::Create("c", target);
        child->AddComponent<Recorder>(&log, "c");
        // t has woken before, so it gets OnEnable alone, with no second Awake or Start. For c this
        // is the first activation, which brings Awake and OnEnable. In LateUpdate t still precedes
        // d, so going off and on didn't move it to the back.
        target->SetActive(true);
        log.Add("d", "after");
    };
    StepFrames(1);
    // Inactive parent: the new child wakes only when the parent comes back, inside the same call.
    EXPECT_EQ(log.Frame(2), (Lines{"t.Update", "d.Update", "t.OnDisable", "d.between", "t.OnEnable", "c.Awake",
                                   "c.OnEnable", "d.after", "c.Start", "t.LateUpdate", "d.LateUpdate", "c.LateUpdate"}));
    StepFrames(1);
    ASSERT_TRUE(child->IsAlive());
    EXPECT_TRUE(child->activeInHierarchy());
}

TEST_F(Lifecycle, InactiveObjectWakesWhenFirstActivatedAndDisabledBehaviourAwakesOnly) {
    auto* go = GameObject::Create("x");
    go->SetActive(false);
    // Added to an inactive object, so nothing is logged yet; Awake waits for SetActive(true).
    go->AddComponent<Recorder>(&log, "x");
    auto* off = GameObject::Create("y")->AddComponent<Recorder>(&log, "y");
    // y was enabled when it was added, so OnEnable has already run and this call adds OnDisable.
    // Start has not run and stays due.
    off->SetEnabled(false);
    EXPECT_EQ(log.Frame(0), (Lines{"y.Awake", "y.OnEnable", "y.OnDisable"}));
    log.Clear();
    go->SetActive(true);
    EXPECT_EQ(log.Frame(0), (Lines{"x.Awake", "x.OnEnable"}));
    StepFrames(1);
    EXPECT_EQ(log.Frame(1), (Lines{"x.Start", "x.Update", "x.LateUpdate"}));
    log.Clear();
    // Only OnEnable comes at once, since Awake is not repeated. The Start still due follows in the
    // next frame, ahead of all updates, including that of x.
    off->SetEnabled(true);
    EXPECT_EQ(log.Frame(1), (Lines{"y.OnEnable"}));
    StepFrames(1);
    EXPECT_EQ(log.Frame(2), (Lines{"y.Start", "x.Update", "y.Update", "x.LateUpdate", "y.LateUpdate"}));
}

class Thrower : public Behaviour {
public:
    void OnEnable() override { throw std::runtime_error("enable failed"); }
    void Update() override { ++updates; }
    int updates = 0;
};

TEST_F(Lifecycle, ThrowingCallbackIsLoggedAndTheObjectStillExists) {
    Templates::Register("Test/Thrower", [](GameObject& root) { root.AddComponent<Thrower>(); });
    GameObject* go = Instantiate(*Templates::Find("Test/Thrower"));
    ASSERT_NE(go, nullptr);
    EXPECT_TRUE(go->IsAlive());
    EXPECT_TRUE(log_->ContainsError("enable failed"));
    StepFrames(2);
    // The failed OnEnable left the behaviour enabled, so both frames reached its Update.
    EXPECT_EQ(go->GetComponent<Thrower>()->updates, 2);
}

TEST_F(Lifecycle, SceneLoadReplacesObjectsAndKeepsKeptOnes) {
    SceneRegistry::Register("TestSceneA", [this] {
        GameObject::Create("a1")->AddComponent<Recorder>(&log, "a1");
    });
    SceneRegistry::Register("TestSceneB", [this] {
        GameObject::Create("b1")->AddComponent<Recorder>(&log, "b1");
        auto* b2 = GameObject::Create("b2");
        // This recorder is added before the one on b2 to tell two orders apart. Waking on a scene
        // load goes down the hierarchy, b2 before b2child, while Start, Update and LateUpdate
        // follow the order of adding, b2child before b2.
        GameObject::Create("b2child", b2)->AddComponent<Recorder>(&log, "b2child");
        b2->AddComponent<Recorder>(&log, "b2");
    });
    engine_->LoadSceneNow("TestSceneA");
    auto* kept = GameObject::Create("kept");
    kept->AddComponent<Recorder>(&log, "kept");
    // Moves the object out of the reach of the scene change: kept logs no OnDisable and no second
    // Start, and it updates ahead of the new scene's objects.
    DontDestroyOnLoad(kept);
    StepFrames(1);
    auto* a1 = engine_->Find("a1");
    ASSERT_NE(a1, nullptr);
    Handle<GameObject> ha(a1);
    // The request made inside Update lets the frame finish first. Both LateUpdate calls run, then
    // a1 goes and scene B wakes, all still in frame 2; B's Start calls come in frame 3.
    a1->GetComponent<Recorder>()->onUpdate = [](Recorder&) { SceneManager::LoadScene("TestSceneB"); };
    log.Clear();
    StepFrames(1);
    EXPECT_EQ(log.Frame(2), (Lines{"a1.Update", "kept.Update", "a1.LateUpdate", "kept.LateUpdate", "a1.OnDisable",
                                   "a1.OnDestroy", "b1.Awake", "b1.OnEnable", "b2.Awake", "b2.OnEnable",
                                   "b2child.Awake", "b2child.OnEnable"}));
    EXPECT_FALSE(ha);
    EXPECT_EQ(engine_->activeSceneName(), "TestSceneB");
    StepFrames(1);
    EXPECT_EQ(log.Frame(3), (Lines{"b1.Start", "b2child.Start", "b2.Start", "kept.Update", "b1.Update",
                                   "b2child.Update", "b2.Update", "kept.LateUpdate", "b1.LateUpdate",
                                   "b2child.LateUpdate", "b2.LateUpdate"}));
}

TEST_F(Lifecycle, AsyncSceneLoadCompletesInALaterFrame) {
    SceneRegistry::Register("TestSceneC", [] { GameObject::Create("c1"); });
    auto op = SceneManager::LoadSceneAsync("TestSceneC");
    // Requested in frame 0, the load is still pending after frame 1 and done by the end of frame
    // 2.
    StepFrames(1);
    EXPECT_FALSE(op->isDone());
    StepFrames(1);
    EXPECT_TRUE(op->isDone());
    EXPECT_EQ(SceneManager::ActiveSceneName(), "TestSceneC");
    EXPECT_NE(engine_->Find("c1"), nullptr);
}

}  // namespace
}  // namespace zvtest
