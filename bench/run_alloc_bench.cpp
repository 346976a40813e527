// Heap allocations per steady run frame: the scripted long run (scripts/touches/long_run.txt)
// from a first launch, updated only (0) and drawn by the software renderer (1). The run's first
// 600 frames warm it (first shots, first kills, pools filled); the next 3,000 frames are counted
// one by one (the vehicle healed before each, so the run lasts): the median and the busiest 1 %
// must be 0. The floor is the same count over bare
// engine frames, the harness's own share.
//
// ZV_ALLOC_TRACE=1 in the environment prints the call stacks of the counted frames' allocations
// to stderr (addr2line -f -C -e <module> <offset> names them).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "alloc_counter.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "game_session.h"
#include "race/avatar.h"
#include "race/game.h"

namespace {

constexpr int kWarmFrames = 600;
constexpr int kCountedFrames = 3000;
constexpr int kMaxFrames = 6000;  // the script's run starts near frame 700

// Median, busiest 1 % (the value the 99th percentile frame reaches), most, and frames with any.
void Summarise(std::vector<uint64_t> perFrame, zvbench::Figures& out) {
    out["counted_frames"] = double(perFrame.size());
    if (perFrame.empty()) return;
    out["frames_allocating"] = double(std::count_if(perFrame.begin(), perFrame.end(), [](uint64_t n) { return n > 0; }));
    std::sort(perFrame.begin(), perFrame.end());
    out["allocs_median"] = double(perFrame[perFrame.size() / 2]);
    out["allocs_busiest_1pc"] = double(perFrame[std::min(perFrame.size() - 1, perFrame.size() * 99 / 100)]);
    out["allocs_max"] = double(perFrame.back());
}

// The run is kept going: before every frame the vehicle gets more hit points than any crash
// takes and its damage is wiped, so the script plays all of its frames however the traffic comes.
void Heal() {
    if (Game* g = Game::Instance())
        if (Avatar* a = g->avatar.get()) {
            a->SetHitPoints(1e9f);
            a->SetDamageValue(0);
        }
}

bool Steady() {
    const Game* g = Game::Instance();
    return g && g->started && !g->gameOver;
}

void BM_RunFrameAllocations(benchmark::State& state) {
    const bool draw = state.range(0) != 0;
    const bool trace = std::getenv("ZV_ALLOC_TRACE") != nullptr;
    for (auto _ : state) {
        auto figures = zvbench::InChild([draw, trace](zvbench::Figures& out) {
            zvbench::SessionOptions o;
            o.touches = zvbench::SourceDir() + "/scripts/touches/long_run.txt";
            o.draw = draw;
            zvbench::GameSession session(o);
            if (!session.ok()) return;
            std::vector<uint64_t> perFrame;
            perFrame.reserve(kCountedFrames);
            int runFrames = 0;
            int lostFrames = 0;  // frames after a death, left out
            for (int i = 0; i < kMaxFrames && int(perFrame.size()) < kCountedFrames; ++i) {
                const bool counted = session.inRun() && Steady() && runFrames >= kWarmFrames;
                if (counted && trace) zvbench::RecordAllocationStacks(true);
                Heal();
                const uint64_t before = zvbench::AllocationCount();
                session.Step();
                const uint64_t made = zvbench::AllocationCount() - before;
                if (trace) zvbench::RecordAllocationStacks(false);
                if (session.inRun() && Game::Instance() && Game::Instance()->started) {
                    if (Steady()) {
                        ++runFrames;
                    } else {
                        ++lostFrames;
                    }
                }
                if (counted && Steady()) perFrame.push_back(made);
            }
            if (trace) zvbench::PrintAllocationStacks();
            out["run_frames"] = runFrames;
            out["frames_after_death"] = lostFrames;
            Summarise(std::move(perFrame), out);
        });
        if (figures.count("counted_frames") == 0 || figures["counted_frames"] < kCountedFrames) {
            for (const auto& [name, value] : figures) std::fprintf(stderr, "%s %g\n", name.c_str(), value);
            state.SkipWithError("the session did not play 3,000 steady run frames");
            return;
        }
        for (const auto& [name, value] : figures) state.counters[name] = value;
    }
}
BENCHMARK(BM_RunFrameAllocations)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(1);

// The floor: bare engine frames counted the same way.
void BM_RunFrameAllocationsFloor(benchmark::State& state) {
    for (auto _ : state) {
        engine::Debug::SetEchoToStderr(false);
        engine::Engine eng;
        eng.Step(1.0 / 60.0);
        std::vector<uint64_t> perFrame;
        perFrame.reserve(kCountedFrames);
        for (int i = 0; i < kCountedFrames; ++i) {
            const uint64_t before = zvbench::AllocationCount();
            eng.Step(1.0 / 60.0);
            perFrame.push_back(zvbench::AllocationCount() - before);
        }
        zvbench::Figures out;
        Summarise(std::move(perFrame), out);
        for (const auto& [name, value] : out) state.counters[name] = value;
    }
}
BENCHMARK(BM_RunFrameAllocationsFloor)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
