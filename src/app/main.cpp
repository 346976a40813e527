// The desktop entry: parses the developer flags, sets up SDL and the engine and runs the frame loop,
// in a portrait window scaled from the virtual resolution or headless with fixed 1/60 s frames.
#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/content.h"
#include "app/options.h"
#include "app/sdl/debug_overlay.h"
#include "app/sdl/png_loader.h"
#include "app/sdl/sdl_audio.h"
#include "app/sdl/sdl_context.h"
#include "app/sdl/sdl_renderer.h"
#include "app/touch_script.h"
#include "engine/application.h"
#include "engine/audio/audio_backend.h"
#include "engine/debug/debug_gui.h"
#include "engine/debug/debug_screen.h"
#include "engine/engine.h"
#include "engine/input.h"
#include "engine/log.h"
#include "engine/random.h"
#include "engine/resources.h"
#include "engine/scene.h"
#include "engine/time.h"
#include "engine/ui/label.h"
#include "engine/ui/ui_root.h"
#include "framework/utils.h"
#include "race/director.h"
#include "zv_settings.h"

#ifndef ZV_FONT_FILE
#define ZV_FONT_FILE "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"
#endif

namespace {

constexpr double kFixedStep = 1.0 / 60.0;
constexpr int kVirtualWidth = 640;
constexpr int kVirtualHeight = 1136;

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
            if (renderer) eng.SetRenderer(renderer.get());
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

            if (opt_.headless)
                RunHeadless(eng);
            else
                RunWindow(eng, window.window, sdlRenderer);
            eng.SendApplicationQuit();
            if (opt_.screenshot && renderer && !renderer->SaveScreenshot(*opt_.screenshot)) code = 1;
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

  private:
    void FeedTouches(float dt) {
        if (player_) player_->FeedFrame(engine::Time::frameCount() + 1, feed_);
        auto touches = feed_.TakeFrame(dt);
        if (!touches.empty()) engine::Input::InjectTouches(std::move(touches));
    }

    void RunHeadless(engine::Engine& eng) {
        const int64_t frames = opt_.frames.value_or(600);
        // SDL's disk driver records the sound as it would play, in real time: a recorded run keeps
        // its frames to the clock, so what it records is what each frame played
        const char* audio = SDL_GetCurrentAudioDriver();
        const bool paced = audio && std::string(audio) == "disk";
        const Uint64 freq = SDL_GetPerformanceFrequency(), start = SDL_GetPerformanceCounter();
        for (int64_t i = 0; i < frames && !engine::Application::quitRequested(); ++i) {
            if (paced) {
                const double due = static_cast<double>(i) * kFixedStep;
                const double now =
                    static_cast<double>(SDL_GetPerformanceCounter() - start) / static_cast<double>(freq);
                if (due > now) SDL_Delay(static_cast<Uint32>((due - now) * 1000));
            }
            FeedTouches(static_cast<float>(kFixedStep));
            eng.Step(kFixedStep);
        }
    }

    void RunWindow(engine::Engine& eng, SDL_Window* win, SDL_Renderer* r) {
        const int64_t frames = opt_.frames.value_or(INT64_MAX);
        const Uint64 freq = SDL_GetPerformanceFrequency();
        Uint64 last = SDL_GetPerformanceCounter();
        bool minimised = false;
        for (int64_t i = 0; i < frames && !engine::Application::quitRequested(); ++i) {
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
            const Uint64 now = SDL_GetPerformanceCounter();
            const double dt = double(now - last) / double(freq);
            last = now;
            FeedTouches(static_cast<float>(dt));
            eng.Step(dt);
            // Sleep off the rest of the frame (vsync may already have done so).
            const int fps =
                engine::Application::targetFrameRate() > 0 ? engine::Application::targetFrameRate() : 60;
            const double spent = double(SDL_GetPerformanceCounter() - now) / double(freq);
            const double left = 1.0 / fps - spent;
            if (left > 0.001) SDL_Delay(static_cast<Uint32>(left * 1000));
        }
    }

    const zvapp::Options& opt_;
    zvapp::TouchFeed feed_;
    std::optional<zvapp::TouchScriptPlayer> player_;
    zvsdl::DebugOverlay* overlay_ = nullptr;  // while developer screens are open
    bool mouseDown_ = false;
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
    if (opt->cacheDir) engine::Application::SetTemporaryCachePath(*opt->cacheDir);
    if (opt->verbose) Utils::IsLogEnabled = true;  // the game's own gated log lines
    if (opt->bossRun) GameDirector::startScenario = GameDirector::BOSS_SCENARIO;
    if (opt->resources) engine::Resources::SetRoot(*opt->resources);
    engine::Application::SetVersion(zv::settings::kAppVersion);
    return Shell(*opt).Run();
}
