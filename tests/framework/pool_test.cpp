// Object pools: first-in first-out reuse, no double entries, destroyed entries replaced, warming.
#include <gtest/gtest.h>

#include "engine/engine.h"
#include "engine/scene.h"
#include "framework/qp_pool_manager.h"
#include "framework/template_object_pool.h"
#include "framework/utils.h"
#include "support/engine_fixture.h"

using namespace engine;

namespace zvtest {
namespace {

// Exercises two pools against a live engine: QPPoolManager, whose instances carry a
// QPSimplePoolable and go back through its Pool(), and TemplateObjectPool, which is asked directly
// to Spawn and Recycle game objects. The fixture resets the manager and registers the shot
// template before each test. Results are read from cached counts, the engine's object count and
// static counters in small behaviours. Those counters outlive a test, so a test that reads one
// zeroes it first.
struct Shot : Behaviour {};

// The base SetUp has to come first, since the lines after it create game objects. The shot
// template has a single object and no children, so one new instance raises the engine's object
// count by exactly one.
class Pools : public EngineFixture {
protected:
    QPPoolManager* pool = nullptr;
    const Template* shot = nullptr;
    void SetUp() override {
        EngineFixture::SetUp();
        QPPoolManager::ResetForTests();
        pool = GameObject::Create("pool")->AddComponent<QPPoolManager>();
        shot = &Templates::Register("Prefabs/TestShot", [](GameObject& r) {
            r.AddComponent<QPSimplePoolable>();
            r.AddComponent<Shot>();
        });
    }
};

TEST_F(Pools, GetCreatesParentsAndActivatesThenReusesWhatWasPooled) {
    auto* parent = GameObject::Create("road");
    parent->layer = 7;
    QPSimplePoolable* p = pool->Get(*shot, {5, 6, 0}, parent);
    ASSERT_NE(p, nullptr);
    EXPECT_TRUE(p->gameObj->activeInHierarchy());
    EXPECT_EQ(p->gameObj->parent(), parent);
    EXPECT_EQ(p->gameObj->layer, 7);
    EXPECT_NEAR(p->trans->position().x, 5, 1e-4);
    p->Pool();
    p->Pool();  // a second return keeps one entry
    EXPECT_FALSE(p->gameObj->activeSelf());
    EXPECT_EQ(pool->CachedCount(*shot), 1u);
    // Getting the same pointer back proves reuse. It also empties the cache, so the typed Get
    // below has to build a new instance.
    EXPECT_EQ(pool->Get(*shot, {1, 1, 0}, nullptr), p);
    EXPECT_EQ(pool->CachedCount(*shot), 0u);
    EXPECT_NE(pool->Get<Shot>(*shot, nullptr), nullptr);
}

TEST_F(Pools, DestroyedCachedInstanceIsReplacedAndWarmingAddsExactly) {
    pool->Warm(*shot, 30);
    EXPECT_EQ(pool->CachedCount(*shot), 30u);
    // Taken after warming, so the 30 cached objects are already counted and only a Get that misses
    // the cache can raise the number.
    size_t before = engine_->objectCount();
    for (int i = 0; i < 31; ++i) pool->Get(*shot, nullptr);
    EXPECT_EQ(engine_->objectCount(), before + 1);  // one new instance for the 31st

    QPSimplePoolable* p = pool->Get(*shot, nullptr);
    p->Pool();
    // Destroyed while its entry is still cached; p dangles from here on, and the next Get must not
    // hand that entry out.
    DestroyImmediate(p->gameObj);
    QPSimplePoolable* fresh = pool->Get(*shot, nullptr);
    ASSERT_NE(fresh, nullptr);
    EXPECT_TRUE(fresh->IsAlive());
}

// Counts every lifecycle call of the objects it sits on.
struct Lifecycle : Behaviour {
    // One counter for the whole type, so calls on a root and on its children add up.
    static inline int calls = 0;
    void Awake() override { ++calls; }
    void OnEnable() override { ++calls; }
    void Start() override { ++calls; }
    void OnDisable() override { ++calls; }
    void OnDestroy() override { ++calls; }
};

TEST_F(Pools, InstanceWithoutTemplateIsOnlyDeactivatedAndUnpoolableWarmCreatesNothing) {
    auto* loose = GameObject::Create("loose")->AddComponent<QPSimplePoolable>();
    loose->Pool();
    EXPECT_FALSE(loose->gameObj->activeSelf());
    EXPECT_EQ(loose->gameObj->parent(), nullptr);

    const Template& plain = Templates::Register("Prefabs/TestPlain", [](GameObject& r) {
        r.AddComponent<Lifecycle>();
        // The child carries a counter too, so a copy built and then thrown away would show up in
        // either object's calls.
        GameObject::Create("Child", &r)->AddComponent<Lifecycle>();
    });
    Lifecycle::calls = 0;
    const size_t before = engine_->objectCount();
    pool->Warm(plain, 3);
    // Two frames give a delayed Start or a deferred destruction the chance to show in the counts.
    StepFrames(2);
    EXPECT_EQ(Lifecycle::calls, 0);
    EXPECT_EQ(engine_->objectCount(), before);
    EXPECT_EQ(pool->CachedCount(plain), 0u);
    EXPECT_EQ(log_->ErrorCount(), 0) << "the pool's errors are gated";

    // The flag is static and gates the pool's errors, so it is switched on only for these two
    // calls and then off again.
    Utils::IsLogEnabled = true;
    pool->Warm(plain);
    EXPECT_EQ(pool->GetOnlyFromCached(*shot, {}, nullptr), nullptr);
    Utils::IsLogEnabled = false;
    EXPECT_TRUE(log_->ContainsError("Trying to warm TestPlain but it isn't poolable."));
    EXPECT_TRUE(log_->ContainsError("not in pool"));
    EXPECT_EQ(Lifecycle::calls, 0);
}

TEST_F(Pools, WarmedInstancesWakeAndSleepUntilTaken) {
    const Template& car = Templates::Register("Prefabs/TestCar", [](GameObject& r) {
        r.AddComponent<QPSimplePoolable>();
        r.AddComponent<Lifecycle>();
    });
    Lifecycle::calls = 0;
    pool->Warm(car, 2);
    // Two instances with three calls each make 6; Start is missing because no frame has been
    // stepped.
    EXPECT_EQ(Lifecycle::calls, 2 * 3) << "Awake, OnEnable, then OnDisable as it is pooled";
    EXPECT_EQ(pool->CachedCount(car), 2u);
    QPSimplePoolable* p = pool->Get(car, nullptr);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->templateOf(), &car);
    EXPECT_EQ(p->gameObj->parent(), nullptr);
}

TEST_F(Pools, PooledInstancesSurviveASceneLoadAndActiveOnesDoNot) {
    SceneRegistry::Register("PoolScene", [] {});
    // The manager's object has to outlive the load, or the cache checked at the end would go with
    // the scene.
    DontDestroyOnLoad(pool->gameObject());
    QPSimplePoolable* kept = pool->Get(*shot, nullptr);
    QPSimplePoolable* onRoad = pool->Get(*shot, nullptr);
    // Returned only after both were taken; otherwise the second Get would hand out the same
    // instance again.
    kept->Pool();
    // The handle turns false once its object is destroyed, where the raw pointer would dangle.
    Handle<QPSimplePoolable> road(onRoad);
    engine_->LoadSceneNow("PoolScene");
    EXPECT_FALSE(road);
    EXPECT_EQ(pool->Get(*shot, nullptr), kept);
}

struct Woken : Behaviour {
    static inline int awakes = 0;
    void Awake() override { ++awakes; }
};

TEST_F(Pools, TemplatePoolPrebuildsAsleepReusesAndDestroysStrangers) {
    TemplateObjectPool::ResetForTests();
    Woken::awakes = 0;
    const Template& coin = Templates::Register("Prefabs/TestCoin", [](GameObject& r) { r.AddComponent<Woken>(); });
    TemplateObjectPool* tp = TemplateObjectPool::instance();
    ASSERT_NE(tp, nullptr);
    EXPECT_EQ(tp->gameObject()->name(), "TemplateObjectPool");
    tp->CreatePool(coin, 3);
    EXPECT_EQ(tp->CountPooled(coin), 3);
    EXPECT_EQ(Woken::awakes, 0);  // pre-built instances sleep until spawned
    EXPECT_NE(tp->gameObject()->FindChild("TestCoin1"), nullptr);
    auto* parent = GameObject::Create("parent");
    GameObject* a = tp->Spawn(coin, parent, {2, 3, 0});
    EXPECT_EQ(Woken::awakes, 1);
    EXPECT_TRUE(tp->IsSpawned(a));
    EXPECT_EQ(a->parent(), parent);
    EXPECT_EQ(tp->CountSpawned(coin), 1);
    tp->Recycle(a);
    EXPECT_FALSE(a->activeSelf());
    // Three pre-built, one spawned and returned: 2 + 1 = 3, so recycling neither loses nor adds an
    // entry.
    EXPECT_EQ(tp->CountPooled(coin), 3);
    GameObject* stranger = GameObject::Create("stranger");
    Handle<GameObject> hs(stranger);
    tp->Recycle(stranger);
    // The stranger's destruction is checked after a frame, as it need not happen inside Recycle.
    StepFrames(1);
    EXPECT_FALSE(hs);
    GameObject* b = tp->Spawn(coin);
    DestroyImmediate(b);
    tp->RecycleAll();  // a destroyed spawn is forgotten, not touched
    EXPECT_EQ(tp->CountSpawned(coin), 0);
}

}  // namespace
}  // namespace zvtest
