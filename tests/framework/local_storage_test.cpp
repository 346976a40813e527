// Local store: the file per product (ROT47 of the whole JSON, owner-only), restarts, conversions,
// failures (a broken file kept aside, a failed write kept in memory), the facade and the hash.
#include "framework/local_storage.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "framework/json_local_storage.h"
#include "framework/local_storage_keys.h"
#include "framework/rot_secured_local_storage.h"
#include "framework/util.h"
#include "platform/crypto.h"
#include "platform/errors.h"
#include "platform/files.h"
#include "support/platform_fixture.h"
#include "zv_settings.h"

namespace zvtest {
namespace {

namespace fs = std::filesystem;

// Runs the local store against real files in the fixture's cache folder and checks both what it
// returns and which bytes, names and modes it leaves on disk. Most tests follow one path: write
// through Game(), call Restart() to drop the stores held in memory, then let the next Game() open
// the files again. Damage is made by writing files behind the store's back while none is open, and
// failing writes or renames are injected through platform::Files. The log is part of the contract
// too, so tests that loop over cases clear it before each one.
class Store : public PlatformFixture {
protected:
    void SetUp() override {
        PlatformFixture::SetUp();
        LocalStorage::ResetForTests();
    }
    void TearDown() override {
        LocalStorage::ResetForTests();
        PlatformFixture::TearDown();
    }

