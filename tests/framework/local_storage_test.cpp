// Local store: the file per product (ROT47 of the whole JSON, owner-only), restarts, conversions,
// failures (a broken file kept aside, a failed write kept in memory), the facade and the hash.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "framework/json_local_storage.h"
#include "framework/local_storage.h"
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

    LocalStorage& Game() { return LocalStorage::GetLocalStorage("Zelvana"); }
    void Restart() { LocalStorage::ResetForTests(); }
    std::string Folder() const { return cacheDir() + "/Zelvana"; }
    std::string FilePath() const { return Folder() + "/" + JSONLocalStorage::FILENAME; }
    std::string ReadFile(const std::string& path) const {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    void WriteFile(const std::string& text) const {
        fs::create_directories(Folder());
        std::ofstream(FilePath(), std::ios::binary) << text;
    }
    static unsigned Mode(const std::string& path) {
        struct stat st {};
        ::stat(path.c_str(), &st);
        return st.st_mode & 0777;
    }
    std::vector<std::string> AsideFiles() const {
        std::vector<std::string> out;
        for (const auto& e : fs::directory_iterator(Folder()))
            if (e.path().filename().string().find(".unreadable-") != std::string::npos) out.push_back(e.path());
        return out;
    }
};

TEST_F(Store, FirstStartMakesAnOwnerOnlyFolderAndAnEmptyStore) {
    LocalStorage& store = Game();
    EXPECT_TRUE(fs::is_directory(Folder()));
    EXPECT_EQ(Mode(Folder()), 0700u);
    EXPECT_FALSE(fs::exists(FilePath()));  // nothing written yet
    EXPECT_EQ(store.GetString("any"), std::nullopt);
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
    EXPECT_EQ(bytes, Kestrel::Util::ROT47Str(platform::SerializeJSON(platform::ParseJson(json))));
    EXPECT_NE(bytes.find(" H\xC3\xB6"), std::string::npos);  // "w" rotated; the blank and "ö" unchanged
    EXPECT_EQ(Mode(FilePath()), 0600u);

    Restart();
    EXPECT_EQ(Game().GetInt("n"), 5);
    EXPECT_EQ(Game().GetString("n"), "5");
    EXPECT_EQ(Game().GetLong("big"), 9000000000LL);
    EXPECT_EQ(Game().GetFloat("f"), 0.33f);
    EXPECT_EQ(Game().GetString("t"), "h\xC3\xA9llo w\xC3\xB6rld");
    EXPECT_TRUE(Game().GetBool("on"));
    EXPECT_EQ(std::distance(fs::directory_iterator(Folder()), fs::directory_iterator()), 1);  // no temp files left
}

TEST_F(Store, ReadsConvertBetweenKinds) {
    struct Case {
        const char* what;
        std::function<void(LocalStorage&)> write;
        std::function<void(LocalStorage&)> check;
    };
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
             EXPECT_EQ(s.GetString("k"), "a,b");
             EXPECT_EQ(s.GetStringArray("k"), (std::vector<std::string>{"a", "b"}));
         }},
        {"empty parts kept", [](auto& s) { s.SetStringArray("k", {"a", "", "b"}); },
         [](auto& s) { EXPECT_EQ(s.GetStringArray("k"), (std::vector<std::string>{"a", "", "b"})); }},
        {"empty array reads none", [](auto& s) { s.SetStringArray("k", {}); },
         [](auto& s) {
             EXPECT_EQ(s.GetString("k"), "");
             EXPECT_EQ(s.GetStringArray("k"), std::nullopt);
         }},
        {"increment of absent", [](auto& s) { s.Increment("k"); }, [](auto& s) { EXPECT_EQ(s.GetInt("k"), 1); }},
        {"decrement of absent", [](auto& s) { s.Decrement("k"); }, [](auto& s) { EXPECT_EQ(s.GetInt("k"), -1); }},
        {"float default", [](auto&) {}, [](auto& s) { EXPECT_EQ(s.GetFloatOrDefault("k", 0.7f), 0.7f); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Game().DeleteAll();
        c.write(Game());
        c.check(Game());
        Restart();  // and the same after a restart
        c.check(Game());
    }
}

TEST_F(Store, DeletingAnAbsentKeyWritesNothing) {
    Game().SetInt("a", 1);
    platform::Files::FailNextWritesForTests(1);
    Game().DeleteKey("absent");
    EXPECT_EQ(log_->ErrorCount(), 0);  // the failing write was not spent
    Game().DeleteKey("a");
    EXPECT_TRUE(log_->ContainsError("[JSONLocalStorage] Error in WriteDataToFile - "));
}

TEST_F(Store, AFailedWriteKeepsTheOldFileAndTheChangeInMemory) {
    Game().SetInt("a", 1);
    const std::string before = ReadFile(FilePath());
    platform::Files::FailNextWritesForTests(1);
    Game().SetInt("b", 2);
    EXPECT_TRUE(log_->ContainsError("[JSONLocalStorage] Error in WriteDataToFile - "));
    EXPECT_EQ(ReadFile(FilePath()), before);
    EXPECT_EQ(Game().GetInt("b"), 2);
    Game().Save();  // the next save carries it
    Restart();
    EXPECT_EQ(Game().GetInt("b"), 2);
}

