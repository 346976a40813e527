// The desktop entry: parses the developer flags, sets up SDL and the engine and runs the frame loop,
// in a portrait window scaled from the virtual resolution or headless with fixed 1/60 s frames.
// SIGTERM and SIGINT end it as a quit does: the quit handlers run (reminders), then exit 0.
#include <SDL.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "app/content.h"
#include "app/frame_pacing.h"
#include "app/options.h"
#include "app/session_log.h"
#include "app/sdl/debug_overlay.h"
#include "app/sdl/png_loader.h"
#include "app/sdl/sdl_audio.h"
#include "app/sdl/sdl_context.h"
#include "app/sdl/sdl_renderer.h"
#include "app/touch_script.h"
#include "backend/kestrel_api.h"
#include "config/config_text.h"
#include "engine/application.h"
#include "engine/audio/audio_backend.h"
#include "engine/debug/debug_gui.h"
#include "engine/debug/debug_screen.h"
#include "engine/engine.h"
#include "engine/input.h"
#include "engine/log.h"
#include "engine/main_thread_queue.h"
#include "engine/random.h"
#include "engine/resources.h"
#include "engine/scene.h"
#include "engine/time.h"
#include "engine/ui/label.h"
#include "engine/ui/ui_root.h"
#include "framework/game_manager.h"
#include "framework/utils.h"
#include "race/director.h"
#include "platform/clock.h"
#include "platform/entropy.h"
#include "profile/saved_moments.h"
#include "zv_settings.h"

#ifndef ZV_FONT_FILE
#define ZV_FONT_FILE "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"
#endif

namespace {

// The launch, as early as the program can tell it: a window's first frame stands for it.
const std::chrono::steady_clock::time_point gLaunched = std::chrono::steady_clock::now();

constexpr double kFixedStep = 1.0 / 60.0;
constexpr int kVirtualWidth = 640;
constexpr int kVirtualHeight = 1136;
// the text the configuration load begins with: a resource folder without it is not the game's
constexpr const char* kFirstConfigText = "GameElements";

// ---- signals

std::atomic<bool> gSignalled{false};
static_assert(std::atomic<bool>::is_always_lock_free, "set from a signal handler");

// The first SIGTERM or SIGINT ends the frame loop as a quit; a second one, should that quit
// hang, ends the process at once.
extern "C" void OnEndSignal(int sig) {
    if (gSignalled.exchange(true)) {
        std::signal(sig, SIG_DFL);
        std::raise(sig);
        return;
    }
    engine::MainThreadQueue::StopWaiting();
}

void CatchEndSignals() {
    struct sigaction action {};
    action.sa_handler = OnEndSignal;
    sigemptyset(&action.sa_mask);
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);
    // SDL would turn them into quit events, which the headless loop never reads
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
}

bool Ending() { return gSignalled.load() || engine::Application::quitRequested(); }

std::string UtcText(int64_t ticks) {
    const platform::DateTime t{ticks};
    char buf[32];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02dZ", t.Year(), t.Month(), t.Day(), t.Hour(),
                  t.Minute(), t.Second());
    return buf;
}

// A headless calendar moves with the frames, ahead of the wall clock: a launch right after another
// starts where the saves say the last one got to, so their timers are not read as damage.
int64_t HeadlessStartTicks() {
    const int64_t now = platform::Clock::UtcNowTicks();
    const int64_t saved = SavedMoments::Latest() * platform::DateTime::kTicksPerSecond;
    return std::max(now, saved);
}

// Shown when no game content registered "SplashScene", so a run still shows that the shell works.
void BuildPlaceholderScene() {
    auto* root = engine::GameObject::Create("UI Root");
    root->AddComponent<engine::UIRoot>();
    auto* title = engine::GameObject::Create("Title", root)->AddComponent<engine::Label>();
    title->SetDimensions(600, 80);
    title->fontSize = 64;
    title->SetText("ZELVANA");
    auto* note = engine::GameObject::Create("Note", root)->AddComponent<engine::Label>();
    note->transform().localPosition = {0, -70, 0};
    note->SetDimensions(600, 40);
    note->fontSize = 26;
    note->color = {0.6f, 0.63f, 0.65f, 1};
    note->SetText("no scenes registered");
}

