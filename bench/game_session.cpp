/*
 * Runs the real game without a window for the benchmarks and, where asked, in a process of its
 * own. InChild starts this same program again with a flag naming the running case; the child
 * measures, sends its figures back through a pipe and ends, and the parent adds the child's peak
 * memory. GameSession builds the engine, sound and optional software drawing around a fixed clock
 * and seeded randomness, then drives it one Step at a time. Much of what it sets up is global to
 * the process (clock, loaders, audio backend, resource cache), which is why its destructor takes
 * things down in a strict order.
 */
#include "game_session.h"

#include <SDL.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <sstream>
#include <optional>
#include <string>

#include "alloc_counter.h"
#include "app/content.h"
#include "app/options.h"
#include "app/sdl/png_loader.h"
#include "app/sdl/sdl_audio.h"
#include "app/sdl/sdl_context.h"
#include "app/sdl/sdl_renderer.h"
#include "app/touch_script.h"
#include "backend/kestrel_api.h"
#include "engine/application.h"
#include "engine/audio/audio_backend.h"
#include "engine/engine.h"
#include "engine/input.h"
#include "engine/log.h"
#include "engine/main_thread_queue.h"
#include "engine/random.h"
#include "engine/resources.h"
#include "engine/scene.h"
#include "engine/time.h"
#include "entities/game_constants.h"
#include "platform/clock.h"
#include "platform/entropy.h"
#include "race/director.h"
#include "screens/run/in_game_ui_controller.h"
#include "zv_settings.h"

#ifndef ZV_FONT_FILE
#define ZV_FONT_FILE "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"
#endif

