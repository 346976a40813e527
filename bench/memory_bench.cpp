// Peak resident memory of a whole scripted session drawn every frame by the software renderer
// (the splash, the menu, the demo's first run, its end and the screens after it: 20,000 frames),
// beside the floor of the same process kind: the game's libraries, SDL, the sound device and the
// drawing surface, with no game. The session makes the game's sound as the game does. The goal
// is a 60 MB peak ("goal_kb").
#include <benchmark/benchmark.h>

#include <SDL.h>

#include <fstream>
#include <string>

#include "app/sdl/sdl_audio.h"
#include "app/sdl/sdl_context.h"
#include "app/sdl/sdl_renderer.h"
#include "game_session.h"

namespace {

constexpr double kGoalKb = 60.0 * 1024;

// The process's resident high-water mark and current size so far, kilobytes.
double StatusKb(const std::string& key) {
    std::ifstream in("/proc/self/status");
    for (std::string line; std::getline(in, line);)
        if (line.compare(0, key.size(), key) == 0) return std::stod(line.substr(key.size() + 1));
    return 0;
}

void BM_SessionPeakMemory(benchmark::State& state) {
    const int frames = static_cast<int>(state.range(0));
    for (auto _ : state) {
        auto figures = zvbench::InChild([frames](zvbench::Figures& out) {
            zvbench::SessionOptions o;
            o.touches = zvbench::SourceDir() + "/scripts/touches/demo_run.txt";
            o.draw = true;
            zvbench::GameSession session(o);
            if (!session.ok()) return;
            int runFrames = 0;
            bool ran = false;
            for (int i = 0; i < frames; ++i) {
                session.Step();
                if (session.inRun()) {
                    if (!ran) out["menu_peak_kb"] = StatusKb("VmHWM:");  // up to the run's first frame
                    ran = true;
                    ++runFrames;
                } else if (ran && out.count("run_peak_kb") == 0) {
                    out["run_peak_kb"] = StatusKb("VmHWM:");  // up to the run's last frame
                }
            }
            out["run_frames"] = runFrames;
            out["end_rss_kb"] = StatusKb("VmRSS:");
        });
        if (figures.count("run_frames") == 0 || figures["run_frames"] == 0) {
            state.SkipWithError("the session did not reach its run");
            return;
        }
        for (const auto& [name, value] : figures) state.counters[name] = value;
        state.counters["goal_kb"] = kGoalKb;
    }
}
BENCHMARK(BM_SessionPeakMemory)->Arg(20000)->Unit(benchmark::kSecond)->Iterations(1);

// The floor: a child with what every session holds before the game starts (its libraries, SDL,
// the sound device, the software renderer and its 640 x 1136 surface).
void BM_SessionPeakMemoryFloor(benchmark::State& state) {
    for (auto _ : state) {
        auto figures = zvbench::InChild([](zvbench::Figures& out) {
            zvsdl::SdlContext sdl(true);
            zvsdl::SoftwareTarget target(640, 1136);
            if (!sdl.ok() || !target.ok()) return;
            zvsdl::SdlMixerBackend audio;  // the sound device open, no clip decoded
            SDL_RenderClear(target.renderer());
            out["ok"] = 1;
        });
        if (figures.count("ok") == 0) {
            state.SkipWithError("no software renderer");
            return;
        }
        state.counters["peak_rss_kb"] = figures["peak_rss_kb"];
        state.counters["goal_kb"] = kGoalKb;
    }
}
BENCHMARK(BM_SessionPeakMemoryFloor)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
