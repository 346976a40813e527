// Inside a template's or a scene's builder, acting on objects that already exist gives the same
// calls in the same order as outside one; only the builder's own objects wait for it to return.
#include <gtest/gtest.h>

#include <algorithm>

#include "call_log.h"
#include "engine/scene.h"
#include "engine/templates.h"
#include "support/engine_fixture.h"

using namespace engine;
using Lines = std::vector<std::string>;

namespace zvtest {
namespace {

class Builders : public EngineFixture {
  protected:
    void SetUp() override {
        EngineFixture::SetUp();
        Templates::Register("Test/Turret",
                            [this](GameObject& r) { r.AddComponent<Recorder>(&log, "turret"); });
        existing = GameObject::Create("car");
        existing->AddComponent<Recorder>(&log, "car");
        turret = Instantiate(*Templates::Find("Test/Turret"), existing);
        sleeper = GameObject::Create("sleeper");
        sleeper->SetActive(false);
        sleeper->AddComponent<Recorder>(&log, "sleeper");
        StepFrames(1);
        log.Clear();
    }

    // What a pool's Init does to a car it reuses, with marks between the steps.
    void Act() {
        auto* added = existing->AddComponent<Recorder>(&log, "added");
        existing->SetActive(false);
        log.Add("act", "off");
        existing->SetActive(true);
        added->SetEnabled(false);
        added->SetEnabled(true);
        sleeper->SetActive(true);
        log.Add("act", "woken");
        // Deactivated, rebuilt and reactivated inside one call: the old turret is gone before the
        // new one is built, and the new one wakes with its car.
        existing->SetActive(false);
        DestroyImmediate(turret);
        turret = Instantiate(*Templates::Find("Test/Turret"), existing);
        log.Add("act", "rebuilt");
        existing->SetActive(true);
        GameObject* loose = Instantiate(*Templates::Find("Test/Turret"));
        loose->SetName("loose");
        log.Add("act", "returned");
    }

    // The log without frame numbers, up to and including the last mark of Act.
    Lines ActLines() const {
        Lines out;
        for (const auto& l : log.lines) {
            out.push_back(l.substr(l.find(' ') + 1));
            if (out.back() == "act.returned") break;
        }
        return out;
    }