namespace zvbench {

namespace {
constexpr double kStep = 1.0 / 60.0;
constexpr int kWidth = 640;
constexpr int kHeight = 1136;
}  // namespace

std::string SourceDir() { return ZV_BENCH_SOURCE_DIR; }

namespace {
constexpr const char* kChildFlag = "--zv-child=";
constexpr int kFiguresFd = 3;  // where a child writes its figures
// Set by SetRunningCase in the parent and by TakeChildArgument in the child; while it is empty,
// InChild refuses to start a process, having no case to name.
std::string gRunningCase;
bool gIsChild = false;
}  // namespace

void SetRunningCase(const std::string& name) { gRunningCase = name; }

// Closes the gaps in argv in place, w trailing r: {prog, --zv-child=BM_A, --x} becomes {prog, --x}
// with argc 2, and BM_A is returned. If the flag comes twice the last one counts, and a flag with
// no name after it leaves this process a parent.
std::string TakeChildArgument(int& argc, char** argv) {
    std::string name;
    int w = 1;
    for (int r = 1; r < argc; ++r) {
        if (std::strncmp(argv[r], kChildFlag, std::strlen(kChildFlag)) == 0)
            name = argv[r] + std::strlen(kChildFlag);
        else
            argv[w++] = argv[r];
    }
    argc = w;
    // w never passes the old argc, whose slot main's argv always has, so the closing null stays
    // inside the array.
    argv[argc] = nullptr;
    gIsChild = !name.empty();
    gRunningCase = name;
    return name;
}

// Both processes run this function: the parent takes the lower part, and the child, once its own
// run of the case gets here, takes the first branch and never returns. Failures in the parent give
// an empty map, so callers must expect missing figures.
Figures InChild(const std::function<void(Figures&)>& measure) {
    if (gIsChild) {
        // the child: measure here, hand the figures over and end before the case goes on
        Figures figures;
        measure(figures);
        std::string text;
        // The parent splits at white space, so a figure's name must hold none. std::to_string
        // keeps six decimals: 0.0000004 arrives as 0, so small quantities need a small unit.
        for (const auto& [name, value] : figures) text += name + " " + std::to_string(value) + "\n";
        const char* p = text.data();
        size_t left = text.size();
        // A pipe may accept only part of the text at once, so the rest is offered again.
        while (left > 0) {
            const ssize_t n = write(kFiguresFd, p, left);
            if (n <= 0) break;
            p += n;
            left -= static_cast<size_t>(n);
        }
        // _exit runs no destructors or exit handlers and flushes no stdio buffers, so output still
        // waiting has to go out first.
        std::fflush(nullptr);
        _exit(0);
    }
    if (gRunningCase.empty()) {
        std::fprintf(stderr, "zv_bench: a session's case runs from the benchmarks' own main\n");
        return {};
    }
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) return {};
    std::fflush(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], kFiguresFd);  // open in the child, unlike fds
    const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
    const std::string flag = kChildFlag + gRunningCase;
    // Only the case flag is passed on; the parent's other arguments do not reach the child.
    char* childArgv[] = {const_cast<char*>(self.c_str()), const_cast<char*>(flag.c_str()), nullptr};
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, self.c_str(), &actions, nullptr, childArgv, environ);
    posix_spawn_file_actions_destroy(&actions);
    // read reports the end only when every write end is closed; with the parent's own copy open,
    // the loop below would never finish.
    close(fds[1]);
    // posix_spawn returns the error number itself instead of setting errno.
    if (spawned != 0) {
        close(fds[0]);
        std::fprintf(stderr, "zv_bench: cannot start a child: %s\n", std::strerror(spawned));
        return {};
    }
    std::string text;
    char buf[4096];
    // Reading to the end comes before waiting: a child with more text than the pipe holds would
    // block in write while the parent blocked in wait4.
    for (ssize_t n; (n = read(fds[0], buf, sizeof buf)) > 0;) text.append(buf, static_cast<size_t>(n));
    close(fds[0]);
    int status = 0;
    rusage usage{};
    while (wait4(pid, &status, 0, &usage) < 0 && errno == EINTR) {
    }
    // A child killed by a signal fails here too, and whatever figures it had sent are dropped.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::fprintf(stderr, "zv_bench: the child of %s ended with status %d\n", gRunningCase.c_str(), status);
        return {};
    }
    Figures figures;
    std::istringstream in(text);
    std::string name;
    double value = 0;
    while (in >> name >> value) figures[name] = value;
    // Linux gives ru_maxrss in kilobytes. Set last, it replaces any figure the child sent under
    // this name.
    figures["peak_rss_kb"] = static_cast<double>(usage.ru_maxrss);
    return figures;
}

// The software renderer, timed: the frame's drawing apart from its update.
class TimedRenderer : public engine::Renderer {
  public:
    explicit TimedRenderer(engine::Renderer& inner) : inner_(inner) {}
    void Render() override {
        // The count is per thread, so allocations made by other threads during the drawing are not
        // in it.
        const uint64_t a0 = AllocationCount();
        const auto t0 = std::chrono::steady_clock::now();
        inner_.Render();
        seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        allocations = AllocationCount() - a0;
    }
    void Prepare(const std::shared_ptr<engine::Texture>& texture) override { inner_.Prepare(texture); }
    void SceneLoaded() override { inner_.SceneLoaded(); }
    void SceneLeft() override { inner_.SceneLeft(); }
    void HoldStillUnder(int panelDepth) override { inner_.HoldStillUnder(panelDepth); }
    double seconds = 0;
    uint64_t allocations = 0;

  private:
    // Not owned: the session detaches this wrapper from the engine before it frees the inner
    // renderer.
    engine::Renderer& inner_;
};

struct GameSession::State {
    std::filesystem::path cache;
    std::optional<zvsdl::SdlContext> sdl;
    std::unique_ptr<zvsdl::SdlMixerBackend> audio;
    std::unique_ptr<zvsdl::SoftwareTarget> target;
    std::unique_ptr<zvsdl::SdlRenderer> renderer;
    std::unique_ptr<TimedRenderer> timed;
    std::unique_ptr<engine::Engine> engine;
    zvapp::TouchFeed feed;
    std::vector<engine::Touch> touches;  // this frame's, storage kept
    std::optional<zvapp::TouchScriptPlayer> player;
    int64_t startTicks = 0;
    // Step() leaves this alone and works from the frame count, so the clock runs evenly only if a
    // session keeps to one of the two forms.
    double elapsed = 0;  // the clock of Step(seconds)
    bool ok = false;
};

