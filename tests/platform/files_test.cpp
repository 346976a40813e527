// The cache folder and its files: owner-only modes, whole-file reads, appends, and atomic
// replacement that leaves the old file when a write fails.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include "engine/application.h"
#include "platform/files.h"
#include "support/platform_fixture.h"

using namespace platform;

namespace zvtest {
namespace {

int ModeOf(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return -1;
    return static_cast<int>(st.st_mode & 0777);
}

class FilesTest : public PlatformFixture {};

TEST_F(FilesTest, FoldersAreOwnerOnly) {
    EXPECT_EQ(Files::CachePath(), cacheDir());
    EXPECT_EQ(ModeOf(cacheDir()), 0700);
    const std::string product = Files::ProductPath("Zelvana");
    EXPECT_EQ(product, cacheDir() + "/Zelvana");
    EXPECT_TRUE(Files::DirectoryExists(product));
    EXPECT_EQ(ModeOf(product), 0700);
    EXPECT_TRUE(Files::CreateDirectory(cacheDir() + "/a/b/c"));
    EXPECT_EQ(ModeOf(cacheDir() + "/a/b"), 0700);
}

TEST_F(FilesTest, AnExistingFolderKeepsItsMode) {
    const std::string shared = cacheDir() + "/shared";
    ASSERT_EQ(::mkdir(shared.c_str(), 0755), 0);
    ASSERT_EQ(::chmod(shared.c_str(), 0775), 0);
    engine::Application::SetTemporaryCachePath(shared);
    EXPECT_EQ(Files::CachePath(), shared);
    EXPECT_EQ(ModeOf(shared), 0775);  // pointing the game at a shared folder leaves it shared
    const std::string product = Files::ProductPath("Zelvana");
    EXPECT_EQ(ModeOf(product), 0700);  // what the game creates in it is its own
    ASSERT_EQ(::chmod(product.c_str(), 0750), 0);
    Files::ProductPath("Zelvana");
    EXPECT_EQ(ModeOf(product), 0750);
    engine::Application::SetTemporaryCachePath(cacheDir());
}

TEST_F(FilesTest, AFailedFolderFlushIsReportedWithTheNewFileInPlace) {
    const std::string path = Files::Join(cacheDir(), "store");
    Files::FailNextFolderSyncsForTests(1);
    std::string error;
    EXPECT_FALSE(Files::WriteAllTextAtomic(path, "new", &error));
    EXPECT_NE(error.find("flush folder"), std::string::npos) << error;
    EXPECT_EQ(Files::ReadAllText(path), "new");
    EXPECT_TRUE(Files::WriteAllTextAtomic(path, "newer"));
}

TEST_F(FilesTest, StaleTemporariesOfOneFileAreRemoved) {
    const std::string path = Files::Join(cacheDir(), "store");
    for (const char* name : {".store.tmp-abc123", ".store.tmp-ZZZZZZ", ".store.tmp-short", ".other.tmp-abc123", "store2"})
        ASSERT_TRUE(Files::Append(Files::Join(cacheDir(), name), "x"));
    EXPECT_EQ(Files::RemoveStaleTemporaries(path), 2);
    EXPECT_EQ(Files::List(cacheDir()), (std::vector<std::string>{".other.tmp-abc123", ".store.tmp-short", "store2"}));
}

TEST_F(FilesTest, ReplaceWritesTheWholeFileOwnerOnly) {
    const std::string path = Files::Join(Files::ProductPath("Zelvana"), "store");
    ASSERT_TRUE(Files::WriteAllTextAtomic(path, "first, and longer"));
    ASSERT_TRUE(Files::WriteAllTextAtomic(path, "second"));
    EXPECT_EQ(Files::ReadAllText(path), "second");
    EXPECT_EQ(ModeOf(path), 0600);
    EXPECT_EQ(Files::List(cacheDir() + "/Zelvana"), (std::vector<std::string>{"store"}));  // no temporary left
}

TEST_F(FilesTest, FailedWriteLeavesTheOldFile) {
    const std::string path = Files::Join(cacheDir(), "store");
    ASSERT_TRUE(Files::WriteAllTextAtomic(path, "old"));
    Files::FailNextWritesForTests(1);
    std::string error;
    EXPECT_FALSE(Files::WriteAllTextAtomic(path, "new", &error));
    EXPECT_NE(error.find("store"), std::string::npos) << error;
    EXPECT_EQ(Files::ReadAllText(path), "old");
    EXPECT_EQ(Files::List(cacheDir()), (std::vector<std::string>{"store"}));
    EXPECT_TRUE(Files::WriteAllTextAtomic(path, "new"));  // only the next write was failed
    EXPECT_EQ(Files::ReadAllText(path), "new");
}

TEST_F(FilesTest, WritesThatCannotHappenReportFailure) {
    std::string error;
    EXPECT_FALSE(Files::WriteAllTextAtomic(cacheDir() + "/missing/store", "x", &error));
    EXPECT_FALSE(error.empty());
    // a folder in the file's place stays as it is
    ASSERT_TRUE(Files::CreateDirectory(cacheDir() + "/taken"));
    ASSERT_TRUE(Files::WriteAllTextAtomic(cacheDir() + "/taken/inner", "keep"));
    EXPECT_FALSE(Files::WriteAllTextAtomic(cacheDir() + "/taken", "x", &error));
    EXPECT_EQ(Files::ReadAllText(cacheDir() + "/taken/inner"), "keep");
    EXPECT_EQ(Files::List(cacheDir()), (std::vector<std::string>{"taken"}));
}

TEST_F(FilesTest, ReadExistsAppendListDelete) {
    const std::string path = Files::Join(cacheDir(), "events.jsonl");
    std::string error = "unset";
    EXPECT_EQ(Files::ReadAllText(path, &error), std::nullopt);
    EXPECT_EQ(error, "");  // missing is not an error
    EXPECT_FALSE(Files::Exists(path));
    EXPECT_TRUE(Files::Append(path, "{\"a\":1}\n"));
    EXPECT_TRUE(Files::Append(path, "{\"b\":2}\n"));
    EXPECT_TRUE(Files::Exists(path));
    EXPECT_EQ(ModeOf(path), 0600);
    EXPECT_EQ(Files::ReadAllText(path), "{\"a\":1}\n{\"b\":2}\n");
    EXPECT_FALSE(Files::Exists(cacheDir()));  // a folder is no file
    EXPECT_EQ(Files::ReadAllText(cacheDir(), &error), std::nullopt);
    EXPECT_FALSE(error.empty());
    ASSERT_TRUE(Files::WriteAllTextAtomic(Files::Join(cacheDir(), "b"), ""));
    EXPECT_EQ(Files::List(cacheDir()), (std::vector<std::string>{"b", "events.jsonl"}));
    EXPECT_EQ(Files::ReadAllText(Files::Join(cacheDir(), "b")), "");
    EXPECT_TRUE(Files::Delete(path));
    EXPECT_FALSE(Files::Exists(path));
    EXPECT_TRUE(Files::Delete(path));  // already gone
}

}  // namespace
}  // namespace zvtest
