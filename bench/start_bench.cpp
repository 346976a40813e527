// The start as a window plays it: from the launch to "MainMenuScene" loaded and to Play answering
// a tap, in frames and ms, beside the designed times (the splash's 5.0 s and a frame; that, the
// menu's opening transition and two frames). The clock is a window's at 60 Hz with vsync: a
// frame whose CPU time runs past a vsync is shown at the next one, so each frame lasts its CPU
// time rounded up to whole 60 Hz frames, and the next frame's step is that long. The launch is
// the first frame's start, as in the window: its set-up and its first frame run before the first
// vsync shows anything, and that frame's step is 0. Each frame then waits on the wall clock for
// the vsync it is shown at, as a window's frames do: what the game hands to its workers (pictures
// and sounds decoded while the splash waits) has the time the player gives it, no less. Updated
// only (0) and drawn by the software renderer (1).
#include <benchmark/benchmark.h>
#include <time.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <thread>

#include "engine/engine.h"
#include "engine/scene.h"
#include "entities/game_constants.h"
#include "game_session.h"
#include "screens/menu/main_menu_script.h"
#include "screens/shell/zv_screen_transition.h"

namespace {

constexpr double kVsync = 1.0 / 60.0;
// Where scripts/touches/menu_play.txt taps Play (screen pixels from the lower-left).
constexpr float kPlayX = 320, kPlayY = 718;

double ThreadSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// How long a frame of this much CPU stays on screen, in whole vsyncs: at least one.
int64_t Shown(double cpu) {
    return std::max<int64_t>(1, static_cast<int64_t>(std::ceil(cpu / kVsync - 1e-9)));
}

bool PlayAnswered() {
    const auto* menu = engine::Engine::Current()->FindObjectOfType<MainMenuScript>();
    return menu && menu->isLoadingGame;
}

void BM_StartInAWindow(benchmark::State& state) {
    const bool draw = state.range(0) != 0;
    for (auto _ : state) {
        auto figures = zvbench::InChild([draw](zvbench::Figures& out) {
            zvbench::SessionOptions o;
            o.draw = draw;
            const double launched = ThreadSeconds();
            const auto launchedAt = std::chrono::steady_clock::now();
            zvbench::GameSession session(o);
            if (!session.ok()) return;
            // the clock in whole vsyncs from the launch, so that 300 of them are 5.0 s exactly
            int64_t clock = 0, menuAt = 0;
            double dt = 0, longest = 0, transition = 0;
            const double launch = ThreadSeconds() - launched;
            int frames = 0, menuFrames = 0;
            bool pressed = false;
            for (; frames < 1200; ++frames) {
                const double t0 = ThreadSeconds();
                session.Step(dt);
                const double cpu = ThreadSeconds() - t0;
                longest = std::max(longest, cpu);
                const int64_t shown = Shown(frames == 0 ? launch + cpu : cpu);
                dt = static_cast<double>(shown) * kVsync;
                clock += shown;  // the frame is on screen when its last vsync comes
                std::this_thread::sleep_until(launchedAt + std::chrono::duration<double>(
                                                                static_cast<double>(clock) * kVsync));
                const bool onMenu =
                    engine::SceneManager::ActiveSceneName() == GameConstants::Scenes::MAIN_MENU;
                if (onMenu && menuFrames == 0) {
                    menuFrames = frames + 1;
                    menuAt = clock;
                    if (const auto* cover = engine::Engine::Current()->FindObjectOfType<ZVScreenTransition>())
                        transition = cover->screenFillTime + cover->animReturnTime;
                }
                if (menuFrames > 0 && PlayAnswered()) break;
                // a finger on Play from the menu's first frame on, pressed and lifted in turn
                if (menuFrames > 0) {
                    if (pressed)
                        session.Lift(kPlayX, kPlayY);
                    else
                        session.Press(kPlayX, kPlayY);
                    pressed = !pressed;
                }
            }
            if (menuFrames == 0 || frames == 1200) return;
            const double menuDesigned = 5.0 + kVsync;
            out["launch_cpu_ms"] = launch * 1000.0;
            out["menu_frames"] = menuFrames;
            out["menu_ms"] = static_cast<double>(menuAt) * kVsync * 1000.0;
            out["menu_designed_ms"] = menuDesigned * 1000.0;
            out["play_frames"] = frames + 1;
            out["play_ms"] = static_cast<double>(clock) * kVsync * 1000.0;
            out["play_designed_ms"] = (menuDesigned + transition + 2 * kVsync) * 1000.0;
            out["longest_frame_cpu_ms"] = longest * 1000.0;
        });
        if (figures.count("play_ms") == 0) {
            state.SkipWithError("the session did not reach the menu, or Play never answered");
            return;
        }
        for (const auto& [name, value] : figures) state.counters[name] = value;
    }
}
BENCHMARK(BM_StartInAWindow)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