// An early return leaves ok false but the object complete, so the destructor still runs and has to
// cope with members that were never made.
GameSession::GameSession(const SessionOptions& o) : s_(std::make_unique<State>()) {
    std::error_code ec;
    s_->cache = std::filesystem::temp_directory_path() /
                ("zv-bench-" + std::to_string(::getpid()) + "-" + std::to_string(SDL_GetTicks64()));
    std::filesystem::remove_all(s_->cache, ec);
    std::filesystem::create_directories(s_->cache, ec);
    engine::Application::SetTemporaryCachePath(s_->cache.string());
    engine::Application::SetVersion(zv::settings::kAppVersion);
    engine::Resources::SetRoot(ZV_BENCH_RESOURCES_DIR);
    engine::Debug::SetEchoFaultsOnly(true);
    // Offline: a refused loopback port answers at once, where a real address would wait on DNS.
    KestrelAPI::EndPoints::BASE_URL = "http://127.0.0.1:9/";
    GameDirector::startScenario = o.bossRun ? GameDirector::BOSS_SCENARIO : GameDirector::startScenario;

    std::string error;
    if (!o.touches.empty()) {
        auto script = zvapp::LoadTouchScript(o.touches, error);
        if (!script) {
            engine::Debug::LogError("[Bench] " + error);
            return;
        }
        s_->player.emplace(std::move(*script));
    }
    s_->sdl.emplace(true);
    if (!s_->sdl->ok()) return;
    zvsdl::InstallTextureLoader();
    // the game's own sound backend (on SDL's dummy driver unless SDL_AUDIODRIVER names another):
    // its clips and its mixer count in the session's memory as they do in the game's
    if (s_->sdl->audioOk()) {
        s_->audio = std::make_unique<zvsdl::SdlMixerBackend>();
        // Sound is optional: if the mixer fails the session goes on without a backend, whereas a
        // failed SDL start or drawing target ends the setup.
        if (s_->audio->ok()) {
            s_->audio->InstallClipLoader();
            engine::Audio::SetBackend(s_->audio.get());
        }
    }
    engine::Screen::SetSize(kWidth, kHeight);
    if (o.draw) {
        s_->target = std::make_unique<zvsdl::SoftwareTarget>(kWidth, kHeight);
        if (!s_->target->ok()) return;
        s_->renderer = std::make_unique<zvsdl::SdlRenderer>(s_->target->renderer(), ZV_FONT_FILE, false);
    }
    s_->engine = std::make_unique<engine::Engine>();
    // Seeds and clock are set before the first scene loads, so what that scene draws from them
    // already repeats from run to run.
    engine::Random::InitState(o.seed);
    platform::Entropy::Seed(o.seed);
    engine::MainThreadQueue::SetAnswerFrames(zvapp::kAnswerFrames);
    std::string optError;
    auto ticks = zvapp::ParseOptions({"--now", o.now}, optError);
    // A start time that does not parse falls back to the platform clock's present reading, and
    // then differs between runs.
    s_->startTicks = ticks && ticks->nowTicks ? *ticks->nowTicks : platform::Clock::UtcNowTicks();
    platform::Clock::SetFixedTicks(s_->startTicks);
    zvapp::RegisterGameContent();
    s_->engine->LoadSceneNow("SplashScene");
    if (s_->renderer) {
        s_->timed = std::make_unique<TimedRenderer>(*s_->renderer);
        s_->engine->SetRenderer(s_->timed.get());
    }
    s_->ok = true;
}

