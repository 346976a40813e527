// Scene loads that are replaced or name no scene, and teardown whose callbacks create objects
// (the sanitizer build catches a walk over a list that grows under it).
#include <gtest/gtest.h>

#include <memory>

#include "call_log.h"
#include "engine/scene.h"
#include "support/engine_fixture.h"

using namespace engine;

namespace zvtest {
namespace {

class Waiter : public Behaviour {
  public:
    Routine Wait(std::shared_ptr<AsyncOperation> op) {
        co_await op;
        resumed = true;
        sawFailed = op->failed();
    }
    bool resumed = false;
    bool sawFailed = false;
};

class SceneLoads : public EngineFixture {
  protected:
    void SetUp() override {
        EngineFixture::SetUp();
        SceneRegistry::Register("TestLoadA", [] { GameObject::Create("a"); });
        SceneRegistry::Register("TestLoadB", [] { GameObject::Create("b"); });
        host = GameObject::Create("host");
        DontDestroyOnLoad(host);
        waiter = host->AddComponent<Waiter>();
    }
    Waiter* waiter = nullptr;
    GameObject* host = nullptr;
};

TEST_F(SceneLoads, ALoadReplacingAPendingAsyncLoadCompletesItAsFailed) {
    struct Case {
        const char* what;
        bool inFrame;  // the replacing LoadScene runs inside a frame (else between frames)
        bool async;    // the replacing request is itself asynchronous
    };
    for (const Case& c : {Case{"in frame", true, false}, Case{"between frames", false, false},
                          Case{"by another async load", false, true}}) {
        SCOPED_TRACE(c.what);
        engine_->LoadSceneNow("TestLoadA");
        auto first = SceneManager::LoadSceneAsync("TestLoadB");
        waiter->StartRoutine(waiter->Wait(first));
        waiter->resumed = false;
        std::shared_ptr<AsyncOperation> second;
        if (c.async) {
            second = SceneManager::LoadSceneAsync("TestLoadA");
        } else if (c.inFrame) {
            struct Loader : Behaviour {
                void Update() override {
                    if (!done) SceneManager::LoadScene("TestLoadA");
                    done = true;
                }
                bool done = false;
            };
            GameObject::Create("loader")->AddComponent<Loader>();
        } else {
            SceneManager::LoadScene("TestLoadA");
        }
        StepFrames(3);
        EXPECT_TRUE(first->isDone());
        EXPECT_TRUE(first->failed());
        EXPECT_TRUE(waiter->resumed);
        EXPECT_TRUE(waiter->sawFailed);
        if (second) {
            EXPECT_TRUE(second->isDone());
            EXPECT_FALSE(second->failed());
        }
        EXPECT_EQ(SceneManager::ActiveSceneName(), "TestLoadA");
        EXPECT_EQ(engine_->Find("b"), nullptr);
        EXPECT_NE(engine_->Find("a"), nullptr);
    }
}

// An asynchronous load is done at the end of the next frame, its sounds' decode having that frame;
// a scene prepared in an earlier frame has had it, and loads at the end of the frame it is asked in.
TEST_F(SceneLoads, AnAsyncLoadOfASceneNotPreparedAheadTakesAFrameMore) {
    // Prepares "TestLoadB" in its first frame when asked to, and loads it `askIn` frames later.
    struct Asker : Behaviour {
        void Update() override {
            if (frame == 0 && prepare) SceneManager::PrepareScene("TestLoadB");
            if (frame == askIn) op = SceneManager::LoadSceneAsync("TestLoadB");
            ++frame;
        }
        bool prepare = false;
        int askIn = 0, frame = 0;
        std::shared_ptr<AsyncOperation> op;
    };
    struct Case {
        const char* what;
        bool prepare;
        int askIn;
        int framesToLoad;  // frames stepped, the asking one included, until it is loaded
    };
    for (const Case& c : {Case{"not prepared", false, 0, 2}, Case{"prepared in the frame it is asked in", true, 0, 2},
                          Case{"prepared a frame ahead", true, 1, 1}, Case{"prepared long ahead", true, 30, 1}}) {
        SCOPED_TRACE(c.what);
        engine_->LoadSceneNow("TestLoadA");
        auto* asker = host->AddComponent<Asker>();
        asker->prepare = c.prepare;
        asker->askIn = c.askIn;
        StepFrames(c.askIn + 1);
        ASSERT_NE(asker->op, nullptr);
        int frames = 1;
        for (; frames < 5 && !asker->op->isDone(); ++frames) StepFrames(1);
        EXPECT_EQ(frames, c.framesToLoad);
        EXPECT_FALSE(asker->op->failed());
        EXPECT_EQ(SceneManager::ActiveSceneName(), "TestLoadB");
        Destroy(asker);
        StepFrames(1);
    }
}

TEST_F(SceneLoads, AnUnregisteredSceneLogsLoadsNothingAndFailsItsOperation) {
    engine_->LoadSceneNow("TestLoadA");
    auto pending = SceneManager::LoadSceneAsync("TestLoadB");
    auto missing = SceneManager::LoadSceneAsync("NoSuchScene");
    waiter->StartRoutine(waiter->Wait(missing));
    EXPECT_TRUE(missing->isDone());
    EXPECT_TRUE(missing->failed());
    EXPECT_TRUE(log_->ContainsError("scene \"NoSuchScene\" is not registered"));
    SceneManager::LoadScene("NoSuchScene");
    StepFrames(1);
    EXPECT_TRUE(waiter->resumed);
    EXPECT_EQ(SceneManager::ActiveSceneName(), "TestLoadA");
    EXPECT_NE(engine_->Find("a"), nullptr);
    // A request that fails does not cancel the one pending.
    StepFrames(1);
    EXPECT_TRUE(pending->isDone());
    EXPECT_FALSE(pending->failed());
    EXPECT_EQ(SceneManager::ActiveSceneName(), "TestLoadB");
}

// Creates many objects from its callbacks, enough to move the engine's object list.
class Breeder : public Behaviour {
  public:
    static inline int made = 0;
    static inline int destroyed = 0;
    struct Child : Behaviour {
        void OnDestroy() override { ++destroyed; }
    };
    void Breed() {
        for (int i = 0; i < 40; ++i) {
            GameObject::Create("offspring")->AddComponent<Child>();
            ++made;
        }
    }
    void Awake() override {
        if (breedOnAwake) Breed();
    }
    void OnDisable() override { Breed(); }
    void OnDestroy() override { Breed(); }
    bool breedOnAwake = false;
};

TEST_F(SceneLoads, TeardownWhoseCallbacksCreateObjectsDestroysThemToo) {
    Breeder::made = Breeder::destroyed = 0;
    for (int i = 0; i < 3; ++i) GameObject::Create("breeder")->AddComponent<Breeder>();
    StepFrames(1);
    engine_.reset();
    EXPECT_EQ(Breeder::made, 3 * 80);
    EXPECT_EQ(Breeder::destroyed, Breeder::made);
}

TEST_F(SceneLoads, LiftingAKeptObjectThatWakesAndCreatesObjects) {
    auto* parent = GameObject::Create("parent");
    parent->SetActive(false);
    auto* kept = GameObject::Create("kept", parent);
    DontDestroyOnLoad(kept);
    kept->AddComponent<Breeder>()->breedOnAwake = true;  // wakes only once lifted out
    Breeder::made = 0;
    engine_->LoadSceneNow("TestLoadA");
    ASSERT_TRUE(kept->IsAlive());
    EXPECT_EQ(kept->parent(), nullptr);
    EXPECT_TRUE(kept->activeInHierarchy());
    EXPECT_EQ(Breeder::made, 40);
    EXPECT_NE(engine_->Find("a"), nullptr);
}

}  // namespace
}  // namespace zvtest
