// The launch bookkeeping: each boot counts one launch in the profile through the transaction
// queue, keeps the first launch time and version, and a second boot finds everything kept.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "framework/boot_content.h"
#include "framework/local_store_key.h"
#include "framework/json_local_storage.h"
#include "framework/utils.h"
#include "platform/files.h"
#include "support/profile_fixture.h"

namespace zvtest {
namespace {

using platform::JSONNode;

class LaunchTest : public ProfileFixture {
protected:
    void SetUp() override {
        ProfileFixture::SetUp();
        UseShippedResources();
        ::Boot::RegisterContent();
    }
    // One process: the boot scene, then frames enough for the managers and the six launch writes.
    JSONNode Boot() {
        engine_->LoadSceneNow("SplashScene");
        StepFrames(30);
        return JSONNode::Parse(Store().GetStringOrDefault(LocalStoreKey::PlayerData));
    }
    std::string StorePath() const { return cacheDir() + "/Zelvana/" + JSONLocalStorage::FILENAME; }
    // The process ends; the files stay.
    void Restart() {
        engine_.reset();
        ResetProfileStatics();
        engine_ = std::make_unique<engine::Engine>();
        ::Boot::RegisterContent();
    }
};

TEST_F(LaunchTest, EachBootCountsOneLaunchAndKeepsTheProfile) {
    const JSONNode first = Boot();
    ASSERT_TRUE(first.IsObject());
    const JSONNode z1 = first.GetObject("z");
    EXPECT_EQ(z1.GetInt("c"), 1);
    EXPECT_EQ(z1.GetLong("t"), static_cast<int64_t>(kFixedNow));
    EXPECT_EQ(z1.GetString("f"), Utils::AppVersion());
    EXPECT_EQ(z1.GetString("v"), Utils::AppVersion());
    EXPECT_EQ(first.GetObject("c").GetInt("f"), 100);
    EXPECT_EQ(first.GetObject("g").GetInt("f"), 5);
    EXPECT_EQ(first.GetObject("k").GetInt("f"), 6);
    EXPECT_EQ(log_->ErrorCount(), 0);

    Restart();
    const JSONNode second = Boot();
    const JSONNode z2 = second.GetObject("z");
    EXPECT_EQ(z2.GetInt("c"), 2);
    EXPECT_EQ(z2.GetLong("t"), static_cast<int64_t>(kFixedNow)) << "the first launch time is kept";
    EXPECT_EQ(second.GetObject("c").ToString(), first.GetObject("c").ToString());
    EXPECT_EQ(second.GetObject("v").ToString(), first.GetObject("v").ToString());
    EXPECT_EQ(second.GetObject("p").ToString(), first.GetObject("p").ToString());
    EXPECT_NE(second.GetObject("m").GetInt("i"), 0) << "the first mission is issued";
}

TEST_F(LaunchTest, ABootNeverReplacesAFileWithTheBytesItAlreadyHolds) {
    // Every replacement of a file during two boots, in order, with the bytes it wrote.
    std::map<std::string, std::vector<std::string>> writes;
    platform::Files::SetReplaceObserverForTests(
        [&writes](const std::string& path, std::string_view contents) { writes[path].emplace_back(contents); });
    Boot();
    const size_t firstBoot = writes[StorePath()].size();
    Restart();
    Boot();

    const std::vector<std::string>& store = writes[StorePath()];
    ASSERT_GT(firstBoot, 0u);
    ASSERT_GT(store.size(), firstBoot) << "the second boot counts its launch";
    for (const auto& [path, contents] : writes) {
        SCOPED_TRACE(path);
        for (size_t i = 1; i < contents.size(); ++i) EXPECT_NE(contents[i], contents[i - 1]) << "write " << i;
    }
    EXPECT_EQ(log_->ErrorCount(), 0);
}

TEST_F(LaunchTest, AStoreFileRemovedBehindTheGameIsWrittenAgainOnTheNextSave) {
    Boot();
    std::vector<std::string> writes;
    platform::Files::SetReplaceObserverForTests(
        [&writes, store = StorePath()](const std::string& path, std::string_view contents) {
            if (path == store) writes.emplace_back(contents);  // not its backup
        });
    Store().Save();
    EXPECT_TRUE(writes.empty()) << "nothing changed";
    std::filesystem::remove(StorePath());
    Store().Save();
    ASSERT_EQ(writes.size(), 1u);
    EXPECT_TRUE(std::filesystem::exists(StorePath()));
    platform::Files::FailNextFolderSyncsForTests(1);
    Store().SetInt("n", 1);  // replaced, but the replacement may not last: the same bytes go out again
    Store().Save();
    EXPECT_EQ(writes.size(), 3u);
    Store().Save();
    EXPECT_EQ(writes.size(), 3u);
}

}  // namespace
}  // namespace zvtest
