// A whole scripted session, updated only (0) and drawn by the software renderer (1): the demo's
// first run from a first launch. The frame benchmarks of the run (allocations, drawing, memory)
// build on the same session.
#include <benchmark/benchmark.h>

#include <chrono>

#include "game_session.h"

namespace {

void BM_DemoSession(benchmark::State& state) {
    const bool draw = state.range(0) != 0;
    for (auto _ : state) {
        auto figures = zvbench::InChild([draw](zvbench::Figures& out) {
            zvbench::SessionOptions o;
            o.touches = zvbench::SourceDir() + "/scripts/touches/demo_run.txt";
            o.draw = draw;
            zvbench::GameSession session(o);
            if (!session.ok()) return;
            int runFrames = 0;
            double runSeconds = 0;
            for (int i = 0; i < 1100; ++i) {
                const auto t0 = std::chrono::steady_clock::now();
                session.Step();
                if (session.inRun()) {
                    runSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
                    ++runFrames;
                }
            }
            out["run_frames"] = runFrames;
            out["run_frame_ms"] = runFrames ? runSeconds * 1000.0 / runFrames : 0;
        });
        if (figures.count("run_frames") == 0 || figures["run_frames"] == 0) {
            state.SkipWithError("the session did not reach its run");
            return;
        }
        for (const auto& [name, value] : figures) state.counters[name] = value;
    }
}
BENCHMARK(BM_DemoSession)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
