// The game store's saves: written at most once a frame, off the frame on the save worker, in the
// order they were made, and all written before the game exits or goes to the background.
#include <gtest/gtest.h>

#include <functional>
#include <future>
#include <string>
#include <vector>

#include "engine/game_object.h"
#include "engine/routine.h"
#include "framework/game_manager.h"
#include "framework/json_local_storage.h"
#include "framework/local_storage.h"
#include "framework/rot_secured_local_storage.h"
#include "framework/util.h"
#include "platform/files.h"
#include "platform/save_worker.h"
#include "support/counting_new.h"
#include "support/platform_fixture.h"

namespace zvtest {
namespace {

using platform::Files;
using platform::SaveWorker;

// Sets a key from a routine at each frame's very end, after the frame's saves were handed over.
class LateWriter : public engine::Behaviour {
  public:
    void Start() override { StartRoutine(Run()); }
    engine::Routine Run() {
        while (true) {
            co_await engine::EndOfFrame();
            LocalStorage::GetLocalStorage("Zelvana").SetInt("late", ++count);
        }
    }
    int count = 0;
};

class StoreSaves : public PlatformFixture {
  protected:
    void SetUp() override {
        PlatformFixture::SetUp();
        LocalStorage::ResetForTests();
        Files::SetReplaceObserverForTests([this](const std::string& path, std::string_view contents) {
            if (path == FilePath()) written.emplace_back(contents);
        });
    }
    void TearDown() override {
        Files::SetReplaceObserverForTests(nullptr);
        GameManager::ResetForTests();
        LocalStorage::ResetForTests();
        PlatformFixture::TearDown();
    }

    LocalStorage& Game() { return LocalStorage::GetLocalStorage("Zelvana"); }
    std::string FilePath() const { return cacheDir() + "/Zelvana/" + JSONLocalStorage::FILENAME; }
    // the file as the store reads it back at the next start
    platform::JsonDict OnDisk() {
        SaveWorker::Shared().Wait();
        const auto text = Files::ReadAllText(FilePath());
        return text ? platform::ParseJson(Kestrel::Util::ROT47Str(*text)) : platform::JsonDict::object();
    }
    // Each change sets a key inside a behaviour's update, as the game's saves come.
    // `waitForDisk` false: the frame alone, its saves still on their way.
    void InFrame(std::function<void()> change, bool waitForDisk = true) {
        struct Once : engine::Behaviour {
            std::function<void()> change;
            void Update() override {
                if (change) change();
                change = nullptr;
            }
        };
        engine::GameObject::Create("change")->AddComponent<Once>()->change = std::move(change);
        if (waitForDisk)
            StepFrames(1);
        else
            engine_->Step(kFrame);
    }

