// Heap allocations per run frame as the game plays it: a first launch plays the scripted long run
// (scripts/touches/long_run.txt) from the splash through the menu into its run, updated only (0)
// and drawn by the software renderer (1). Nothing is helped along: every frame after the run's
// set-up (the frame that loads the race scene, the one whose starts set the run up, and the one
// the run starts in: the tap to start, or at once on a first run; it writes the run's counters to
// the profile) is counted until the vehicle dies, the run's first shots, kills, explosions, hit
// markers and pickups among them. allocs_max, the most any one counted frame made, must be 0.
// The floor is the same count over bare engine frames, the harness's own share.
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
#include "race/entity_manager.h"
#include "race/game.h"

namespace {

constexpr int kMaxFrames = 20000;
constexpr int kMinCountedFrames = 1200;  // a run shorter than this meets too little to say much

// Median, busiest 1 % (the value the 99th percentile frame reaches), most, and frames with any.
void Summarise(std::vector<uint64_t> perFrame, zvbench::Figures& out) {
    out["counted_frames"] = double(perFrame.size());
    if (perFrame.empty()) return;
    out["frames_allocating"] = double(std::count_if(perFrame.begin(), perFrame.end(), [](uint64_t n) { return n > 0; }));
    std::sort(perFrame.begin(), perFrame.end());
    out["allocs_median"] = double(perFrame[perFrame.size() / 2]);
    out["allocs_max"] = double(perFrame.back());
}

// What the counted frames went through, so a run that met nothing cannot pass for a clean one.
struct Met {
    size_t shots = 0, cars = 0, explosions = 0, hitMarkers = 0, pickups = 0, flyOuts = 0;
    void See(const EntityManager& em) {
        shots = std::max(shots, em.projectiles.size());
        cars = std::max(cars, em.vehicles.size());
        explosions = std::max(explosions, em.explosions.size());
        hitMarkers = std::max(hitMarkers, em.hitmarkers.size());
        pickups = std::max(pickups, em.pickups.size());
        flyOuts = std::max(flyOuts, em.flyOuts.size());
    }
};

bool Alive() {
    const Game* g = Game::Instance();
    return g && !g->gameOver;
}

bool Started() {
    const Game* g = Game::Instance();
    return g && g->started;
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
            perFrame.reserve(kMaxFrames);
            Met met;
            int64_t kills = 0;
            bool setUp = false;  // the run has started in a frame before this one
            for (int i = 0; i < kMaxFrames; ++i) {
                const bool counted = setUp && Alive();
                if (counted && trace) zvbench::RecordAllocationStacks(true);
                const uint64_t before = zvbench::AllocationCount();
                session.Step();
                const uint64_t made = zvbench::AllocationCount() - before;
                if (trace) zvbench::RecordAllocationStacks(false);
                if (session.inRun() && Started()) setUp = true;
                if (!counted) continue;
                if (!Alive()) break;  // the frame the vehicle dies in starts the run's end
                perFrame.push_back(made);
                if (const Game* g = Game::Instance()) {
                    kills = g->killScore;
                    if (const EntityManager* em = g->entityManager.get()) met.See(*em);
                }
            }
            if (trace) zvbench::PrintAllocationStacks();
            out["kill_score"] = double(kills);
            out["met_shots"] = double(met.shots);
            out["met_cars"] = double(met.cars);
            out["met_explosions"] = double(met.explosions);
            out["met_hit_markers"] = double(met.hitMarkers);
            out["met_pickups"] = double(met.pickups);
            out["met_fly_outs"] = double(met.flyOuts);
            Summarise(std::move(perFrame), out);
        });
        if (figures.count("counted_frames") == 0 || figures["counted_frames"] < kMinCountedFrames) {
            for (const auto& [name, value] : figures) std::fprintf(stderr, "%s %g\n", name.c_str(), value);
            state.SkipWithError("the session's run was too short to count");
            return;
        }
        for (const auto& [name, value] : figures) state.counters[name] = value;
    }
}
BENCHMARK(BM_RunFrameAllocations)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(1);

// The floor: bare engine frames counted the same way.
void BM_RunFrameAllocationsFloor(benchmark::State& state) {
    constexpr int kFrames = 3000;
    for (auto _ : state) {
        engine::Debug::SetEchoToStderr(false);
        engine::Engine eng;
        eng.Step(1.0 / 60.0);
        std::vector<uint64_t> perFrame;
        perFrame.reserve(kFrames);
        for (int i = 0; i < kFrames; ++i) {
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
