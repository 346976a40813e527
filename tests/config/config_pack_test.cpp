// The configuration texts' pack: the build's tool packs the scrambled texts into one file beside
// their folder, the reader answers from it, and a text it lacks, or a pack it cannot trust, is the
// loose file.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "config/data_manager.h"
#include "engine/resource_pack.h"
#include "engine/resources.h"
#include "framework/game_manager.h"
#include "engine/text.h"
#include "support/config_fixture.h"
#include "support/shell.h"

namespace zvtest {
namespace {

namespace fs = std::filesystem;

// Each test writes scrambled loose texts under the resource root, puts a Configs.pack beside their
// folder, and reads through DataManager and ConfigText to see which of the two answered. Loose
// files are deleted or changed after packing so that the two sources can be told apart. Tests that
// write a pack call SetRoot again to have it looked at afresh, except where the index already read
// must stay in use.
class ConfigPackTest : public ConfigFixture {
  protected:
    fs::path PackFile() const { return fs::path(resourceRoot()) / "Configs.pack"; }

    // Packs the named loose texts with the build's tool, as the build does.
    void PackWithTheTool(const std::vector<std::string>& names) const {
        std::string command = Quoted(ZV_CONFIG_SCRAMBLER) + " --pack " + Quoted(PackFile()) + " " +
                              Quoted(fs::path(resourceRoot()) / "Configs");
        // Names are given relative to the Configs folder with their extension, so
        // "Drones/Left/DRONE_A" is passed as "Drones/Left/DRONE_A.bytes".
        for (const auto& name : names) command += " " + Quoted(name + ".bytes");
        const ShellOutcome run = Shell(command);
        // A failed ASSERT leaves only this helper, not the test that called it; the tool's output
        // is printed to explain the reads that then fail as well.
        ASSERT_EQ(run.status, 0) << run.out;
        engine::Resources::SetRoot(resourceRoot());  // looked at again
    }

    void WriteBytes(const fs::path& file, const std::string& bytes) const {
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }

    static std::string Read(const std::string& name) {
        // The marker keeps a text that was not found apart from one that is found but empty.
        return DataManager::ReadTextFromResource(name).value_or("<none>");
    }