std::optional<engine::KeyCode> KeyOf(SDL_Keycode k) {
    switch (k) {
        case SDLK_ESCAPE:
            return engine::KeyCode::Escape;
        case SDLK_AC_BACK:
            return engine::KeyCode::Escape;
        case SDLK_SPACE:
            return engine::KeyCode::Space;
        case SDLK_RETURN:
            return engine::KeyCode::Return;
        case SDLK_BACKSPACE:
            return engine::KeyCode::Backspace;
        case SDLK_LEFT:
            return engine::KeyCode::LeftArrow;
        case SDLK_RIGHT:
            return engine::KeyCode::RightArrow;
        case SDLK_UP:
            return engine::KeyCode::UpArrow;
        case SDLK_DOWN:
            return engine::KeyCode::DownArrow;
        case SDLK_p:
            return engine::KeyCode::P;
        case SDLK_d:
            return engine::KeyCode::D;
        default:
            return std::nullopt;
    }
}

struct Window {
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    ~Window() {
        if (renderer) SDL_DestroyRenderer(renderer);
        if (window) SDL_DestroyWindow(window);
    }
};

// Portrait window of the virtual aspect, as tall as the desktop comfortably allows.
bool OpenWindow(Window& w) {
    SDL_Rect usable{0, 0, kVirtualWidth, kVirtualHeight};
    SDL_GetDisplayUsableBounds(0, &usable);
    const float scale = std::min(1.0f, usable.h * 0.9f / kVirtualHeight);
    const int width = std::max(160, static_cast<int>(std::lround(kVirtualWidth * scale)));
    const int height = std::max(284, static_cast<int>(std::lround(kVirtualHeight * scale)));
    w.window = SDL_CreateWindow("Zelvana", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                                SDL_WINDOW_RESIZABLE);
    if (!w.window) return false;
    w.renderer = SDL_CreateRenderer(w.window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    if (!w.renderer) w.renderer = SDL_CreateRenderer(w.window, -1, SDL_RENDERER_SOFTWARE);
    return w.renderer != nullptr;
}

void UpdateScreenSize(SDL_Renderer* r) {
    int w = 0, h = 0;
    if (SDL_GetRendererOutputSize(r, &w, &h) == 0 && w > 0 && h > 0) engine::Screen::SetSize(w, h);
}

// Window pixels to screen pixels (renderer output, origin at the lower-left corner).
engine::Vector2 ToScreen(SDL_Window* win, int x, int y) {
    int ww = 1, wh = 1;
    SDL_GetWindowSize(win, &ww, &wh);
    const float sx = float(engine::Screen::width()) / float(std::max(1, ww));
    const float sy = float(engine::Screen::height()) / float(std::max(1, wh));
    return {x * sx, engine::Screen::height() - y * sy};
}

class Shell {
  public:
    explicit Shell(const zvapp::Options& opt) : opt_(opt) {}

    int Run() {
        std::optional<std::vector<zvapp::ScriptedTouch>> script;
        if (opt_.touches) {
            std::string error;
            script = zvapp::LoadTouchScript(*opt_.touches, error);
            if (!script) {
                std::fprintf(stderr, "zelvana: %s\n", error.c_str());
                return 2;
            }
        }
        zvsdl::SdlContext sdl(opt_.headless);
        const bool needsDrawing = !opt_.headless || opt_.screenshot.has_value();
        if (!sdl.ok()) {
            std::fprintf(stderr, "zelvana: SDL start-up failed: %s\n", sdl.error().c_str());
            if (!opt_.headless) return zvapp::kExitNoWindow;
            if (needsDrawing) return 1;
        }
        if (!opt_.headless && sdl.ok()) {
            // Without a reachable display SDL falls back to a driver that draws nowhere: a game
            // nobody can see would run until killed.
            const std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
            if (driver == "offscreen" || driver == "dummy") {
                std::fprintf(stderr, "zelvana: no display to open a window on (SDL video driver %s)\n",
                             driver.c_str());
                return zvapp::kExitNoWindow;
            }
        }
        if (sdl.ok()) zvsdl::InstallTextureLoader();
        std::unique_ptr<zvsdl::SdlMixerBackend> audio;
        if (sdl.audioOk()) {
            audio = std::make_unique<zvsdl::SdlMixerBackend>();
            if (audio->ok()) {
                audio->InstallClipLoader();
                engine::Audio::SetBackend(audio.get());
            }
        }

        Window window;
        std::unique_ptr<zvsdl::SoftwareTarget> target;
        SDL_Renderer* sdlRenderer = nullptr;
        if (!opt_.headless) {
            if (!OpenWindow(window)) {
                std::fprintf(stderr, "zelvana: cannot open a window: %s\n", SDL_GetError());
                return zvapp::kExitNoWindow;
            }
            sdlRenderer = window.renderer;
            UpdateScreenSize(sdlRenderer);
        } else {
            engine::Screen::SetSize(kVirtualWidth, kVirtualHeight);
            if (opt_.screenshot) {
                target = std::make_unique<zvsdl::SoftwareTarget>(kVirtualWidth, kVirtualHeight);
                if (!target->ok()) return 1;
                sdlRenderer = target->renderer();
            }
        }
        std::unique_ptr<zvsdl::SdlRenderer> renderer;
        if (sdlRenderer)
            renderer = std::make_unique<zvsdl::SdlRenderer>(sdlRenderer, ZV_FONT_FILE, !opt_.headless);

        int code = 0;
        {
            engine::Engine eng;
            engine::Random::InitState(opt_.seed.value_or(
                static_cast<uint32_t>(std::chrono::steady_clock::now().time_since_epoch().count())));
            if (opt_.headless) {
                // the run is a function of its flags: its calendar, its replies and its chance
                if (opt_.seed) platform::Entropy::Seed(*opt_.seed);
                engine::MainThreadQueue::SetAnswerFrames(zvapp::kAnswerFrames);
            }
            if (opt_.headless || opt_.nowTicks) {
                startTicks_ = opt_.nowTicks.value_or(HeadlessStartTicks());
                platform::Clock::SetFixedTicks(startTicks_);
            }
            std::string mode = opt_.headless ? "headless" : "in a window";
            if (opt_.seed) mode += ", seed " + std::to_string(*opt_.seed);
            if (opt_.nowTicks) mode += ", from " + UtcText(*opt_.nowTicks);
            engine::Debug::Announce(std::string("Zelvana ") + zv::settings::kAppVersion + " " + mode +
                                    (logPath_.empty() ? std::string() : "; log: " + logPath_));
            zvapp::RegisterGameContent();
            for (const std::string& name : opt_.debugScreens) {
                if (engine::DebugScreens::Has(name)) continue;
                std::string known;
                for (const std::string& n : engine::DebugScreens::Names()) known += " " + n;
                std::fprintf(stderr, "zelvana: no debug screen %s (there are:%s)\n", name.c_str(), known.c_str());
                return 2;
            }
            if (engine::SceneRegistry::Has("SplashScene"))
                eng.LoadSceneNow("SplashScene");
            else
                BuildPlaceholderScene();
            if (script) player_.emplace(std::move(*script));

            // Developer screens are drawn over the game; without a flag the interface never starts.
            std::unique_ptr<zvsdl::DebugOverlay> overlay;
            if (!opt_.debugScreens.empty()) {
                engine::DebugGUI& gui = eng.GetSystem<engine::DebugGUI>();
                if (renderer) {
                    overlay = std::make_unique<zvsdl::DebugOverlay>(gui, window.window, sdlRenderer);
                    renderer->overlay = [&overlay] { overlay->Draw(); };
                }
                for (const std::string& name : opt_.debugScreens) engine::DebugScreens::Open(name);
            }
            overlay_ = overlay.get();

            // Headless, only the frame the screenshot shows is drawn: drawing changes nothing the
            // game reads, and it is most of a headless frame's cost.
            const bool drawEveryFrame = !opt_.headless || overlay;
            if (renderer && drawEveryFrame) eng.SetRenderer(renderer.get());
            bool drawn = true;
            if (opt_.headless)
                drawn = RunHeadless(eng, drawEveryFrame ? nullptr : renderer.get());
            else
                RunWindow(eng, window.window, sdlRenderer, renderer.get());
            if (gSignalled.load()) engine::Debug::Log("[Shell] ending on a signal, as a quit");
            eng.SendApplicationQuit();
            if (opt_.screenshot && renderer) {
                if (!drawn) renderer->Render();  // a run that ended early: the frame it ended on
                if (renderer->SaveScreenshot(*opt_.screenshot))
                    engine::Debug::Announce("Screenshot: " + *opt_.screenshot);
                else
                    code = 1;
            }
            if (renderer) renderer->overlay = nullptr;
            overlay_ = nullptr;
            overlay.reset();
            eng.SetRenderer(nullptr);
        }
        // Clips free their mixer chunks while the mixer is still open.
        engine::Audio::SetBackend(nullptr);
        engine::Resources::ClearCache();
        engine::Resources::SetClipLoader(nullptr);
        engine::Resources::SetTextureLoader(nullptr);
        return code;
    }

    std::string logPath_;  // this session's log file, when it could be opened

  private:
    void FeedTouches(float dt) {
        if (player_) player_->FeedFrame(engine::Time::frameCount() + 1, feed_);
        feed_.TakeFrame(dt, touches_);
        if (!touches_.empty()) engine::Input::InjectTouches(touches_);
    }

    // `lastFrame` draws the last frame only; false when the loop ended before it.
    bool RunHeadless(engine::Engine& eng, engine::Renderer* lastFrame) {
        const int64_t frames = opt_.frames.value_or(600);
        bool drawn = false;
        // SDL's disk driver records the sound as it would play, in real time: a recorded run keeps
        // its frames to the clock, so what it records is what each frame played (the frames and
        // the calendar stay the run's own)
        const char* audio = SDL_GetCurrentAudioDriver();
        const bool paced = audio && std::string(audio) == "disk";
        const Uint64 freq = SDL_GetPerformanceFrequency(), start = SDL_GetPerformanceCounter();
        for (int64_t i = 0; i < frames && !Ending(); ++i) {
            if (paced) {
                const double due = static_cast<double>(i) * kFixedStep;
                const double now =
                    static_cast<double>(SDL_GetPerformanceCounter() - start) / static_cast<double>(freq);
                if (due > now) SDL_Delay(static_cast<Uint32>((due - now) * 1000));
            }
            // the calendar moves with the frames: frame n is n/60 s after the start
            const int64_t frame = engine::Time::frameCount() + 1;
            platform::Clock::SetFixedTicks(startTicks_ + frame * platform::DateTime::kTicksPerSecond / 60);
            FeedTouches(static_cast<float>(kFixedStep));
            if (lastFrame && i + 1 == frames) {
                eng.SetRenderer(lastFrame);
                drawn = true;
            }
            eng.Step(kFixedStep);
        }
        return drawn || !lastFrame;
    }

    void RunWindow(engine::Engine& eng, SDL_Window* win, SDL_Renderer* r, zvsdl::SdlRenderer* drawer) {
        const int64_t frames = opt_.frames.value_or(INT64_MAX);
        using Clock = std::chrono::steady_clock;
        const Clock::time_point origin = Clock::now();
        auto seconds = [origin] { return std::chrono::duration<double>(Clock::now() - origin).count(); };
        SDL_RendererInfo info{};
        const bool vsync = SDL_GetRendererInfo(r, &info) == 0 && (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0;
        std::optional<zvapp::FramePacer> pacer;
        // The first frame stands for the launch: its step is 0 and the next one's runs from the
        // launch, so the set-up before it counts as the first frame's time, as the player waits
        // it, and the splash's waits count from the launch.
        double last = std::chrono::duration<double>(gLaunched - origin).count();
        std::string loadedScene;
        bool minimised = false;
        for (int64_t i = 0; i < frames && !Ending(); ++i) {
            const double began = seconds();
            SDL_Event ev;
            while (SDL_PollEvent(&ev)) {
                if (overlay_ && overlay_->ProcessEvent(ev)) continue;  // a click or key on a debug screen
                switch (ev.type) {
                    case SDL_QUIT:
                        engine::Application::Quit();
                        break;
                    case SDL_WINDOWEVENT:
                        if (ev.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) eng.SendApplicationFocus(true);
                        if (ev.window.event == SDL_WINDOWEVENT_FOCUS_LOST) eng.SendApplicationFocus(false);
                        if (ev.window.event == SDL_WINDOWEVENT_MINIMIZED && !minimised) {
                            minimised = true;
                            eng.SendApplicationPause(true);
                        }
                        if ((ev.window.event == SDL_WINDOWEVENT_RESTORED ||
                             ev.window.event == SDL_WINDOWEVENT_SHOWN) &&
                            minimised) {
                            minimised = false;
                            eng.SendApplicationPause(false);
                        }
                        if (ev.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) UpdateScreenSize(r);
                        // the window's pixels may be gone: the frame is shown again even if unchanged
                        if (drawer && (ev.window.event == SDL_WINDOWEVENT_EXPOSED ||
                                       ev.window.event == SDL_WINDOWEVENT_SIZE_CHANGED ||
                                       ev.window.event == SDL_WINDOWEVENT_SHOWN ||
                                       ev.window.event == SDL_WINDOWEVENT_RESTORED))
                            drawer->Redraw();
                        break;
                    case SDL_MOUSEBUTTONDOWN:
                        if (ev.button.button == SDL_BUTTON_LEFT) {
                            feed_.Began(0, ToScreen(win, ev.button.x, ev.button.y));
                            mouseDown_ = true;
                        }
                        break;
                    case SDL_MOUSEMOTION:
                        if (mouseDown_) feed_.Moved(0, ToScreen(win, ev.motion.x, ev.motion.y));
                        engine::Input::InjectMousePosition(ToScreen(win, ev.motion.x, ev.motion.y));
                        break;
                    case SDL_MOUSEBUTTONUP:
                        if (ev.button.button == SDL_BUTTON_LEFT && mouseDown_) {
                            feed_.Ended(0, ToScreen(win, ev.button.x, ev.button.y));
                            mouseDown_ = false;
                        }
                        break;
                    case SDL_KEYDOWN:
                        if (!ev.key.repeat)
                            if (auto k = KeyOf(ev.key.keysym.sym)) engine::Input::InjectKeyDown(*k);
                        break;
                    case SDL_KEYUP:
                        if (auto k = KeyOf(ev.key.keysym.sym)) engine::Input::InjectKeyUp(*k);
                        break;
                    default:
                        break;
                }
                if (ev.type == SDL_MOUSEBUTTONDOWN || ev.type == SDL_MOUSEBUTTONUP) {
                    const int b = ev.button.button == SDL_BUTTON_LEFT    ? 0
                                  : ev.button.button == SDL_BUTTON_RIGHT ? 1
                                                                         : 2;
                    engine::Input::InjectMouseButton(b, ev.type == SDL_MOUSEBUTTONDOWN);
                }
            }
            // The engine's clock keeps real time: the time since the last frame began.
            const double now = seconds();
            const double dt = i == 0 ? 0.0 : now - last;
            if (i > 0) last = now;
            if (opt_.nowTicks) platform::Clock::Advance(dt);  // a window's calendar keeps real time
            FeedTouches(static_cast<float>(dt));
            eng.Step(dt);
            // the start's pacing as the player sees it, in the log: each scene's load from the launch
            if (engine::SceneManager::ActiveSceneName() != loadedScene) {
                loadedScene = engine::SceneManager::ActiveSceneName();
                const double since = std::chrono::duration<double>(Clock::now() - gLaunched).count();
                char ms[32];
                std::snprintf(ms, sizeof ms, "%.1f", since * 1000.0);
                engine::Debug::Log("[Shell] \"" + loadedScene + "\" loaded " + ms + " ms after the launch");
            }
            // Wait for the next frame's due time, unless vsync already held this one back (an
            // unchanged frame is not shown, so nothing held it).
            const int fps =
                engine::Application::targetFrameRate() > 0 ? engine::Application::targetFrameRate() : 60;
            if (!pacer || pacer->step() != 1.0 / fps) pacer.emplace(1.0 / fps, vsync);
            const bool trusted = pacer->pacedByVsync();
            const double wake = pacer->NextFrame(began, seconds(), !drawer || drawer->shownLast());
            if (trusted && !pacer->pacedByVsync())
                engine::Debug::Log("[Shell] the display's vsync does not hold frames back: paced by the clock");
            std::this_thread::sleep_until(origin + std::chrono::duration_cast<Clock::duration>(
                                                       std::chrono::duration<double>(wake)));
        }
    }

    const zvapp::Options& opt_;
    zvapp::TouchFeed feed_;
    std::vector<engine::Touch> touches_;  // this frame's reports, storage kept
    std::optional<zvapp::TouchScriptPlayer> player_;
    zvsdl::DebugOverlay* overlay_ = nullptr;  // while developer screens are open
    bool mouseDown_ = false;
    int64_t startTicks_ = 0;  // the calendar's start (headless, or a window given --now)
};

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    std::string error;
    auto opt = zvapp::ParseOptions(args, error);
    if (!opt) {
        std::fprintf(stderr, "zelvana: %s\n%s", error.c_str(), zvapp::Usage().c_str());
        return 2;
    }
    if (opt->help) {
        std::fputs(zvapp::Usage().c_str(), stdout);
        return 0;
    }
    if (opt->resources) {
        // without its configuration the game would play with empty tables and flat sprites
        std::error_code ec;
        if (!std::filesystem::is_directory(*opt->resources, ec)) {
            std::fprintf(stderr, "zelvana: --resources %s: no such folder\n", opt->resources->c_str());
            return 2;
        }
        engine::Resources::SetRoot(*opt->resources);
        if (!ConfigText::Exists(kFirstConfigText)) {
            std::fprintf(stderr,
                         "zelvana: --resources %s holds none of the game's resources (no configuration "
                         "text \"%s\" in Configs)\n",
                         opt->resources->c_str(), kFirstConfigText);
            return 2;
        }
    }
    CatchEndSignals();
    if (opt->cacheDir) engine::Application::SetTemporaryCachePath(*opt->cacheDir);
    if (opt->verbose) Utils::IsLogEnabled = true;  // the game's own gated log lines
    if (opt->bossRun) GameDirector::startScenario = GameDirector::BOSS_SCENARIO;
    if (opt->backend) KestrelAPI::EndPoints::BASE_URL = *opt->backend;
    if (opt->probe) GameManager::ProbeUrl = *opt->probe;
    engine::Application::SetVersion(zv::settings::kAppVersion);

    // Every line goes to this session's log file; the console shows faults, the start and the
    // screenshot, or everything with --verbose.
    Shell shell(*opt);
    std::string log = zvapp::RotateSessionLogs(engine::Application::temporaryCachePath(), error);
    if (!log.empty() && engine::Debug::SetLogFile(log, &error))
        shell.logPath_ = log;
    else
        engine::Debug::LogWarning("[Shell] no log file: " + error);
    engine::Debug::SetEchoFaultsOnly(!opt->verbose);
    const int code = shell.Run();
    engine::Debug::SetLogFile("");
    return code;
}
