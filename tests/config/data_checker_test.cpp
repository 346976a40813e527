// The data checker over data/ (clean) and over one broken copy per rule (tests/config/data_breaks:
// each fixture names its edits to a copy of data/ and the line the checker must print), and the
// data build's removal of outputs whose text is gone.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "support/shell.h"

namespace zvtest {
namespace {

namespace fs = std::filesystem;
using Json = nlohmann::ordered_json;

using Outcome = ShellOutcome;

// Runs the data checker as a separate program, the way a build would, and judges it by its exit
// status and printed lines. Every test has a temporary folder of its own, where BrokenCopy builds
// an edited copy of the configuration for Check to run on, so the real data is never changed. The
// last test uses the same folder to run the build's pruning script on a small made-up source and
// output tree.
class DataCheckerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "zv-data-check-test-XXXXXX").string();
        // mkdtemp replaces the six X's in the string it is given, so the pattern must be writable
        // and holds the real folder name only after the call.
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        work_ = pattern;
    }
    void TearDown() override {
        // With an error code, remove_all does not throw, so a folder that cannot be deleted does
        // not fail the test.
        std::error_code ec;
        fs::remove_all(work_, ec);
    }
    Outcome Check(const fs::path& dir) { return Shell(Quoted(ZV_CHECK_DATA) + " " + Quoted(dir)); }

    // A copy of data/ with a fixture's edits applied.
    fs::path BrokenCopy(const Json& fixture) {
        const fs::path copy = work_ / "data";
        // All fixtures share this one path, so the previous copy must go first or its edits would
        // add to the next fixture's.
        fs::remove_all(copy);
        fs::create_directories(copy);
        fs::copy(fs::path(ZV_DATA_DIR) / "configs", copy / "configs", fs::copy_options::recursive);
        // Edits apply in order, and each one reads its file again, so a later edit of the same
        // text builds on the earlier ones. Removing a file or writing it raw ends that edit; the
        // other kinds can be combined in one edit.
        for (const Json& edit : fixture["edits"]) {
            const fs::path file = copy / "configs" / (edit["text"].get<std::string>() + ".json");
            if (edit.value("remove", false)) {
                fs::remove(file);
                continue;
            }
            if (edit.contains("raw")) {
                // Written without parsing, so a fixture can supply text that is not JSON at all.
                std::ofstream(file, std::ios::binary) << edit["raw"].get<std::string>();
                continue;
            }
            Json doc = Json::parse(ReadFile(file));
            // Assigning through a pointer also creates a member that was not there, so a fixture
            // can add fields as well as change them.
            if (edit.contains("pointer"))
                doc[Json::json_pointer(edit["pointer"].get<std::string>())] = edit["value"];
            if (edit.contains("remove_key")) {
                const Json::json_pointer key(edit["remove_key"].get<std::string>());
                // For "/cost/gold" the parent is "/cost" and the erased key "gold". Erasing by key
                // works on objects only; list elements are removed through remove_element.
                doc[key.parent_pointer()].erase(key.back());
            }
            if (edit.contains("remove_element")) {
                Json& list = doc[Json::json_pointer(edit["remove_element"].get<std::string>())];
                for (auto it = list.begin(); it != list.end(); ++it) {
                    bool match = true;
                    // Every pair in "where" must be equal. A key the element lacks counts as null,
                    // so a null in "where" matches an element without that key.
                    for (const auto& [k, v] : edit["where"].items())
                        match = match && it->value(k, Json()) == v;
                    if (match) {
                        list.erase(it);
                        // Only the first match is removed, and the loop must stop here because
                        // erasing invalidates the iterator.
                        break;
                    }
                }
            }
            // The temporary stream closes at the end of the statement, so the file is complete
            // before the next edit or the checker reads it.
            std::ofstream(file, std::ios::binary) << doc.dump(2);
        }
        return copy;
    }

    fs::path work_;
};

TEST_F(DataCheckerTest, TheShippedDataIsClean) {
    const Outcome r = Check(ZV_DATA_DIR);
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_EQ(r.out, "");
}

