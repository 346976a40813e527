// The game executable run headless, as scripts/play.sh and developers run it: one command run
// twice at once on a loaded machine gives the same screenshot and the same store files, byte for
// byte, against the fake backend and offline; the console stays short; a SIGTERM ends a run at
// once as a quit, with its progress and reminders saved.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "support/fake_backend.h"

extern char** environ;

namespace zvtest {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr const char* kNow = "2026-12-21T08:00:00Z";
constexpr int64_t kNowSeconds = 1798185600;  // kNow

std::string Read(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// A child process of the game, its console (stdout and stderr) kept in a file; `env` adds to the
// test's environment.
class GameProcess {
  public:
    GameProcess(const std::vector<std::string>& args, const fs::path& console,
                const std::vector<std::string>& env = {}) {
        std::vector<std::string> argv{ZV_GAME_EXE};
        argv.insert(argv.end(), args.begin(), args.end());
        std::vector<char*> raw;
        for (auto& a : argv) raw.push_back(a.data());
        raw.push_back(nullptr);
        std::vector<std::string> envText(env);
        for (char** e = environ; *e; ++e) envText.push_back(*e);  // the first of a name counts
        std::vector<char*> envRaw;
        for (auto& e : envText) envRaw.push_back(e.data());
        envRaw.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, console.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawn_file_actions_adddup2(&actions, 1, 2);
        const int rc = posix_spawn(&pid_, raw[0], &actions, nullptr, raw.data(), envRaw.data());
        posix_spawn_file_actions_destroy(&actions);
        if (rc != 0) pid_ = -1;
    }
    ~GameProcess() {
        if (pid_ > 0 && !status_) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
    }
    bool started() const { return pid_ > 0; }
    void Signal(int sig) const { ::kill(pid_, sig); }
    // the exit status, or none when it did not end in time
    std::optional<int> Wait(double seconds) {
        const auto limit = Clock::now() + std::chrono::duration<double>(seconds);
        while (!status_) {
            int status = 0;
            const pid_t r = ::waitpid(pid_, &status, WNOHANG);
            if (r == pid_) {
                status_ = status;
                break;
            }
            if (Clock::now() >= limit) return std::nullopt;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return status_;
    }

  private:
    pid_t pid_ = -1;
    std::optional<int> status_;
};

// Threads that keep every core busy while alive, so worker threads answer late and unevenly.
class BusyMachine {
  public:
    explicit BusyMachine(unsigned threads) {
        for (unsigned i = 0; i < threads; ++i)
            threads_.emplace_back([this] {
                volatile uint64_t x = 0;
                while (!stop_.load(std::memory_order_relaxed)) x = x + 1;
            });
    }
    ~BusyMachine() {
        stop_ = true;
        for (auto& t : threads_) t.join();
    }

  private:
    std::atomic<bool> stop_{false};
    std::vector<std::thread> threads_;
};

// Every file under the folder by its relative path, but the session logs (they name the folder).
std::map<std::string, std::string> StoreFiles(const fs::path& root) {
    std::map<std::string, std::string> files;
    for (const auto& e : fs::recursive_directory_iterator(root)) {
        if (!e.is_regular_file()) continue;
        const std::string rel = fs::relative(e.path(), root).string();
        if (rel.rfind("logs/", 0) == 0) continue;
        files[rel] = Read(e.path());
    }
    return files;
}

int Lines(const std::string& text) {
    int n = 0;
    for (char c : text) n += c == '\n';
    return n;
}

class HeadlessRun : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "zvrun-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        dir = pattern;
    }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(dir, ec);
    }

    // The demo's command (scripts/play.sh) from a fresh cache folder, with `extra` flags.
    std::vector<std::string> Demo(const std::string& name, const std::vector<std::string>& extra) const {
        std::vector<std::string> args{"--headless",
                                      "--cache-dir",
                                      (dir / name).string(),
                                      "--seed",
                                      "7",
                                      "--touches",
                                      std::string(ZV_SOURCE_DIR) + "/scripts/touches/demo_run.txt",
                                      "--frames",
                                      "1100",
                                      "--screenshot",
                                      (dir / (name + ".png")).string(),
                                      "--resources",
                                      ZV_RESOURCES_DIR};
        args.insert(args.end(), extra.begin(), extra.end());
        return args;
    }