TEST_F(Store, ABrokenFileIsLoggedAndKeptAsideBeforeTheStoreStartsEmpty) {
    const std::vector<std::pair<const char*, std::string>> cases = {
        {"bad bytes", "\x01\x02{not json"},
        {"truncated", Kestrel::Util::ROT47Str(R"({"kestrel-player-data":"{\"l\":3)")},
        {"not an object", Kestrel::Util::ROT47Str("[1,2,3]")},
    };
    for (const auto& [what, text] : cases) {
        SCOPED_TRACE(what);
        Restart();
        fs::remove_all(Folder());
        log_->Clear();
        WriteFile(text);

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
    Game().SetInt("k", 3);
    Restart();
    EXPECT_EQ(Game().GetInt("k"), 3);
}

TEST_F(Store, AnUnreadableFileThatCannotBeMovedAsideIsKeptAndThisRunWritesNothing) {
    const std::string text = "\x01\x02{not json";
    WriteFile(text);
    platform::Files::FailNextRenamesForTests(1);
    EXPECT_FALSE(Game().HasKey("k"));
    EXPECT_TRUE(log_->ContainsError("Could not keep the unreadable store file aside"));
    EXPECT_TRUE(AsideFiles().empty());
    Game().SetInt("k", 1);
    Game().SetString("t", "x");
    EXPECT_EQ(ReadFile(FilePath()), text);  // not overwritten
    EXPECT_TRUE(log_->ContainsError("[JSONLocalStorage] Not saved"));
    EXPECT_EQ(Game().GetInt("k"), 1);  // the run goes on in memory

    Restart();  // the next run can move it aside and write again
    EXPECT_FALSE(Game().HasKey("k"));
    ASSERT_EQ(AsideFiles().size(), 1u);
    EXPECT_EQ(ReadFile(AsideFiles()[0]), text);
    Game().SetInt("k", 2);
    Restart();
    EXPECT_EQ(Game().GetInt("k"), 2);
}

TEST_F(Store, TemporariesOfInterruptedSavesAreRemovedWhenTheStoreOpens) {
    Game().SetInt("k", 4);
    for (const char* suffix : {"abc123", "Q1w2E3"})
        std::ofstream(Folder() + "/." + JSONLocalStorage::FILENAME + ".tmp-" + suffix) << "half a file";
    std::ofstream(Folder() + "/notes.txt") << "kept";
    Restart();
    EXPECT_EQ(Game().GetInt("k"), 4);
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(Folder())) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{JSONLocalStorage::FILENAME, "notes.txt"}));
}

TEST_F(Store, AnEmptyFileIsAnEmptyStoreWithoutAMessage) {
    WriteFile("");
    EXPECT_FALSE(Game().HasKey("k"));
    EXPECT_EQ(log_->ErrorCount(), 0);
    EXPECT_TRUE(AsideFiles().empty());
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
    LocalStorage& other = LocalStorage::GetLocalStorage("Other");
    EXPECT_EQ(other.ProductName, "Other");
    EXPECT_FALSE(other.HasKey("k"));
    EXPECT_EQ(LocalStorage::GetLocalStorage("Zelvana").GetInt("k"), 1);  // a new store, read from disk
}

TEST_F(Store, SaveWithHashStoresTheSha1OfSaltAndDeviceId) {
    Game().SaveWithHash();
    const std::string expected = platform::SHA1Encode(std::string(zv::settings::kStoreHashSalt) + device_->uniqueId);
    EXPECT_EQ(Game().GetString(LocalStorageKeys::HASH_KEY), expected);
    EXPECT_EQ(expected.size(), 40u);
    EXPECT_TRUE(Game().ValidateStorage());
    Game().SetString(LocalStorageKeys::HASH_KEY, "tampered");
    EXPECT_FALSE(Game().ValidateStorage());
}

TEST_F(Store, MigrationStoresNumbersAsNumbersAndSkipsIgnoredKeys) {
    Game().DeserializeData(platform::ParseJson(R"({"a":"5","b":"2.5","c":"x","d":7,"facebook_user_id":"1"})"));
    EXPECT_EQ(Game().GetInt("a"), 5);
    EXPECT_EQ(Game().GetFloat("b"), 2.5f);
    EXPECT_EQ(Game().GetString("c"), "x");
    EXPECT_EQ(Game().GetInt("d"), 7);
    EXPECT_FALSE(Game().HasKey("facebook_user_id"));
    EXPECT_EQ(Game().GetSerializedDataJSON(), R"({ "a":5, "b":2.5, "c":"x", "d":7 })");
}

TEST_F(Store, EncodeAndDecodeRoundTrip) {
    const std::string text = "player: {\"n\":1} \xC3\xA9";
    EXPECT_EQ(ROTSecuredLocalStorage::Decode(ROTSecuredLocalStorage::Encode(text)), text);
    EXPECT_EQ(ROTSecuredLocalStorage::Encode("!"), platform::Base64Encode("P"));
    EXPECT_EQ(ROTSecuredLocalStorage::Decode("not base64!"), std::nullopt);
}

}  // namespace
}  // namespace zvtest