// Each fixture breaks one rule kind of one record kind (a few break two rules at once): the
// checker exits 1 and prints every broken rule, one line each, among them the expected line
// word for word, and no more lines than the fixture's own count.
TEST_F(DataCheckerTest, EachBrokenCopyIsRejectedWithALineNamingTheBreak) {
    std::vector<fs::path> fixtures;
    for (const auto& e : fs::directory_iterator(ZV_DATA_BREAKS_DIR))
        if (e.path().extension() == ".json") fixtures.push_back(e.path());
    // Directory order is unspecified; sorting makes the fixtures run in the same order everywhere.
    std::sort(fixtures.begin(), fixtures.end());
    // A wrong or emptied fixture folder must fail here instead of passing with nothing checked.
    ASSERT_GE(fixtures.size(), 30u);
    for (const fs::path& path : fixtures) {
        const Json fixture = Json::parse(ReadFile(path));
        SCOPED_TRACE(path.filename().string() + ": " + fixture["rule"].get<std::string>());
        const Outcome r = Check(BrokenCopy(fixture));
        EXPECT_EQ(r.status, 1) << r.out;
        std::vector<std::string> lines;
        // Takes the text before each newline: "a\nb\n" gives "a" and "b". Output after the last
        // newline would not be counted.
        for (size_t at = 0, end; (end = r.out.find('\n', at)) != std::string::npos; at = end + 1)
            lines.push_back(r.out.substr(at, end - at));
        // "expect" may be one line or a list of lines; both become a list here.
        const Json expected =
            fixture["expect"].is_array() ? fixture["expect"] : Json::array({fixture["expect"]});
        for (const Json& line : expected)
            EXPECT_NE(std::find(lines.begin(), lines.end(), line.get<std::string>()), lines.end()) << r.out;
        // The limit is the fixture's "lines" or, without it, the number of expected lines, so one
        // break cannot set off a run of unrelated reports unnoticed.
        EXPECT_LE(lines.size(), fixture.value("lines", expected.size())) << r.out;
    }
}

TEST_F(DataCheckerTest, AFolderWithoutConfigurationIsRejected) {
    // The folder is never created, so this covers a path that does not exist at all.
    const Outcome r = Check(work_ / "nothing");
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.out.find("no configs folder"), std::string::npos) << r.out;
}

TEST_F(DataCheckerTest, TheDataBuildRemovesOutputsWhoseTextIsGone) {
    const fs::path source = work_ / "src", out = work_ / "out";
    fs::create_directories(source / "configs" / "Vehicles");
    fs::create_directories(source / "resources");
    std::ofstream(source / "configs" / "KEPT.json") << "{}";
    std::ofstream(source / "configs" / "Vehicles" / "V_KEPT.json") << "{}";
    std::ofstream(source / "resources" / "plain.json") << "{}";
    fs::create_directories(out / "Configs" / "Vehicles");
    fs::create_directories(out / "Configs" / "Gone");
    for (const char* rel : {"Configs/KEPT.bytes", "Configs/REMOVED.bytes", "Configs/Vehicles/V_KEPT.bytes",
                            "Configs/Vehicles/V_REMOVED.bytes", "Configs/Gone/X.bytes", "plain.json",
                            "old.json", "textures/other.png"}) {
        fs::create_directories((out / rel).parent_path());
        std::ofstream(out / rel) << "x";
    }
    // This list names the plain files an earlier build copied. old.json is listed but has no
    // source any more, so it must go; textures/other.png is not listed, so it must stay.
    std::ofstream(out / ".plain-resources") << "plain.json\nold.json\n";
    // CMake needs the -D definitions before -P for the script to see them.
    const std::string prune = Quoted(ZV_CMAKE_COMMAND) + " -DZV_DATA_SOURCE=" + Quoted(source) +
                              " -DZV_RESOURCE_OUT=" + Quoted(out) + " -P " + Quoted(ZV_PRUNE_SCRIPT);
    const Outcome r = Shell(prune);
    ASSERT_EQ(r.status, 0) << r.out;
    EXPECT_TRUE(fs::exists(out / "Configs/KEPT.bytes"));
    EXPECT_TRUE(fs::exists(out / "Configs/Vehicles/V_KEPT.bytes"));
    EXPECT_FALSE(fs::exists(out / "Configs/REMOVED.bytes"));
    EXPECT_FALSE(fs::exists(out / "Configs/Vehicles/V_REMOVED.bytes"));
    // The whole folder goes, not just the file in it, since the source has no such folder.
    EXPECT_FALSE(fs::exists(out / "Configs/Gone"));
    EXPECT_TRUE(fs::exists(out / "plain.json"));
    EXPECT_FALSE(fs::exists(out / "old.json"));
    EXPECT_TRUE(fs::exists(out / "textures/other.png")) << "outputs of other builds stay";
    // The list is rewritten to what is still copied, so the next run does not look for old.json
    // again; it ends without a newline.
    EXPECT_EQ(ReadFile(out / ".plain-resources"), "plain.json");
}

}  // namespace
}  // namespace zvtest