    CallLog log;
    GameObject* existing = nullptr;
    GameObject* turret = nullptr;
    GameObject* sleeper = nullptr;
};

const Lines kActCalls{"added.Awake",      "added.OnEnable",   "car.OnDisable",   "added.OnDisable",
                      "turret.OnDisable", "act.off",          "car.OnEnable",    "added.OnEnable",
                      "turret.OnEnable",  "added.OnDisable",  "added.OnEnable",  "sleeper.Awake",
                      "sleeper.OnEnable", "act.woken",        "car.OnDisable",   "added.OnDisable",
                      "turret.OnDisable", "turret.OnDestroy", "act.rebuilt",     "car.OnEnable",
                      "added.OnEnable",   "turret.Awake",     "turret.OnEnable", "turret.Awake",
                      "turret.OnEnable",  "act.returned"};

TEST_F(Builders, OutsideABuilderTheCallsRunInsideEachCall) {
    Act();
    EXPECT_EQ(ActLines(), kActCalls);
}

TEST_F(Builders, InsideATemplateBuilderExistingObjectsGetTheSameCalls) {
    Templates::Register("Test/Init", [this](GameObject& root) {
        root.AddComponent<Recorder>(&log, "root");
        Act();
    });
    Instantiate(*Templates::Find("Test/Init"));
    EXPECT_EQ(ActLines(), kActCalls);
    // The builder's own object wakes once the builder returns.
    EXPECT_EQ(log.Frame(1).back(), "root.OnEnable");
    EXPECT_EQ(log.Frame(1)[kActCalls.size()], "root.Awake");
    log.Clear();
    StepFrames(1);
    const Lines next = log.Frame(2);
    EXPECT_NE(std::find(next.begin(), next.end(), "added.Start"), next.end());
    EXPECT_NE(std::find(next.begin(), next.end(), "added.Update"), next.end());
    EXPECT_NE(std::find(next.begin(), next.end(), "sleeper.Update"), next.end());
}

TEST_F(Builders, InsideASceneBuilderKeptObjectsGetTheSameCalls) {
    DontDestroyOnLoad(existing);
    DontDestroyOnLoad(sleeper);
    SceneRegistry::Register("TestBuilderScene", [this] {
        GameObject::Create("scenery")->AddComponent<Recorder>(&log, "scenery");
        Act();
    });
    engine_->LoadSceneNow("TestBuilderScene");
    EXPECT_EQ(ActLines(), kActCalls);
    EXPECT_EQ(log.Frame(1).back(), "scenery.OnEnable");
}

TEST_F(Builders, TheBuildersOwnObjectsWaitAndTakeTheirStateAsItIsThen) {
    Templates::Register("Test/Own", [this](GameObject& root) {
        auto* a = root.AddComponent<Recorder>(&log, "a");
        a->SetEnabled(false);  // a template's disabled component: it awakes only
        auto* kid = GameObject::Create("kid", &root);
        kid->AddComponent<Recorder>(&log, "kid");
        kid->SetActive(false);
        kid->SetActive(true);
        log.Add("build", "end");
    });
    Instantiate(*Templates::Find("Test/Own"));
    EXPECT_EQ(log.Frame(1), (Lines{"build.end", "a.Awake", "kid.Awake", "kid.OnEnable"}));
}

TEST_F(Builders, ABuilderThrowingANonStandardExceptionLeavesTheEngineWorking) {
    SceneRegistry::Register("TestThrowingScene", [this] {
        GameObject::Create("before")->AddComponent<Recorder>(&log, "before");
        throw 42;
    });
    engine_->LoadSceneNow("TestThrowingScene");
    EXPECT_TRUE(log_->ContainsError("scene \"TestThrowingScene\" builder failed with an unknown exception"));
    EXPECT_EQ(log.Frame(1), (Lines{"car.OnDisable", "turret.OnDisable", "car.OnDestroy", "turret.OnDestroy",
                                   "before.Awake", "before.OnEnable"}));

    Templates::Register("Test/Throws", [](GameObject&) { throw 7; });
    EXPECT_THROW(Instantiate(*Templates::Find("Test/Throws")), int);
    log.Clear();
    GameObject::Create("after")->AddComponent<Recorder>(&log, "after");
    EXPECT_EQ(log.Frame(1), (Lines{"after.Awake", "after.OnEnable"}));
}

// Makes an object with a recorder in its Awake or its OnEnable, marking the log after.
class Maker : public Behaviour {
  public:
    Maker(CallLog* log, std::string made, bool inAwake) : log_(log), made_(std::move(made)), inAwake_(inAwake) {}
    void Awake() override {
        if (inAwake_) Make();
    }
    void OnEnable() override {
        if (!inAwake_) Make();
    }
    void Make() {
        GameObject::Create(made_)->AddComponent<Recorder>(log_, made_);
        log_->Add(made_, "made");
    }
    // A nested build inside the callback: its object wakes when that Instantiate returns.
    Routine MakeThenWait() {
        Make();
        co_await NextFrame();
    }