GameSession::~GameSession() {
    if (s_->engine) {
        // The quit call needs a live engine, and the engine goes before the renderer, audio and
        // caches it may still use.
        s_->engine->SendApplicationQuit();
        s_->engine->SetRenderer(nullptr);
        s_->engine.reset();
    }
    // clips free their mixer chunks while the mixer is still open
    engine::Audio::SetBackend(nullptr);
    engine::Resources::ClearCache();
    engine::Resources::SetClipLoader(nullptr);
    engine::Resources::SetTextureLoader(nullptr);
    s_->audio.reset();
    // The renderer was built on the target's, and both on SDL, so they go in the reverse order of
    // their making.
    s_->renderer.reset();
    s_->target.reset();
    s_->sdl.reset();
    std::error_code ec;
    std::filesystem::remove_all(s_->cache, ec);
}

bool GameSession::ok() const { return s_->ok; }

// The clock is worked out afresh from the frame number, multiplying before dividing, so rounding
// never adds up. With 10,000,000 ticks to a second, frame 1 is at 166,666 and frame 60 at exactly
// 10,000,000; adding 166,666 sixty times would give 9,999,960.
void GameSession::Step() {
    const int64_t frame = engine::Time::frameCount() + 1;
    platform::Clock::SetFixedTicks(s_->startTicks + frame * platform::DateTime::kTicksPerSecond / 60);
    // Zeroed so that a step which draws nothing does not report the previous step's figures.
    if (s_->timed) s_->timed->seconds = 0, s_->timed->allocations = 0;
    // Script first, then the feed, then the engine: touches injected after the engine's step would
    // miss this frame.
    if (s_->player) s_->player->FeedFrame(frame, s_->feed);
    s_->feed.TakeFrame(static_cast<float>(kStep), s_->touches);
    if (!s_->touches.empty()) engine::Input::InjectTouches(s_->touches);
    s_->engine->Step(kStep);
}

// The total is rounded, not each step, so two steps of 0.25 put the clock half a second after the
// start. A touch script still goes by frame number, so its pace in seconds follows the step
// length.
void GameSession::Step(double seconds) {
    s_->elapsed += seconds;
    if (s_->timed) s_->timed->seconds = 0, s_->timed->allocations = 0;
    platform::Clock::SetFixedTicks(
        s_->startTicks + std::llround(s_->elapsed * static_cast<double>(platform::DateTime::kTicksPerSecond)));
    if (s_->player) s_->player->FeedFrame(engine::Time::frameCount() + 1, s_->feed);
    s_->feed.TakeFrame(static_cast<float>(seconds), s_->touches);
    if (!s_->touches.empty()) engine::Input::InjectTouches(s_->touches);
    s_->engine->Step(seconds);
}

// Press and Lift only fill the feed; the game sees them when the next Step takes the frame.
void GameSession::Press(float x, float y) { s_->feed.Began(0, {x, y}); }
void GameSession::Lift(float x, float y) { s_->feed.Ended(0, {x, y}); }

int64_t GameSession::frame() const { return engine::Time::frameCount(); }

bool GameSession::inRun() const {
    return engine::SceneManager::ActiveSceneName() == GameConstants::Scenes::GAME;
}

bool GameSession::onResultScreen() const {
    const InGameUIController* hud = InGameUIController::Instance();
    return inRun() && hud && hud->isOver;
}

bool GameSession::SaveScreenshot(const std::string& file) {
    return s_->renderer && s_->renderer->SaveScreenshot(file);
}

double GameSession::lastDrawSeconds() const { return s_->timed ? s_->timed->seconds : 0; }
uint64_t GameSession::lastDrawAllocations() const { return s_->timed ? s_->timed->allocations : 0; }

const std::string& GameSession::cacheDir() const {
    // Shared by all sessions on a thread: the next call there overwrites the text behind a
    // reference returned earlier, so copy it to keep it.
    static thread_local std::string text;
    text = s_->cache.string();
    return text;
}

}  // namespace zvbench