    // Runs the two commands at once under load and compares what they leave.
    void ExpectSameRuns(const std::vector<std::string>& a, const std::vector<std::string>& b) {
        {
            BusyMachine load(4);
            GameProcess first(a, dir / "a.console");
            GameProcess second(b, dir / "b.console");
            ASSERT_TRUE(first.started() && second.started());
            const auto ra = first.Wait(kRunLimit);
            const auto rb = second.Wait(kRunLimit);
            ASSERT_TRUE(ra && rb) << "a run did not end in " << kRunLimit << " s";
            ASSERT_TRUE(WIFEXITED(*ra) && WEXITSTATUS(*ra) == 0) << Read(dir / "a.console");
            ASSERT_TRUE(WIFEXITED(*rb) && WEXITSTATUS(*rb) == 0) << Read(dir / "b.console");
        }
        const std::string shotA = Read(dir / "a.png"), shotB = Read(dir / "b.png");
        ASSERT_FALSE(shotA.empty());
        EXPECT_TRUE(shotA == shotB) << "the screenshots differ";
        const auto filesA = StoreFiles(dir / "a"), filesB = StoreFiles(dir / "b");
        EXPECT_GT(filesA.size(), 3u);
        for (const auto& [name, bytes] : filesA) {
            const auto other = filesB.find(name);
            if (other == filesB.end()) {
                ADD_FAILURE() << name << " only in the first run";
                continue;
            }
            EXPECT_TRUE(bytes == other->second) << name << " differs:\n" << bytes << "\n---\n" << other->second;
        }
        for (const auto& [name, bytes] : filesB)
            if (!filesA.count(name)) ADD_FAILURE() << name << " only in the second run";
    }

    static constexpr double kRunLimit = 600;
    fs::path dir;
};

TEST_F(HeadlessRun, RepeatsAgainstTheBackendOnALoadedMachine) {
    // one backend each, answering alike: both runs register the same seeded device
    FakeBackend backendA(FakeServer::Scheme::Http), backendB(FakeServer::Scheme::Http);
    for (FakeBackend* b : {&backendA, &backendB}) {
        ASSERT_TRUE(b->Start());
        b->SetTokenExpiry(kNowSeconds + 3600);
        b->SetNextNickname("Rider");
    }
    ExpectSameRuns(Demo("a", {"--now", kNow, "--backend", backendA.BaseUrl()}),
                   Demo("b", {"--now", kNow, "--backend", backendB.BaseUrl()}));
    // the game did talk to it, and said the same to both
    EXPECT_EQ(backendA.Requests("POST", "/account/register").size(), 1u);
    const auto sentA = backendA.Requests(), sentB = backendB.Requests();
    ASSERT_EQ(sentA.size(), sentB.size());
    for (size_t i = 0; i < sentA.size(); ++i) {
        EXPECT_EQ(sentA[i].method + " " + sentA[i].target, sentB[i].method + " " + sentB[i].target) << i;
        EXPECT_EQ(sentA[i].body, sentB[i].body) << sentA[i].target;
    }
}

TEST_F(HeadlessRun, RepeatsOfflineAndSaysLittle) {
    ExpectSameRuns(Demo("a", {"--now", kNow}), Demo("b", {"--now", kNow}));
    // the start, the screenshot and nothing else: every routine line is in the log file
    for (const char* run : {"a", "b"}) {
        const std::string console = Read(dir / (std::string(run) + ".console"));
        EXPECT_LE(Lines(console), 5) << console;
        EXPECT_NE(console.find("Screenshot: "), std::string::npos) << console;
        EXPECT_NE(console.find("logs/zelvana.log"), std::string::npos) << console;
        const std::string log = Read(dir / run / "logs" / "zelvana.log");
        EXPECT_NE(log.find("[GAMEANALYTICS] Log event: session_start"), std::string::npos);
        EXPECT_EQ(console.find("[GAMEANALYTICS]"), std::string::npos);
    }
}