  private:
    CallLog* log_;
    std::string made_;
    bool inAwake_;
};

TEST_F(Builders, ObjectsMadeInAnExistingObjectsAwakeOrOnEnableWakeAtOnceInsideABuilder) {
    GameObject* sleeping = GameObject::Create("sleeping");
    sleeping->SetActive(false);
    sleeping->AddComponent<Maker>(&log, "byEnable", false);
    GameObject* other = GameObject::Create("other");
    Templates::Register("Test/Waker", [this, sleeping, other](GameObject& root) {
        root.AddComponent<Recorder>(&log, "root");
        sleeping->SetActive(true);                        // its OnEnable makes an object
        other->AddComponent<Maker>(&log, "byAwake", true);  // and this one's Awake another
        log.Add("build", "end");
    });
    Instantiate(*Templates::Find("Test/Waker"));
    EXPECT_EQ(log.Frame(1), (Lines{"byEnable.Awake", "byEnable.OnEnable", "byEnable.made", "byAwake.Awake",
                                   "byAwake.OnEnable", "byAwake.made", "build.end", "root.Awake", "root.OnEnable"}));
}

TEST_F(Builders, InASceneBuilderAKeptObjectsOnEnableMakesObjectsThatWakeAtOnce) {
    GameObject* kept = GameObject::Create("kept");
    DontDestroyOnLoad(kept);
    kept->SetActive(false);
    kept->AddComponent<Maker>(&log, "byKept", false);
    SceneRegistry::Register("TestMakerScene", [this, kept] {
        GameObject::Create("scenery")->AddComponent<Recorder>(&log, "scenery");
        kept->SetActive(true);
        log.Add("build", "end");
    });
    log.Clear();
    engine_->LoadSceneNow("TestMakerScene");
    const Lines frame = log.Frame(1);
    const auto at = [&frame](const std::string& line) { return std::find(frame.begin(), frame.end(), line) - frame.begin(); };
    ASSERT_NE(at("byKept.made"), static_cast<std::ptrdiff_t>(frame.size()));
    EXPECT_LT(at("byKept.Awake"), at("byKept.made"));
    EXPECT_LT(at("byKept.OnEnable"), at("byKept.made"));
    EXPECT_LT(at("build.end"), at("scenery.Awake"));  // the builder's own object still waits
}

TEST_F(Builders, ATemplateInstantiatedByAnExistingObjectsCallbackWakesWhenThatInstantiateReturns) {
    GameObject* sleeping = GameObject::Create("sleeping");
    sleeping->SetActive(false);
    auto* r = sleeping->AddComponent<Recorder>(&log, "sleeping");
    r->onEnable = [this](Recorder&) {
        Instantiate(*Templates::Find("Test/Turret"));
        log.Add("nested", "returned");
    };
    Templates::Register("Test/Outer", [this, sleeping](GameObject& root) {
        root.AddComponent<Recorder>(&log, "root");
        sleeping->SetActive(true);
        log.Add("build", "end");
    });
    Instantiate(*Templates::Find("Test/Outer"));
    EXPECT_EQ(log.Frame(1), (Lines{"sleeping.Awake", "sleeping.OnEnable", "turret.Awake", "turret.OnEnable", "nested.returned",
                                   "build.end", "root.Awake", "root.OnEnable"}));
}

TEST_F(Builders, WhatTheBuildersOwnObjectsMakeWhileBeingBuiltWaitsWithThem) {
    Templates::Register("Test/OwnMaker", [this](GameObject& root) {
        root.AddComponent<Recorder>(&log, "root");
        auto* maker = root.AddComponent<Maker>(&log, "byOwn", false);
        maker->StartRoutine(maker->MakeThenWait());  // the object's own code, run inside the build
        log.Add("build", "end");
    });
    Instantiate(*Templates::Find("Test/OwnMaker"));
    const Lines frame = log.Frame(1);
    ASSERT_GE(frame.size(), 4u);
    EXPECT_EQ(frame[0], "byOwn.made");
    EXPECT_EQ(frame[1], "build.end");
    EXPECT_EQ(frame[2], "root.Awake");
    // Woken, its OnEnable makes one more outside any build: that one wakes at once, before the
    // object made during the build has its turn.
    const Lines rest(frame.begin() + 2, frame.end());
    EXPECT_EQ(rest, (Lines{"root.Awake", "root.OnEnable", "byOwn.Awake", "byOwn.OnEnable", "byOwn.made",
                           "byOwn.Awake", "byOwn.OnEnable"}));
}

}  // namespace
}  // namespace zvtest