    int PackLines() const {
        int n = 0;
        // Adds 1 for each logged line that mentions a pack, whatever its severity, so a repeated
        // message shows up as a count above 1.
        for (const auto& line : log_->lines()) n += line.text.find("Resource pack") != std::string::npos;
        return n;
    }
};

TEST_F(ConfigPackTest, ThePackReadsTheTextsOfItsLooseFilesAndALooseTextItLacks) {
    // The texts cover a name without a folder, one and two folders deep, a character outside
    // ASCII, a surrogate pair, and a text of 507 characters.
    const std::vector<std::pair<std::string, std::string>> texts = {
        {"STORE_DATA", "{\"IAPProducts\":[]}"},
        {"Vehicles/TEMPLATE_ENEMY_BUS_A", "{\"name\":\"Bus \u00e9 \U0001F600\"}"},
        {"Drones/Left/DRONE_A", std::string(500, ' ') + "{\"a\":1}"},
    };
    std::vector<std::string> names;
    for (const auto& [name, text] : texts) {
        WriteConfigText(name, text);
        names.push_back(name);
    }
    PackWithTheTool(names);
    for (const auto& name : names) RemoveConfigText(name);  // the pack alone answers for these
    WriteConfigText("LOOSE_ONLY", "{\"loose\":true}");

    std::vector<std::string> told;
    // The observer is called for each read, found or not, and not for Exists. Each pass reads
    // three packed texts, LOOSE_ONLY and MISSING, so two passes give 2 * (3 + 2) = 10 names.
    ConfigText::readObserver = [&told](const std::string& name) { told.push_back(name); };
    for (int known = 0; known < 2; ++known) {
        // The first pass runs without a KnownTexts scope and the second inside one; the optional
        // ends the scope with its pass. Both must give the same answers.
        std::optional<ConfigText::KnownTexts> scope;
        if (known) scope.emplace();
        for (const auto& [name, text] : texts) {
            EXPECT_EQ(Read(name), text) << name << (known ? " while known" : "");
            EXPECT_TRUE(ConfigText::Exists(name)) << name;
        }
        EXPECT_EQ(Read("LOOSE_ONLY"), "{\"loose\":true}");
        EXPECT_TRUE(ConfigText::Exists("LOOSE_ONLY"));
        EXPECT_EQ(Read("MISSING"), "<none>");
        EXPECT_FALSE(ConfigText::Exists("MISSING"));
        EXPECT_FALSE(ConfigText::Exists("Vehicles"));  // a folder of the pack is no text
    }
    // The lambda holds a reference to the local list, so it must be taken out before the test
    // returns.
    ConfigText::readObserver = nullptr;
    EXPECT_EQ(told.size(), 2 * (texts.size() + 2));
    EXPECT_EQ(log_->ErrorCount(), 0);
}

TEST_F(ConfigPackTest, ThePackReadsAsTheLooseFilesBesideItForEveryShippedText) {
    UseShippedResources();
    const fs::path configs = fs::path(ShippedResourcesDir()) / "Configs";
    // Without the pack the loose files would answer, and the comparison below would only set them
    // against themselves.
    ASSERT_TRUE(fs::is_regular_file(fs::path(ShippedResourcesDir()) / "Configs.pack"));
    const std::u16string key = engine::Utf8ToUtf16(GameManager::ZV_CONFIG_TEST());
    int texts = 0;
    const ConfigText::KnownTexts known;
    for (const auto& e : fs::recursive_directory_iterator(configs)) {
        if (!e.is_regular_file() || e.path().extension() != ".bytes") continue;
        // The path relative to Configs, with forward slashes on every platform and without the six
        // characters of ".bytes", is the name a text is read by.
        std::string name = fs::relative(e.path(), configs).generic_string();
        name.erase(name.size() - 6);
        EXPECT_EQ(Read(name), ConfigText::DescrambleUtf16Le(ReadFile(e.path()), key)) << name;
        ++texts;
    }
    // Guards against a walk that finds few or no files and so passes without comparing much.
    EXPECT_GT(texts, 100);
    EXPECT_EQ(log_->ErrorCount(), 0);
}

TEST_F(ConfigPackTest, APackThatCannotBeTrustedIsSaidOnceAndTheLooseFilesAreRead) {
    WriteConfigText("A", "{\"from\":\"loose\"}");
    std::string good, why;
    // Only the pack holds "ab/B", so finding it later would mean that a rejected pack was still
    // used.
    ASSERT_TRUE(engine::ResourcePack::Encode({{"A.bytes", "xx"}, {"ab/B.bytes", "yy"}}, good, &why)) << why;
    // Each index entry is 10 fixed bytes followed by its name, here 7 characters for "A.bytes" and
    // 10 for "ab/B.bytes". The cases count from 16, where the first entry starts: its name is at
    // 16 + 10, and the second name at 16 + 10 + 7 + 10 = 43.
    const size_t indexEnd = engine::ResourcePack::kHeaderSize + 2 * 10 + 7 + 10;
    // Overwrites bytes in place and keeps the pack's length, so only the patched field is wrong.
    // Numbers are little-endian and contain zero bytes, which is why they are passed with an
    // explicit length of 4.
    const auto patched = [&good](size_t at, std::string_view with) {
        std::string s = good;
        s.replace(at, with.size(), with);
        return s;
    };
    struct Case {
        const char* what;
        std::string pack;
        const char* why;
    };
    const Case cases[] = {
        {"truncated header", good.substr(0, 10), "shorter than its header"},
        {"bad magic", patched(0, "ZVPX"), "does not start with"},
        {"other version", patched(4, std::string("\x02\0\0\0", 4)), "its version is 2"},
        {"index past the end", good.substr(0, indexEnd - 3), "index reaches past its end"},
        {"offset past the end", patched(16, std::string("\xF0\xFF\0\0", 4)), "lies outside its data"},
        {"data cut short", good.substr(0, good.size() - 1), "lies outside its data"},
        {"climbing name", patched(16 + 10 + 7 + 10, ".."), "not a safe resource name"},
        {"absolute name", patched(16 + 10, "/"), "not a safe resource name"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        log_->Clear();
        WriteBytes(PackFile(), c.pack);
        // Setting the root again makes the reader look at the newly written pack instead of what
        // it learned from the previous case.
        engine::Resources::SetRoot(resourceRoot());
        EXPECT_EQ(Read("A"), "{\"from\":\"loose\"}");
        EXPECT_TRUE(ConfigText::Exists("A"));
        // One bad entry rejects the whole pack: the offset and absolute name cases damage only the
        // entry of "A.bytes", yet "ab/B" is not found either.
        EXPECT_FALSE(ConfigText::Exists("ab/B"));
        {
            const ConfigText::KnownTexts known;  // looked at again: the same file is not said again
            EXPECT_EQ(Read("A"), "{\"from\":\"loose\"}");
            EXPECT_FALSE(ConfigText::Exists("ab/B"));
        }
        EXPECT_EQ(PackLines(), 1);
        EXPECT_TRUE(log_->ContainsError("Resource pack " + PackFile().string() + " is ignored")) << c.why;
        EXPECT_TRUE(log_->ContainsError(c.why));
        EXPECT_EQ(log_->ErrorCount(), 1);
    }
    // the same pack made sound again is read
    log_->Clear();
    std::string sound;
    // The entry holds the loose file's bytes as they are, still scrambled, because the reader
    // descrambles what it takes from a pack.
    ASSERT_TRUE(engine::ResourcePack::Encode({{"A.bytes", ReadFile(fs::path(resourceRoot()) / "Configs/A.bytes")}},
                                             sound, &why));
    WriteBytes(PackFile(), sound);
    // With the loose file gone, the read below can only succeed from the pack.
    RemoveConfigText("A");
    engine::Resources::SetRoot(resourceRoot());
    EXPECT_EQ(Read("A"), "{\"from\":\"loose\"}");
    EXPECT_EQ(log_->ErrorCount(), 0);
}

TEST_F(ConfigPackTest, APackCutShortAfterItsIndexWasReadGivesTheLooseFile) {
    WriteConfigText("A", "{\"a\":1}");
    WriteConfigText("B", "{\"b\":2}");
    PackWithTheTool({"A", "B"});
    EXPECT_EQ(Read("A"), "{\"a\":1}");  // the index is read and the pack kept open
    std::string pack = ReadFile(PackFile());
    WriteConfigText("B", "{\"b\":\"loose\"}");
    // SetRoot is deliberately not called, so the index read earlier still gives B its full length.
    // B is 7 units, or 14 bytes, and only 10 of them remain; A lies before the cut and still reads
    // without an error.
    WriteBytes(PackFile(), pack.substr(0, pack.size() - 4));  // the same file, B's end gone
    EXPECT_EQ(Read("A"), "{\"a\":1}");
    EXPECT_EQ(Read("B"), "{\"b\":\"loose\"}");
    EXPECT_TRUE(log_->ContainsError("Configuration text \"B\" cannot be read from " + PackFile().string() +
                                    ": it is shorter than it says; its loose file is read instead"));
    EXPECT_EQ(log_->ErrorCount(), 1);
}

TEST(ResourcePackTest, EncodeRefusesNamesAPackMayNotHold) {
    // In turn: empty, absolute, climbing at the start, climbing inside, a backslash, an empty
    // folder name, and a folder without a file.
    for (const char* name : {"", "/abs.bytes", "../up.bytes", "a/../b.bytes", "a\\b.bytes", "a//b.bytes", "dir/"}) {
        std::string out, why;
        EXPECT_FALSE(engine::ResourcePack::Encode({{name, "x"}}, out, &why)) << name;
        EXPECT_NE(why.find("not a safe resource name"), std::string::npos) << name;
    }
    std::string out, why;
    // Both names are sound by themselves; only the repetition is refused.
    EXPECT_FALSE(engine::ResourcePack::Encode({{"a.bytes", "x"}, {"a.bytes", "y"}}, out, &why));
    EXPECT_NE(why.find("named twice"), std::string::npos);
}

}  // namespace
}  // namespace zvtest