// Under an open umask, in a cache folder left open and with links planted where its files go, the
// game's every file is its own and owner-only, and what the links pointed to is untouched.
TEST_F(HeadlessRun, OwnsEveryFileItWritesWhateverTheUmask) {
    const fs::path cache = dir / "open";
    fs::create_directories(cache / "services");
    fs::create_directories(cache / "logs");
    fs::permissions(cache, fs::perms::all);
    fs::permissions(cache / "services", fs::perms::all);
    const fs::path outside = dir / "outside";
    std::ofstream(outside) << "theirs";
    fs::create_symlink(outside, cache / "services" / "analytics.jsonl");
    fs::create_symlink(outside, cache / "logs" / "zelvana.log");
    const mode_t before = ::umask(0);
    std::vector<std::string> args = Demo("open", {"--now", kNow});
    args[8] = "400";  // --frames: the boot, the menu and the first analytics events are enough
    GameProcess game(args, dir / "open.console");
    ::umask(before);
    ASSERT_TRUE(game.started());
    const auto status = game.Wait(kRunLimit);
    ASSERT_TRUE(status && WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << Read(dir / "open.console");

    EXPECT_EQ(Read(outside), "theirs");
    EXPECT_NE(Read(cache / "services" / "analytics.jsonl").find("session_start"), std::string::npos);
    int files = 0;
    const auto mode = [](const fs::path& p) { return fs::symlink_status(p).permissions() & fs::perms::mask; };
    EXPECT_EQ(mode(cache), fs::perms::owner_all);
    for (const auto& e : fs::recursive_directory_iterator(cache)) {
        const fs::path& p = e.path();
        ASSERT_FALSE(fs::is_symlink(fs::symlink_status(p))) << p;
        if (fs::is_directory(fs::symlink_status(p))) {
            EXPECT_EQ(mode(p), fs::perms::owner_all) << p;
        } else {
            EXPECT_EQ(mode(p), fs::perms::owner_read | fs::perms::owner_write) << p;
            ++files;
        }
    }
    EXPECT_GT(files, 10);
}

TEST_F(HeadlessRun, EndsOnSigtermAsAQuit) {
    std::vector<std::string> args = Demo("k", {"--now", kNow});
    args[8] = "1000000";  // --frames: far more than the test waits for
    GameProcess game(args, dir / "k.console");
    ASSERT_TRUE(game.started());
    // on the menu after the splash (its welcome logged), the first launch's profile is stored
    const fs::path profile = dir / "k" / "Zelvana";
    const auto limit = Clock::now() + std::chrono::seconds(120);
    while (Read(dir / "k" / "logs" / "zelvana.log").find("ftue_02_text_welcome") == std::string::npos &&
           Clock::now() < limit)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    ASSERT_LT(Clock::now(), limit) << Read(dir / "k.console");

    game.Signal(SIGTERM);
    const auto sent = Clock::now();
    const auto status = game.Wait(30);
    ASSERT_TRUE(status);
    const double took = std::chrono::duration<double>(Clock::now() - sent).count();
    EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << Read(dir / "k.console");
    EXPECT_LT(took, ZV_SIGTERM_LIMIT) << "seconds from SIGTERM to exit";
    // quit's work done: the reminders scheduled, the screenshot written, the stores in place
    const std::string log = Read(dir / "k" / "logs" / "zelvana.log");
    EXPECT_NE(log.find("ending on a signal"), std::string::npos);
    EXPECT_NE(log.find("scheduled android notif"), std::string::npos);
    EXPECT_FALSE(Read(dir / "k.png").empty());
    EXPECT_TRUE(fs::exists(profile));
}

// Headless is silent by default, but a driver named in SDL_AUDIODRIVER is kept: SDL's disk driver
// then records what the run plays.
TEST_F(HeadlessRun, KeepsTheAudioDriverItIsGiven) {
    const fs::path recording = dir / "audio.raw";
    GameProcess game({"--headless", "--cache-dir", (dir / "s").string(), "--frames", "30", "--resources",
                      ZV_RESOURCES_DIR},
                     dir / "s.console", {"SDL_AUDIODRIVER=disk", "SDL_DISKAUDIOFILE=" + recording.string()});
    ASSERT_TRUE(game.started());
    const auto status = game.Wait(kRunLimit);
    ASSERT_TRUE(status && WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << Read(dir / "s.console");
    EXPECT_TRUE(fs::exists(recording)) << Read(dir / "s" / "logs" / "zelvana.log");
}

// Headless, a run's calendar moves with its frames, ahead of the wall clock: a launch right after
// one without --now starts where the saves say the last got to, so its timers read as sound.
TEST_F(HeadlessRun, ALaunchAfterAnotherStartsWhereTheSavesLeftOff) {
    for (const char* console : {"first.console", "second.console"}) {
        GameProcess game(Demo("c", {}), dir / console);
        ASSERT_TRUE(game.started());
        const auto status = game.Wait(kRunLimit);
        ASSERT_TRUE(status && WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << Read(dir / console);
    }
    const std::string log = Read(dir / "c" / "logs" / "zelvana.log");
    EXPECT_EQ(log.find("more than one period"), std::string::npos) << log.substr(0, 2000);
}

}  // namespace
}  // namespace zvtest