    // Asks the facade anew on each call, so after Restart() it yields a freshly opened store. A
    // reference kept from before a Restart() must not be used in its place.
    LocalStorage& Game() { return LocalStorage::GetLocalStorage("Zelvana"); }
    // Stands in for a new process: the stores in memory are dropped, and only what reached the
    // disk can come back.
    void Restart() { LocalStorage::ResetForTests(); }
    std::string Folder() const { return cacheDir() + "/Zelvana"; }
    std::string FilePath() const { return Folder() + "/" + JSONLocalStorage::FILENAME; }
    // A file that cannot be opened reads as empty text, so a test that relies on the content has
    // to check that it is not empty.
    std::string ReadFile(const std::string& path) const {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    // Puts raw bytes where the store looks for its file, with no ROT47 applied. The folder is made
    // first because the store may not have opened yet, and the stream closes at the end of the
    // statement, so the bytes are there for the next read.
    void WriteFile(const std::string& text) const {
        fs::create_directories(Folder());
        std::ofstream(FilePath(), std::ios::binary) << text;
    }
    static unsigned Mode(const std::string& path) {
        // Zeroed first, so a path that does not exist yields mode 0 and fails the comparison
        // instead of giving a random number.
        struct stat st {};
        ::stat(path.c_str(), &st);
        return st.st_mode & 0777;
    }
    // The folder must exist, or the directory iterator throws. Paths come back in text order,
    // which puts a name ending in 10 before one ending in 9.
    std::vector<std::string> AsideFiles() const {
        std::vector<std::string> out;
        for (const auto& e : fs::directory_iterator(Folder()))
            if (e.path().filename().string().find(".unreadable-") != std::string::npos) out.push_back(e.path());
        std::sort(out.begin(), out.end());
        return out;
    }
    // Lists everything in the folder, hidden names included, so that a leftover temporary file
    // makes an exact comparison fail.
    std::vector<std::string> Names() const {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(Folder())) names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
    static std::string BackupName() {
        return std::string(JSONLocalStorage::FILENAME) + JSONLocalStorage::BACKUP_SUFFIX;
    }
    std::string BackupPath() const { return Folder() + "/" + BackupName(); }
    // ROT47 moves each of the 94 characters from "!" to "~" on by 47, half the ring, so a second
    // pass restores the text: "!" becomes "P" and "P" becomes "!".
    static std::string Rot47(const std::string& text) { return Kestrel::Util::ROT47Str(text); }  // both ways
};

TEST_F(Store, FirstStartMakesAnOwnerOnlyFolderAndAnEmptyStore) {
    LocalStorage& store = Game();
    EXPECT_TRUE(fs::is_directory(Folder()));
    EXPECT_EQ(Mode(Folder()), 0700u);
    EXPECT_FALSE(fs::exists(FilePath()));  // nothing written yet
    EXPECT_EQ(store.GetString("any"), std::nullopt);
    // The three families of reads differ on an absent key: GetString says there is none, the
    // OrDefault form gives the empty text, and GetInt gives 0.
    EXPECT_EQ(store.GetStringOrDefault("any"), "");
    EXPECT_EQ(store.GetInt("any"), 0);
    EXPECT_FALSE(store.GetBoolOrDefault("any"));
}

TEST_F(Store, RestartReadsBackWhatTheFileHoldsAndTheFileIsRot47OfTheJson) {
    Game().SetInt("n", 5);
    Game().SetLong("big", 9000000000LL);
    Game().SetFloat("f", 0.33f);
    Game().SetString("t", "h\xC3\xA9llo w\xC3\xB6rld");  // a blank and two non-ASCII letters
    Game().SetBool("on", true);

    const std::string json = R"({"n":5,"big":9000000000,"f":0.33,"t":"h\u00e9llo w\u00f6rld","on":1})";
    const std::string bytes = ReadFile(FilePath());
    const std::string plain = Kestrel::Util::ROT47Str(bytes);
    EXPECT_EQ(platform::ParseJson(plain), platform::ParseJson(json));
    // Beyond equal content, the exact bytes must match: the serializer's text for the whole
    // object, rotated in one piece.
    EXPECT_EQ(bytes, Kestrel::Util::ROT47Str(platform::SerializeJSON(platform::ParseJson(json))));
    // "w" is 119, 86 places after "!"; 86 + 47 wraps round 94 to 39, which is "H". Finding the two
    // raw bytes of "ö" also shows that the file holds UTF-8, not escapes.
    EXPECT_NE(bytes.find(" H\xC3\xB6"), std::string::npos);  // "w" rotated; the blank and "ö" unchanged
    EXPECT_EQ(Mode(FilePath()), 0600u);

    Restart();
    EXPECT_EQ(Game().GetInt("n"), 5);
    EXPECT_EQ(Game().GetString("n"), "5");
    EXPECT_EQ(Game().GetLong("big"), 9000000000LL);
    EXPECT_EQ(Game().GetFloat("f"), 0.33f);
    EXPECT_EQ(Game().GetString("t"), "h\xC3\xA9llo w\xC3\xB6rld");
    EXPECT_TRUE(Game().GetBool("on"));
    // Five writes leave just two names. The plain name sorts first because the backup's name is
    // the same text with a suffix.
    EXPECT_EQ(Names(),
              (std::vector<std::string>{JSONLocalStorage::FILENAME, BackupName()}));  // no temporaries
}

TEST_F(Store, ReadsConvertBetweenKinds) {
    struct Case {
        const char* what;
        std::function<void(LocalStorage&)> write;
        std::function<void(LocalStorage&)> check;
    };
    // Each case writes only key "k" and reads it back as another kind. Halves go to the even
    // neighbour, so 2.5 gives 2 but 3.5 gives 4. 1LL << 40 is 1099511627776, far above the largest
    // int, and must raise an error instead of being cut short.
    const std::vector<Case> cases = {
        {"stored 2 is not true", [](auto& s) { s.SetInt("k", 2); }, [](auto& s) { EXPECT_FALSE(s.GetBool("k")); }},
        {"stored 1 is true", [](auto& s) { s.SetInt("k", 1); }, [](auto& s) { EXPECT_TRUE(s.GetBool("k")); }},
        {"int as text", [](auto& s) { s.SetInt("k", 5); }, [](auto& s) { EXPECT_EQ(s.GetString("k"), "5"); }},
        {"2.5 halves to 2", [](auto& s) { s.SetFloat("k", 2.5f); }, [](auto& s) { EXPECT_EQ(s.GetInt("k"), 2); }},
        {"3.5 halves to 4", [](auto& s) { s.SetFloat("k", 3.5f); }, [](auto& s) { EXPECT_EQ(s.GetLong("k"), 4); }},
        {"-2.5 halves to -2", [](auto& s) { s.SetFloat("k", -2.5f); }, [](auto& s) { EXPECT_EQ(s.GetInt("k"), -2); }},
        {"numeric text", [](auto& s) { s.SetString("k", "42"); }, [](auto& s) { EXPECT_EQ(s.GetInt("k"), 42); }},
        {"fraction text is no int", [](auto& s) { s.SetString("k", "2.5"); },
         [](auto& s) { EXPECT_THROW(s.GetInt("k"), platform::FormatError); }},
        {"long too big for int", [](auto& s) { s.SetLong("k", 1LL << 40); },
         [](auto& s) { EXPECT_THROW(s.GetInt("k"), platform::OverflowError); }},
        {"array joined", [](auto& s) { s.SetStringArray("k", {"a", "b"}); },
         [](auto& s) {
             // An array is kept as one text joined by commas, which is why a plain text read shows
             // "a,b" and the array read splits it again.
             EXPECT_EQ(s.GetString("k"), "a,b");
             EXPECT_EQ(s.GetStringArray("k"), (std::vector<std::string>{"a", "b"}));
         }},
        {"empty parts kept", [](auto& s) { s.SetStringArray("k", {"a", "", "b"}); },
         [](auto& s) { EXPECT_EQ(s.GetStringArray("k"), (std::vector<std::string>{"a", "", "b"})); }},
        {"empty array reads none", [](auto& s) { s.SetStringArray("k", {}); },
         [](auto& s) {
             // Joining nothing gives the empty text, so an empty array cannot be told from an
             // empty string; the array read reports none.
             EXPECT_EQ(s.GetString("k"), "");
             EXPECT_EQ(s.GetStringArray("k"), std::nullopt);
         }},
        {"increment of absent", [](auto& s) { s.Increment("k"); }, [](auto& s) { EXPECT_EQ(s.GetInt("k"), 1); }},
        {"decrement of absent", [](auto& s) { s.Decrement("k"); }, [](auto& s) { EXPECT_EQ(s.GetInt("k"), -1); }},
        {"float default", [](auto&) {}, [](auto& s) { EXPECT_EQ(s.GetFloatOrDefault("k", 0.7f), 0.7f); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The case before left its "k" on disk as well as in memory, so the store is emptied
        // through its own interface.
        Game().DeleteAll();
        c.write(Game());
        c.check(Game());
        // The first check sees the value as it was set, the second as it was parsed from the file;
        // the conversion has to agree for both.
        Restart();  // and the same after a restart
        c.check(Game());
    }
}

TEST_F(Store, DeletingAnAbsentKeyWritesNothing) {
    Game().SetInt("a", 1);
    // The one injected failure serves as a probe: a write by the first DeleteKey would use it up
    // and log an error. It is still pending when the real deletion comes.
    platform::Files::FailNextWritesForTests(1);
    Game().DeleteKey("absent");
    EXPECT_EQ(log_->ErrorCount(), 0);  // the failing write was not spent
    Game().DeleteKey("a");
    EXPECT_TRUE(log_->ContainsError("[JSONLocalStorage] Error in WriteDataToFile - "));
}

TEST_F(Store, AFailedWriteKeepsTheOldFileAndTheChangeInMemory) {
    Game().SetInt("a", 1);
    // Holds a = 1 only. The failed save of b must leave these bytes whole, neither cut short nor
    // half replaced.
    const std::string before = ReadFile(FilePath());
    platform::Files::FailNextWritesForTests(1);
    Game().SetInt("b", 2);
    EXPECT_TRUE(log_->ContainsError("[JSONLocalStorage] Error in WriteDataToFile - "));
    EXPECT_EQ(ReadFile(FilePath()), before);
    EXPECT_EQ(Game().GetInt("b"), 2);
    // Nothing was set since the failure, yet this call must still write: the store has to know
    // that its memory is ahead of the file.
    Game().Save();  // the next save carries it
    Restart();
    EXPECT_EQ(Game().GetInt("b"), 2);
}

TEST_F(Store, ABrokenFileIsLoggedAndKeptAsideBeforeTheStoreStartsEmpty) {
    // Three ways to be unusable: bytes that decode to no JSON, JSON that stops early, and complete
    // JSON whose top level is a list instead of an object.
    const std::vector<std::pair<const char*, std::string>> cases = {
        {"bad bytes", "\x01\x02{not json"},
        {"truncated", Kestrel::Util::ROT47Str(R"({"kestrel-player-data":"{\"l\":3)")},
        {"not an object", Kestrel::Util::ROT47Str("[1,2,3]")},
    };
    for (const auto& [what, text] : cases) {
        SCOPED_TRACE(what);
        // Drop the open store first, then wipe the folder: the wipe removes the file set aside by
        // the previous case, so the count below can be exactly one, and it leaves no backup to
        // restore from.
        Restart();
        fs::remove_all(Folder());
        log_->Clear();
        WriteFile(text);

        // This first access opens the store and so triggers the read. For the truncated case it
        // also shows that the readable beginning of the file is not used.
        EXPECT_FALSE(Game().HasKey("kestrel-player-data"));
        EXPECT_TRUE(log_->ContainsError("[JSONLocalStorage] Error in ReadDataFromFile - "));
        const auto aside = AsideFiles();
        ASSERT_EQ(aside.size(), 1u);
        EXPECT_EQ(ReadFile(aside[0]), text);
        Game().SetInt("n", 1);  // a new file; the kept one is untouched
        EXPECT_EQ(ReadFile(aside[0]), text);
    }
}

TEST_F(Store, AnUnreadableFileIsKeptAsideToo) {
    fs::create_directories(FilePath());  // a folder where the file should be: it cannot be read
    EXPECT_EQ(Game().GetString("k"), std::nullopt);
    EXPECT_TRUE(log_->ContainsError("[JSONLocalStorage] Error in ReadDataFromFile - "));
    EXPECT_EQ(AsideFiles().size(), 1u);
    // Moving the folder aside freed the path, so an ordinary file can now be written there and
    // found after the restart.
    Game().SetInt("k", 3);
    Restart();
    EXPECT_EQ(Game().GetInt("k"), 3);
}

TEST_F(Store, AnUnreadableFileThatCannotBeMovedAsideIsKeptAndThisRunWritesNothing) {
    const std::string text = "\x01\x02{not json";
    WriteFile(text);
    // The one injected failure hits the attempt to move the bad file aside when the store opens on
    // the next line.
    platform::Files::FailNextRenamesForTests(1);
    EXPECT_FALSE(Game().HasKey("k"));
    EXPECT_TRUE(log_->ContainsError("Could not keep the unreadable store file aside"));
    EXPECT_TRUE(AsideFiles().empty());
    // With the bad file still in place, a save would destroy its only copy, so both changes stay
    // in memory and are logged as not saved.
    Game().SetInt("k", 1);
    Game().SetString("t", "x");
    EXPECT_EQ(ReadFile(FilePath()), text);  // not overwritten
    EXPECT_TRUE(log_->ContainsError("[JSONLocalStorage] Not saved"));
    EXPECT_EQ(Game().GetInt("k"), 1);  // the run goes on in memory

    Restart();  // the next run can move it aside and write again
    // The 1 set during the blocked run was never written, so it is gone and the store opens empty.
    EXPECT_FALSE(Game().HasKey("k"));
    ASSERT_EQ(AsideFiles().size(), 1u);
    EXPECT_EQ(ReadFile(AsideFiles()[0]), text);
    Game().SetInt("k", 2);
    Restart();
    EXPECT_EQ(Game().GetInt("k"), 2);
}

TEST_F(Store, TemporariesOfInterruptedSavesAreRemovedWhenTheStoreOpens) {
    Game().SetInt("k", 4);
    // The shape of a save's temporary name: a leading dot, the store's file name, ".tmp-" and six
    // varying characters.
    for (const char* suffix : {"abc123", "Q1w2E3"})
        std::ofstream(Folder() + "/." + JSONLocalStorage::FILENAME + ".tmp-" + suffix) << "half a file";
    // An unrelated file in the same folder, to show that the clean-up goes by name and does not
    // sweep everything.
    std::ofstream(Folder() + "/notes.txt") << "kept";
    Restart();
    // Opening the store does the clean-up, so this read has to come before the folder is listed.
    EXPECT_EQ(Game().GetInt("k"), 4);
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(Folder())) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    // There is no backup in the list because a single write replaced no earlier file.
    EXPECT_EQ(names, (std::vector<std::string>{JSONLocalStorage::FILENAME, "notes.txt"}));
}

TEST_F(Store, EachWriteKeepsTheGenerationItReplacesAsTheBackup) {
    // The backup trails by one write: after a = 1 there is none, after a = 2 it holds a = 1, and
    // after b = 3 it holds a = 2 without b.
    Game().SetInt("a", 1);
    EXPECT_FALSE(fs::exists(BackupPath())) << "the first write replaces nothing";
    Game().SetInt("a", 2);
    EXPECT_EQ(platform::ParseJson(Rot47(ReadFile(BackupPath()))), platform::ParseJson(R"({"a":1})"));
    Game().SetInt("b", 3);
    EXPECT_EQ(platform::ParseJson(Rot47(ReadFile(BackupPath()))), platform::ParseJson(R"({"a":2})"));
    EXPECT_EQ(platform::ParseJson(Rot47(ReadFile(FilePath()))), platform::ParseJson(R"({"a":2,"b":3})"));
    EXPECT_EQ(Mode(BackupPath()), 0600u);
    Game().Save();  // the file holds it already: neither file is touched
    EXPECT_EQ(platform::ParseJson(Rot47(ReadFile(BackupPath()))), platform::ParseJson(R"({"a":2})"));
    EXPECT_EQ(log_->ErrorCount(), 0);
}

// A store file that does not read (whatever damaged it) gives way to its backup, the generation
// before it; the damaged bytes are kept aside, and the file holds the backup's again.
TEST_F(Store, ADamagedFileIsReplacedByItsBackup) {
    // Three writes leave n = 2 in the file and n = 1 in the backup, with the player data in both.
    // Reading 1 later therefore proves that the backup was used.
    Game().SetString("kestrel-player-data", R"({"l":3,"c":{"f":250}})");
    Game().SetInt("n", 1);
    Game().SetInt("n", 2);
    const std::string good = ReadFile(FilePath());
    const std::string previous = ReadFile(BackupPath());
    ASSERT_FALSE(previous.empty());
    std::string flipped = good;
    // On disk the "{" is stored as "L"; with its lowest bit flipped it is "M", which decodes to
    // "|", and no JSON text starts with that.
    flipped[0] = static_cast<char>(flipped[0] ^ 0x01);  // "{" no more
    // The entries "as it stands" are valid JSON but not rotated, so they decode to something else:
    // "{}" becomes "LN". A missing value means that no file is written at all.
    const std::vector<std::pair<const char*, std::optional<std::string>>> damages = {
        {"cut after one byte", good.substr(0, 1)},
        {"cut in the middle", good.substr(0, good.size() / 2)},
        {"cut before its last byte", good.substr(0, good.size() - 1)},
        {"a flipped byte", flipped},
        {"empty", ""},
        {"{} as it stands", "{}"},
        {"null as it stands", "null"},
        {"null", Rot47("null")},
        {"a list", Rot47("[1,2]")},
        {"missing", std::nullopt},
    };
    for (const auto& [what, bytes] : damages) {
        SCOPED_TRACE(what);
        // Each damage starts from a wiped folder holding only the good backup. The store must not
        // be open meanwhile, or it would answer from memory.
        Restart();
        fs::remove_all(Folder());
        fs::create_directories(Folder());
        std::ofstream(BackupPath(), std::ios::binary) << previous;
        if (bytes) WriteFile(*bytes);
        log_->Clear();

        EXPECT_EQ(Game().GetInt("n"), 1) << "the generation before";
        EXPECT_EQ(Game().GetString("kestrel-player-data"), R"({"l":3,"c":{"f":250}})");
        EXPECT_TRUE(log_->Contains("[JSONLocalStorage] The store was restored from its backup"));
        EXPECT_EQ(ReadFile(FilePath()), previous) << "the file holds the backup's bytes again";
        const auto aside = AsideFiles();
        // Only a file with bytes in it is worth keeping, so a missing or empty one leaves nothing
        // aside.
        if (!bytes || bytes->empty()) {
            EXPECT_TRUE(aside.empty()) << "nothing to keep";
        } else {
            ASSERT_EQ(aside.size(), 1u);
            EXPECT_EQ(ReadFile(aside[0]), *bytes);
        }
        Game().SetInt("n", 5);  // and the run goes on from there
        Restart();
        EXPECT_EQ(Game().GetInt("n"), 5);
    }
}

TEST_F(Store, WhenTheFileAndItsBackupBothFailTheStoreStartsEmpty) {
    // Neither member of each pair yields a JSON object, so there is nothing to restore.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"\x01{not json", Rot47("[1]")},
        {"", ""},
        {Rot47(R"({"a":)"), std::string()},  // an empty backup is no backup
    };
    for (const auto& [file, backup] : cases) {
        Restart();
        fs::remove_all(Folder());
        WriteFile(file);
        std::ofstream(BackupPath(), std::ios::binary) << backup;
        log_->Clear();
        EXPECT_FALSE(Game().HasKey("a"));
        EXPECT_TRUE(log_->ContainsError("[JSONLocalStorage] Error in ReadDataFromFile - "));
        EXPECT_TRUE(log_->Contains("No backup of the store reads: the store starts empty"));
        // Every non-empty one of the two is set aside: two files in the first case, none in the
        // second, one in the third.
        EXPECT_EQ(AsideFiles().size(), (file.empty() ? 0u : 1u) + (backup.empty() ? 0u : 1u));
        Game().SetInt("a", 1);
        Restart();
        EXPECT_EQ(Game().GetInt("a"), 1);
    }
}

TEST_F(Store, OnlyTheNewestThreeSetAsideFilesAreKept) {
    // one damaged start after another, in the same second: the names count up past 9
    for (int boot = 0; boot < 12; ++boot) {
        Restart();
        // The number in the content tells the starts apart whatever name each file is given when
        // it is set aside.
        WriteFile("damage " + std::to_string(boot));
        EXPECT_FALSE(Game().HasKey("k"));
        EXPECT_LE(AsideFiles().size(), JSONLocalStorage::KEPT_ASIDE);
    }
    std::vector<std::string> kept;
    for (const std::string& path : AsideFiles()) kept.push_back(ReadFile(path));
    std::sort(kept.begin(), kept.end());
    // Starts run from 0 to 11, so the newest three are 9, 10 and 11; text order puts "damage 9"
    // last. Were age judged by the text of the names, a name ending in 10 would count as older
    // than one ending in 9.
    EXPECT_EQ(kept, (std::vector<std::string>{"damage 10", "damage 11", "damage 9"}));
}

TEST_F(Store, ALinkInTheFilesPlaceIsNotFollowed) {
    Game().SetInt("n", 1);
    // The second write is what creates the backup holding n = 1, which the read below falls back
    // on.
    Game().SetInt("n", 2);
    const std::string outside = cacheDir() + "/elsewhere";
    // A perfectly valid store file, so following the link would quietly yield 99 instead of an
    // error.
    std::ofstream(outside) << Kestrel::Util::ROT47Str(R"({"n":99})");
    fs::remove(FilePath());
    fs::create_symlink(outside, FilePath());
    Restart();
    EXPECT_EQ(Game().GetInt("n"), 1) << "read from the backup, not through the link";
    EXPECT_TRUE(log_->ContainsError("symbolic link"));
    // The save must put a regular file in the link's place. Writing through the link would change
    // the file outside the folder.
    Game().SetInt("n", 3);
    EXPECT_FALSE(fs::is_symlink(FilePath()));
    EXPECT_EQ(ReadFile(outside), Kestrel::Util::ROT47Str(R"({"n":99})")) << "what it pointed to is untouched";
}

TEST_F(Store, TheFacadeKeepsOneGameStoreAndThePlatformStoreApart) {
    LocalStorage& game = Game();
    EXPECT_EQ(&Game(), &game);
    LocalStorage& platformStore = LocalStorage::GetLocalStorage("Halvorn");
    EXPECT_EQ(&platformStore, &LocalStorage::Instance());
    EXPECT_EQ(&Game(), &game);  // left in place
    EXPECT_EQ(platformStore.ProductName, "Halvorn");

    game.SetInt("k", 1);
    platformStore.SetInt("k", 2);
    EXPECT_TRUE(fs::exists(cacheDir() + "/Halvorn/" + JSONLocalStorage::FILENAME));
    // Each product has its own folder, so this store sees neither of the two k values set above.
    LocalStorage& other = LocalStorage::GetLocalStorage("Other");
    EXPECT_EQ(other.ProductName, "Other");
    EXPECT_FALSE(other.HasKey("k"));
    // Fetched by name again instead of through `game`, because asking for another product gave up
    // the store that reference was taken from.
    EXPECT_EQ(LocalStorage::GetLocalStorage("Zelvana").GetInt("k"), 1);  // a new store, read from disk
}

TEST_F(Store, SaveWithHashStoresTheSha1OfSaltAndDeviceId) {
    Game().SaveWithHash();
    // The salt comes first and the device's id directly after it; swapping them would give a
    // different hash.
    const std::string expected = platform::SHA1Encode(std::string(zv::settings::kStoreHashSalt) + device_->uniqueId);
    EXPECT_EQ(Game().GetString(LocalStorageKeys::HASH_KEY), expected);
    // SHA-1 yields 20 bytes, written as two hex digits each.
    EXPECT_EQ(expected.size(), 40u);
    EXPECT_TRUE(Game().ValidateStorage());
    Game().SetString(LocalStorageKeys::HASH_KEY, "tampered");
    EXPECT_FALSE(Game().ValidateStorage());
}

TEST_F(Store, MigrationStoresNumbersAsNumbersAndSkipsIgnoredKeys) {
    // "5" and "2.5" are texts that read as numbers and are stored as such, "x" stays text and 7 is
    // a number already. The last key is on the ignored list and is dropped.
    Game().DeserializeData(platform::ParseJson(R"({"a":"5","b":"2.5","c":"x","d":7,"facebook_user_id":"1"})"));
    EXPECT_EQ(Game().GetInt("a"), 5);
    EXPECT_EQ(Game().GetFloat("b"), 2.5f);
    EXPECT_EQ(Game().GetString("c"), "x");
    EXPECT_EQ(Game().GetInt("d"), 7);
    EXPECT_FALSE(Game().HasKey("facebook_user_id"));
    // The getters convert between kinds and would accept "5" as well; only the missing quotes here
    // prove that numbers were stored.
    EXPECT_EQ(Game().GetSerializedDataJSON(), R"({ "a":5, "b":2.5, "c":"x", "d":7 })");
}

TEST_F(Store, EncodeAndDecodeRoundTrip) {
    const std::string text = "player: {\"n\":1} \xC3\xA9";
    EXPECT_EQ(ROTSecuredLocalStorage::Decode(ROTSecuredLocalStorage::Encode(text)), text);
    // Encoding rotates first and applies Base64 second: "!" becomes "P", and the Base64 of "P" is
    // the result.
    EXPECT_EQ(ROTSecuredLocalStorage::Encode("!"), platform::Base64Encode("P"));
    // Input that is not Base64 comes back as no value, not as an exception.
    EXPECT_EQ(ROTSecuredLocalStorage::Decode("not base64!"), std::nullopt);
}

}  // namespace
}  // namespace zvtest
