// Clips decoded ahead of their scene: asked for when the scene's load is requested, decoded on the
// engine's worker, and found in the cache by the frames after the load; a clip nobody asked for is
// decoded where it is first loaded, and one that is not there is none.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>

#include "engine/resources.h"
#include "engine/scene.h"
#include "support/engine_fixture.h"
#include "support/recording_clip_loader.h"

using namespace engine;

namespace zvtest {
namespace {

class ClipPrefetch : public EngineFixture {
  protected:
    void SetUp() override {
        EngineFixture::SetUp();
        root = std::filesystem::temp_directory_path() /
               ("zv-clips-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(root / "Audio");
        for (const char* name : {"Hit", "Blast", "Music", "Other"}) std::ofstream(root / "Audio" / (std::string(name) + ".wav")) << "RIFF";
        Resources::SetRoot(root.string());
        loader = std::make_unique<RecordingClipLoader>();
        Resources::SetSceneClips([this](const std::string& scene) {
            asked.push_back(scene);
            return scene == "ClipsRun" ? std::vector<std::string>{"Audio/Hit", "Audio/Blast", "Audio/Gone"}
                                       : std::vector<std::string>{};
        });
        SceneRegistry::Register("ClipsRun", [] { GameObject::Create("road"); });
    }
    void TearDown() override {
        Resources::SetSceneClips(nullptr);
        loader.reset();
        Resources::SetRoot("");
        std::error_code ec;
        std::filesystem::remove_all(root, ec);
        EngineFixture::TearDown();
    }
    std::set<std::string> Files(bool onMain) const {
        std::set<std::string> out;
        for (const auto& d : loader->decodes())
            if (d.onMainThread == onMain) out.insert(std::filesystem::path(d.file).stem().string());
        return out;
    }

    std::filesystem::path root;
    std::unique_ptr<RecordingClipLoader> loader;
    std::vector<std::string> asked;
};

TEST_F(ClipPrefetch, AScenesClipsAreDecodedOnTheWorkerFromItsRequestAndItsFramesDecodeNone) {
    StepFrames(1);
    auto op = SceneManager::LoadSceneAsync("ClipsRun");  // loads at the end of the next frame
    ASSERT_EQ(asked, std::vector<std::string>{"ClipsRun"});
    Resources::WaitForPreparedClips();
    EXPECT_EQ(Files(false), (std::set<std::string>{"Blast", "Hit"}));  // the missing one is not asked for
    StepFrames(2);
    ASSERT_TRUE(op->isDone());

    const uint64_t before = Resources::clipDecodesHere();
    auto hit = Resources::LoadClip("Audio/Hit");
    ASSERT_NE(hit, nullptr);
    EXPECT_EQ(hit->path, "Audio/Hit");
    EXPECT_EQ(Resources::LoadClip("Audio/Blast"), Resources::LoadClip("Audio/Blast"));  // decoded once
    EXPECT_EQ(Resources::LoadClip("Audio/Gone"), nullptr);
    EXPECT_EQ(Resources::clipDecodesHere(), before);
    EXPECT_TRUE(Files(true).empty());

    // a clip no scene named is decoded where it is first loaded, once
    EXPECT_NE(Resources::LoadClip("Audio/Other"), nullptr);
    EXPECT_NE(Resources::LoadClip("Audio/Other"), nullptr);
    EXPECT_EQ(Resources::clipDecodesHere(), before + 1);
    EXPECT_EQ(Files(true), std::set<std::string>{"Other"});
}

TEST_F(ClipPrefetch, AClipLoadedWhileTheWorkerDecodesItIsWaitedForNotDecodedTwice) {
    Resources::PrepareClips({"Audio/Hit", "Audio/Blast", "Audio/Music"});
    const uint64_t before = Resources::clipDecodesHere();
    for (const char* path : {"Audio/Music", "Audio/Hit", "Audio/Blast"}) EXPECT_NE(Resources::LoadClip(path), nullptr) << path;
    EXPECT_EQ(Resources::clipDecodesHere(), before);
    EXPECT_EQ(loader->decodes().size(), 3u);
    // asked again once cached: nothing more to decode
    Resources::PrepareClips({"Audio/Hit", "Audio/Music"});
    Resources::WaitForPreparedClips();
    EXPECT_EQ(loader->decodes().size(), 3u);
}

}  // namespace
}  // namespace zvtest
