// The cache folder and its files: owner-only modes, whole-file reads, appends, and atomic
// replacement that leaves the old file when a write fails.
#include "platform/files.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "engine/application.h"
#include "support/platform_fixture.h"

using namespace platform;

namespace zvtest {
namespace {

// Runs the Files functions on real paths under cacheDir() and checks the outcome by content, by
// folder listing and by mode. ModeOf asks ::stat for the nine permission bits and gives -1 when
// that fails, so a path that is not there cannot pass a mode check. Starting states that Files
// would not produce itself, such as wide modes, symbolic links and a fifo, are made with plain
// POSIX calls first. The FailNext calls arm a failure by count, so they must come directly before
// the write that is to use it up.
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
    // Nothing here creates the folder separately, so ProductPath has to make it as well as build
    // its name.
    EXPECT_TRUE(Files::DirectoryExists(product));
    EXPECT_EQ(ModeOf(product), 0700);
    EXPECT_TRUE(Files::CreateDirectory(cacheDir() + "/a/b/c"));
    // b is a level made on the way to c, and it needs the same mode as the last one.
    EXPECT_EQ(ModeOf(cacheDir() + "/a/b"), 0700);
}

TEST_F(FilesTest, AnExistingFolderTheGameUsesIsMadeOwnerOnly) {
    const std::string open = cacheDir() + "/open";
    ASSERT_EQ(::mkdir(open.c_str(), 0755), 0);
    // The umask cuts the mode given to mkdir. With a umask of 077 the folder would start at 0700
    // and the check below would pass with nothing changed, so chmod sets 0755 exactly.
    ASSERT_EQ(::chmod(open.c_str(), 0755), 0);
    engine::Application::SetTemporaryCachePath(open);
    EXPECT_EQ(Files::CachePath(), open);
    EXPECT_EQ(ModeOf(open), 0700);
    const std::string product = Files::ProductPath("Zelvana");
    ASSERT_EQ(::chmod(product.c_str(), 0750), 0);
    // Called for its effect alone: the folder exists with mode 0750, so this covers tightening on
    // reuse and not just at creation.
    Files::ProductPath("Zelvana");
    EXPECT_EQ(ModeOf(product), 0700);
    // The fixture's folder now lies above the cache folder in use. CreateDirectory has to make a
    // and b under open without touching the mode of this level.
    ASSERT_EQ(::chmod(cacheDir().c_str(), 0755), 0);
    EXPECT_TRUE(Files::CreateDirectory(open + "/a/b"));
    EXPECT_EQ(ModeOf(cacheDir()), 0755) << "the levels above the game's folder keep their mode";
    // Points CachePath() back at the fixture's folder, undoing the switch made above.
    engine::Application::SetTemporaryCachePath(cacheDir());
}

// Whatever the umask, and whatever mode an older build left on a file it wrote.
TEST_F(FilesTest, EveryFileAndFolderIsOwnerOnlyUnderAnOpenUmask) {
    // A umask of 0 removes no bits, so the modes found below come from Files and not from the
    // process settings. The umask belongs to the whole process, hence the old value is put back
    // after the last write.
    const mode_t before = ::umask(0);
    const std::string folder = cacheDir() + "/new/inner";
    EXPECT_TRUE(Files::CreateDirectory(folder));
    const std::string written = folder + "/written", appended = folder + "/appended",
                      synced = folder + "/synced";
    EXPECT_TRUE(Files::WriteAllTextAtomic(written, "w"));
    EXPECT_TRUE(Files::Append(appended, "a"));
    EXPECT_TRUE(Files::AppendSynced(synced, "s"));
    // Replaces a file that exists, since the replacement needs the owner-only mode just as the
    // first file did.
    EXPECT_TRUE(Files::WriteAllTextAtomic(written, "w2"));
    EXPECT_TRUE(Files::KeepPrevious(written, folder + "/kept", "w2"));
    const std::string old = folder + "/old";
    ASSERT_GE(::creat(old.c_str(), 0666), 0);
    // Confirms the wide starting mode; otherwise 0600 at the end would not show that Append
    // narrows a file it did not create.
    EXPECT_EQ(ModeOf(old), 0666);
    EXPECT_TRUE(Files::Append(old, "more"));
    ::umask(before);
    for (const std::string& path : {written, appended, synced, folder + "/kept", old})
        EXPECT_EQ(ModeOf(path), 0600) << path;
    EXPECT_EQ(ModeOf(cacheDir() + "/new"), 0700);
    EXPECT_EQ(ModeOf(folder), 0700);
}

TEST_F(FilesTest, NoFileIsOpenedThroughALinkInItsPlace) {
    const std::string target = cacheDir() + "/target";
    ASSERT_TRUE(Files::WriteAllTextAtomic(target, "theirs"));
    // Puts a link to target at path. symlink fails when the name is taken, so the entry there is
    // unlinked first; on the first call there is none and the result of unlink does not matter.
    const auto plant = [&target](const std::string& path) {
        ::unlink(path.c_str());
        ASSERT_EQ(::symlink(target.c_str(), path.c_str()), 0);
    };
    const std::string path = cacheDir() + "/events.jsonl";
    plant(path);
    std::string error;
    // The error text matters here, because nullopt is also the answer for a missing file, which
    // leaves the error empty.
    EXPECT_EQ(Files::ReadAllText(path, &error), std::nullopt);
    EXPECT_NE(error.find("symbolic link"), std::string::npos) << error;
    EXPECT_TRUE(Files::Append(path, "ours\n"));  // the link goes, a file of the game's own takes its place
    // Had the append gone through the link, the text would read "theirsours\n".
    EXPECT_EQ(Files::ReadAllText(path), "ours\n");
    plant(path);
    EXPECT_TRUE(Files::AppendSynced(path, "ours\n"));
    EXPECT_EQ(Files::ReadAllText(path), "ours\n");
    plant(path);
    EXPECT_TRUE(Files::WriteAllTextAtomic(path, "whole"));
    EXPECT_EQ(Files::ReadAllText(path), "whole");
    // One check at the end covers Append, AppendSynced and WriteAllTextAtomic, as each of them was
    // given a link to this file.
    EXPECT_EQ(Files::ReadAllText(target), "theirs") << "what the links pointed to is untouched";
    EXPECT_EQ(ModeOf(path), 0600);

    // a fifo is no file: neither read nor written, and the open does not wait for a reader
    const std::string fifo = cacheDir() + "/fifo";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // No process holds the other end, so a plain blocking open for reading would hang the test
    // here instead of failing it.
    EXPECT_EQ(Files::ReadAllText(fifo, &error), std::nullopt);
    EXPECT_FALSE(Files::Append(fifo, "x", &error));
    EXPECT_NE(error.find("not a regular file"), std::string::npos) << error;
}

TEST_F(FilesTest, KeepPreviousMakesTheBackupOfWhatTheFileHolds) {
    const std::string path = cacheDir() + "/store", backup = cacheDir() + "/store.backup";
    ASSERT_TRUE(Files::WriteAllTextAtomic(path, "first"));
    // The third argument is the text the caller last knew the file to hold. It agrees with the
    // file here; further down it differs from the file, or the file is gone, and in both cases the
    // backup takes the argument.
    EXPECT_TRUE(Files::KeepPrevious(path, backup, "first"));
    ASSERT_TRUE(Files::WriteAllTextAtomic(path, "second"));
    EXPECT_EQ(Files::ReadAllText(backup), "first");
    EXPECT_EQ(Files::ReadAllText(path), "second");
    // a file changed behind the caller's back: what the caller knew is kept
    EXPECT_TRUE(Files::KeepPrevious(path, backup, "what I wrote"));
    EXPECT_EQ(Files::ReadAllText(backup), "what I wrote");
    EXPECT_TRUE(Files::KeepPrevious(cacheDir() + "/gone", backup, "known"));
    EXPECT_EQ(Files::ReadAllText(backup), "known");
    // kept twice with no replacement between (one cut short by a kill): still one backup, no leftover
    ASSERT_TRUE(Files::WriteAllTextAtomic(path, "third"));
    EXPECT_TRUE(Files::KeepPrevious(path, backup, "third"));
    EXPECT_TRUE(Files::KeepPrevious(path, backup, "third"));
    EXPECT_EQ(Files::ReadAllText(backup), "third");
    EXPECT_EQ(Files::List(cacheDir()),
              (std::vector<std::string>{"store", "store.backup"}));  // no temporary left
}

TEST_F(FilesTest, AFailedFolderFlushIsReportedWithTheNewFileInPlace) {
    const std::string path = Files::Join(cacheDir(), "store");
    Files::FailNextFolderSyncsForTests(1);
    std::string error;
    // False does not mean here that the old state survived: the new text can already be read. Only
    // a failure before the replacement, as in FailedWriteLeavesTheOldFile, keeps the old content.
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
    // The two removed names are ".store.tmp-" followed by six characters. "short" has five, the
    // other temporary belongs to a different file, and store2 only shares the beginning of the
    // name.
    EXPECT_EQ(Files::List(cacheDir()), (std::vector<std::string>{".other.tmp-abc123", ".store.tmp-short", "store2"}));
}

TEST_F(FilesTest, ReplaceWritesTheWholeFileOwnerOnly) {
    const std::string path = Files::Join(Files::ProductPath("Zelvana"), "store");
    ASSERT_TRUE(Files::WriteAllTextAtomic(path, "first, and longer"));
    // The second text is shorter on purpose: 6 characters against 17. Written over the old bytes
    // without cutting the file, it would read "second and longer".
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
    // The listing also shows that the failed write took its temporary file away.
    EXPECT_EQ(Files::List(cacheDir()), (std::vector<std::string>{"store"}));
    EXPECT_TRUE(Files::WriteAllTextAtomic(path, "new"));  // only the next write was failed
    EXPECT_EQ(Files::ReadAllText(path), "new");
}

TEST_F(FilesTest, WritesThatCannotHappenReportFailure) {
    std::string error;
    // The write does not create a missing parent folder; it fails and says why.
    EXPECT_FALSE(Files::WriteAllTextAtomic(cacheDir() + "/missing/store", "x", &error));
    EXPECT_FALSE(error.empty());
    // a folder in the file's place stays as it is
    ASSERT_TRUE(Files::CreateDirectory(cacheDir() + "/taken"));
    // Gives the folder something to lose, so the check after the refused write shows that its
    // content is intact.
    ASSERT_TRUE(Files::WriteAllTextAtomic(cacheDir() + "/taken/inner", "keep"));
    EXPECT_FALSE(Files::WriteAllTextAtomic(cacheDir() + "/taken", "x", &error));
    EXPECT_EQ(Files::ReadAllText(cacheDir() + "/taken/inner"), "keep");
    EXPECT_EQ(Files::List(cacheDir()), (std::vector<std::string>{"taken"}));
}

TEST_F(FilesTest, ReadExistsAppendListDelete) {
    const std::string path = Files::Join(cacheDir(), "events.jsonl");
    std::string error = "unset";
    EXPECT_EQ(Files::ReadAllText(path, &error), std::nullopt);
    // The preset "unset" shows that the call clears the string itself.
    EXPECT_EQ(error, "");  // missing is not an error
    EXPECT_FALSE(Files::Exists(path));
    EXPECT_TRUE(Files::Append(path, "{\"a\":1}\n"));
    EXPECT_TRUE(Files::Append(path, "{\"b\":2}\n"));
    EXPECT_TRUE(Files::Exists(path));
    EXPECT_EQ(ModeOf(path), 0600);
    EXPECT_EQ(Files::ReadAllText(path), "{\"a\":1}\n{\"b\":2}\n");
    EXPECT_FALSE(Files::Exists(cacheDir()));  // a folder is no file
    // A folder gives nullopt like a missing file but fills the error, and that is how a caller
    // tells the two apart.
    EXPECT_EQ(Files::ReadAllText(cacheDir(), &error), std::nullopt);
    EXPECT_FALSE(error.empty());
    ASSERT_TRUE(Files::WriteAllTextAtomic(Files::Join(cacheDir(), "b"), ""));
    // b was written last and is listed first, so the list goes by name and not by age.
    EXPECT_EQ(Files::List(cacheDir()), (std::vector<std::string>{"b", "events.jsonl"}));
    // An empty file gives an empty string, which is not the nullopt of a missing one.
    EXPECT_EQ(Files::ReadAllText(Files::Join(cacheDir(), "b")), "");
    EXPECT_TRUE(Files::Delete(path));
    EXPECT_FALSE(Files::Exists(path));
    EXPECT_TRUE(Files::Delete(path));  // already gone
}

}  // namespace
}  // namespace zvtest
