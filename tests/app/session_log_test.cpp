// Session logs: each start writes a new zelvana.log, the earlier ones move up and the oldest beyond
// five goes; every log is owner-only.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/session_log.h"
#include "engine/log.h"

namespace {

namespace fs = std::filesystem;

// Runs the log rotation and the engine's logger against real files in a temporary folder, then
// reads the files back as whole texts. A simulated session rotates first and opens the path it
// gets back, since rotation decides where the new log goes. The logger's file and echo settings
// are static and outlive a test, so they are put back after use.
std::string Read(const fs::path& p) {
    std::ifstream in(p);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

class SessionLog : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "zvlog-XXXXXX").string();
        // mkdtemp replaces the X's in place, so it needs the writable buffer, and pattern holds
        // the real folder name only afterwards.
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        dir = pattern;
    }
    void TearDown() override {
        engine::Debug::SetLogFile("");
        // With an error code, remove_all reports a failed cleanup without throwing out of the
        // teardown.
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    // one session: rotates, then writes its number into its log as the game does
    void Session(int n) {
        std::string error;
        const std::string path = zvapp::RotateSessionLogs(dir.string(), error);
        // An empty path is how rotation reports failure, with the reason in error. A failed
        // assertion here leaves only this helper; the calling test goes on.
        ASSERT_FALSE(path.empty()) << error;
        ASSERT_TRUE(engine::Debug::SetLogFile(path, &error)) << error;
        // Keeps the session lines out of the test's own output; the echo is switched on again
        // below.
        engine::Debug::SetEchoToStderr(false);
        engine::Debug::LogRoutine(engine::LogType::Warning, "session " + std::to_string(n));
        engine::Debug::SetEchoToStderr(true);
        engine::Debug::SetLogFile("");
    }
    fs::path dir;
};

TEST_F(SessionLog, KeepsTheLastFiveSessions) {
    // Seven sessions push out two: zelvana.log holds 7, zelvana.1.log holds 6 and so on to
    // zelvana.4.log with 3, while 1 and 2 are gone.
    for (int n = 1; n <= 7; ++n) Session(n);
    const fs::path logs = dir / "logs";
    EXPECT_NE(Read(logs / "zelvana.log").find("warn  session 7"), std::string::npos);
    for (int back = 1; back <= 4; ++back)
        EXPECT_NE(Read(logs / ("zelvana." + std::to_string(back) + ".log")).find("session " + std::to_string(7 - back)),
                  std::string::npos)
            << back;
    int files = 0;
    for (const auto& e : fs::directory_iterator(logs)) files += e.is_regular_file();
    EXPECT_EQ(files, zvapp::kKeptSessionLogs);
}

TEST_F(SessionLog, LogsAreOwnerOnlyWhateverTheUmaskOrTheModeAnOlderBuildLeft) {
    fs::create_directories(dir / "logs");
    std::ofstream(dir / "logs" / "zelvana.log") << "an older build's session";
    fs::permissions(dir / "logs" / "zelvana.log", fs::perms::owner_read | fs::perms::owner_write |
                                                      fs::perms::group_read | fs::perms::others_read);
    // Folder and old log both start out too open, so rotation has to tighten what exists as well
    // as what it creates.
    fs::permissions(dir / "logs", fs::perms::all);
    // With a umask of 0 the system strips no permission bits, so the modes checked below must come
    // from the code itself. The mask belongs to the whole process and is restored right after the
    // session.
    const mode_t before = ::umask(0);
    Session(1);
    ::umask(before);
    const auto mode = [](const fs::path& p) { return fs::status(p).permissions() & fs::perms::mask; };
    EXPECT_EQ(mode(dir / "logs"), fs::perms::owner_all);
    EXPECT_EQ(mode(dir / "logs" / "zelvana.log"), fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(mode(dir / "logs" / "zelvana.1.log"), fs::perms::owner_read | fs::perms::owner_write);
    // The old log is moved up with its text intact.
    EXPECT_EQ(Read(dir / "logs" / "zelvana.1.log"), "an older build's session");
}

TEST_F(SessionLog, ConsoleShowsFaultsAndAnnouncementsOnly) {
    std::string error;
    const std::string path = zvapp::RotateSessionLogs(dir.string(), error);
    ASSERT_TRUE(engine::Debug::SetLogFile(path, &error)) << error;
    engine::Debug::SetEchoFaultsOnly(true);
    ::testing::internal::CaptureStderr();
    engine::Debug::Log("plain info");
    // Routine entries stay off the console whatever their type, even Error, yet still reach the
    // file.
    engine::Debug::LogRoutine(engine::LogType::Warning, "an analytics event");
    engine::Debug::LogRoutine(engine::LogType::Error, "a reminder scheduled");
    engine::Debug::Announce("Screenshot: a.png");
    engine::Debug::LogWarning("a texture is missing");
    engine::Debug::LogError("a save failed");
    const std::string console = ::testing::internal::GetCapturedStderr();
    engine::Debug::SetEchoFaultsOnly(false);
    engine::Debug::SetLogFile("");

    // An exact match, so it also proves that the three other messages were not echoed and that an
    // announcement carries no tag.
    EXPECT_EQ(console, "Screenshot: a.png\n[warn] a texture is missing\n[error] a save failed\n");
    const std::string file = Read(path);
    for (const char* line : {"info  plain info", "warn  an analytics event", "error a reminder scheduled",
                             "info  Screenshot: a.png", "warn  a texture is missing", "error a save failed"})
        EXPECT_NE(file.find(line), std::string::npos) << line;
}

}  // namespace