    std::vector<std::string> written;  // the store file's texts, in the order they replaced it
};

TEST_F(StoreSaves, AFrameOfManyChangesWritesTheFileOnceWithAllOfThem) {
    Game();  // opened outside a frame
    written.clear();
    InFrame([&] {
        for (int i = 0; i < 50; ++i) Game().SetInt("k" + std::to_string(i), i);
        Game().SetString("profile", "{}");
    });
    SaveWorker::Shared().Wait();
    ASSERT_EQ(written.size(), 1u);
    const platform::JsonDict disk = OnDisk();
    EXPECT_EQ(disk["k0"], 0);
    EXPECT_EQ(disk["k49"], 49);
    EXPECT_EQ(disk["profile"], "{}");

    StepFrames(3);  // frames without a change write nothing
    SaveWorker::Shared().Wait();
    EXPECT_EQ(written.size(), 1u);
}

TEST_F(StoreSaves, OutsideAFrameEachChangeIsOnDiskWhenItReturns) {
    Game().SetInt("a", 1);
    EXPECT_EQ(written.size(), 1u);  // no wait: the set waited for its write
    Game().SetInt("b", 2);
    ASSERT_EQ(written.size(), 2u);
    EXPECT_EQ(OnDisk()["b"], 2);
}

TEST_F(StoreSaves, AChangeThatKeepsTheKeysHandsItsTextOverWithoutAllocating) {
    auto& store = dynamic_cast<JSONLocalStorage&>(Game());
    store.SetInt("n", 1);
    store.DeleteKey("profile");  // a text read from the file has no room to grow
    store.SetString("profile", std::string(290, 'b'));
    store.SetString("profile", std::string(290, 'a'));  // every buffer of the hand-over has served once
    const std::string same(290, 'c'), longer(300, 'd');
    const struct {
        const char* what;
        std::function<void()> change;
    } changes[] = {
        {"a number", [&] { store.SetInt("n", 2); }},
        {"a text of the same length", [&] { store.SetString("profile", same); }},
        {"a text a little longer", [&] { store.SetString("profile", longer); }},
        {"a shorter text", [&] { store.SetString("profile", "{}"); }},  // "{}" is kept in place
    };
    for (const auto& c : changes) {
        const uint64_t before = counting_new::Count();
        c.change();  // outside a frame: handed over and written before it returns
        EXPECT_EQ(counting_new::Count() - before, 0u) << c.what;
        ASSERT_FALSE(written.empty());
        EXPECT_EQ(written.back(), store.Serialize(store.DATA)) << c.what;
    }
    EXPECT_EQ(OnDisk()["profile"], "{}");
}

TEST_F(StoreSaves, AFrameIsNotHeldByASlowDiskAndTheWritesKeepTheirOrder) {
    Game();
    written.clear();
    // the worker is busy (a slow disk) while the game plays three frames, each with a change
    std::promise<void> disk;
    std::shared_future<void> freed = disk.get_future().share();
    SaveWorker::Shared().Submit([freed] { freed.wait(); });
    for (int i = 1; i <= 3; ++i) InFrame([&, i] { Game().SetInt("n", i); }, false);
    EXPECT_TRUE(written.empty());  // three frames ran, nothing written yet
    disk.set_value();
    SaveWorker::Shared().Wait();
    ASSERT_EQ(written.size(), 3u);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(platform::ParseJson(Kestrel::Util::ROT47Str(written[i]))["n"], i + 1) << "write " << i;
}

TEST_F(StoreSaves, AChangeAfterTheFrameHandedItsSavesOverIsWrittenOnPauseAndOnQuit) {
    // disabled: its start sequence is not under test, its pause and quit hooks are
    engine::GameObject::Create("GameManager")->AddComponent<GameManager>()->SetEnabled(false);
    auto* late = engine::GameObject::Create("late")->AddComponent<LateWriter>();
    StepFrames(2);
    ASSERT_EQ(late->count, 2);
    EXPECT_EQ(OnDisk()["late"], 1);  // the second frame's change waits for the next frame's end

    engine_->SendApplicationPause(true);
    EXPECT_EQ(OnDisk()["late"], 2);

    StepFrames(1);
    engine_->SendApplicationQuit();
    EXPECT_EQ(OnDisk()["late"], 3);
}

TEST_F(StoreSaves, TheLastFramesChangeIsWrittenWhenTheEngineEnds) {
    auto* late = engine::GameObject::Create("late")->AddComponent<LateWriter>();
    StepFrames(1);
    ASSERT_EQ(late->count, 1);
    engine_.reset();
    EXPECT_EQ(OnDisk()["late"], 1);
}

TEST_F(StoreSaves, ABatchOpenAtTheFramesEndWritesAtItsEndOnly) {
    Game();
    written.clear();
    InFrame([&] {
        Game().BeginBatch();
        Game().SetInt("grant", 1);
    });
    SaveWorker::Shared().Wait();
    EXPECT_TRUE(written.empty());
    InFrame([&] {
        Game().SetInt("state", 1);
        Game().EndBatch();
    });
    SaveWorker::Shared().Wait();
    ASSERT_EQ(written.size(), 1u);
    const platform::JsonDict disk = OnDisk();
    EXPECT_EQ(disk["grant"], 1);
    EXPECT_EQ(disk["state"], 1);
}

TEST_F(StoreSaves, AStoreClosedMidFrameWritesWhatTheFrameChanged) {
    Game();
    InFrame([&] {
        Game().SetInt("x", 7);
        LocalStorage::ResetForTests();  // the store goes before the frame's end
    });
    EXPECT_EQ(OnDisk()["x"], 7);
}

}  // namespace
}  // namespace zvtest
