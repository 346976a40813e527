// The frame's time with SDL's software renderer at 640 x 1136 (the headless path, and the slowest
// the game has), mean and 99th percentile, in run frames and in result-screen frames, each beside
// a bare full-screen opaque copy measured in the same run.
//   frame_*: the whole frame (update and drawing); frame_cpu_*: its processor time, without the
//   waits a busy machine adds; draw_*: the renderer's part of the frame;
//   draw_allocs_*: heap allocations while a frame is drawn (median and 99th percentile);
//   floor_*: the bare copy, timed after each counted frame in the same process (the second of two);
//   mean_ratio, p99_ratio: the whole frame's mean and 99th percentile over the floor's mean;
//   cpu_mean_ratio, cpu_p99_ratio: the same of their processor times (steadier on a busy machine).
#include <benchmark/benchmark.h>

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <cstdint>
#include <string>
#include <vector>

#include "app/sdl/sdl_context.h"
#include "app/sdl/sdl_renderer.h"
#include "game_session.h"

namespace {

constexpr int kWidth = 640;
constexpr int kHeight = 1136;

// The calling thread's processor time: what a frame costs apart from waiting on a busy machine.
double ThreadCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1000.0 + double(t.tv_nsec) / 1e6;
}

double Mean(const std::vector<double>& v) {
    double sum = 0;
    for (double x : v) sum += x;
    return v.empty() ? 0 : sum / double(v.size());
}

double Percentile99(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    const size_t i = std::min(v.size() - 1, static_cast<size_t>(double(v.size()) * 0.99));
    return v[i];
}

// The floor: one opaque full-screen texture copied 1:1 onto a cleared software target, as little
// as a frame can draw.
class OpaqueScreenCopy {
  public:
    OpaqueScreenCopy() : target_(kWidth, kHeight) {
        if (!target_.ok()) return;
        SDL_Renderer* r = target_.renderer();
        tex_ = SDL_CreateTexture(r, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, kWidth, kHeight);
        if (!tex_) return;
        std::vector<uint32_t> pixels(size_t(kWidth) * kHeight);
        for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = 0xff000000u | uint32_t(i * 2654435761u >> 8);
        SDL_UpdateTexture(tex_, nullptr, pixels.data(), kWidth * 4);
        SDL_SetTextureBlendMode(tex_, SDL_BLENDMODE_NONE);
    }
    ~OpaqueScreenCopy() {
        if (tex_) SDL_DestroyTexture(tex_);
    }
    OpaqueScreenCopy(const OpaqueScreenCopy&) = delete;
    OpaqueScreenCopy& operator=(const OpaqueScreenCopy&) = delete;
    bool ok() const { return tex_ != nullptr; }
    double Ms(double* cpuMs = nullptr) {
        SDL_Renderer* r = target_.renderer();
        const double c0 = ThreadCpuMs();
        const auto t0 = std::chrono::steady_clock::now();
        SDL_RenderClear(r);
        SDL_RenderCopy(r, tex_, nullptr, nullptr);
        SDL_RenderFlush(r);
        const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
        if (cpuMs) *cpuMs = ThreadCpuMs() - c0;
        return ms;
    }

  private:
    zvsdl::SoftwareTarget target_;
    SDL_Texture* tex_ = nullptr;
};

enum class Phase { Run, Result };

// One drawn session, timing the frames of one phase.
void SessionFrames(benchmark::State& state, Phase phase, const std::string& touches, uint32_t seed,
                   int frames) {
    for (auto _ : state) {
        auto figures = zvbench::InChild([&](zvbench::Figures& out) {
            zvbench::SessionOptions o;
            o.touches = zvbench::SourceDir() + "/scripts/touches/" + touches;
            o.draw = true;
            o.seed = seed;
            zvbench::GameSession session(o);
            if (!session.ok()) return;
            OpaqueScreenCopy floorCopy;
            if (!floorCopy.ok()) return;
            std::vector<double> frame, cpu, draw, allocs, floor, floorCpu;
            frame.reserve(static_cast<size_t>(frames));
            draw.reserve(static_cast<size_t>(frames));
            for (int i = 0; i < frames; ++i) {
                const double c0 = ThreadCpuMs();
                const auto t0 = std::chrono::steady_clock::now();
                session.Step();
                const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
                const double cpuMs = ThreadCpuMs() - c0;
                const bool counted = phase == Phase::Run ? session.inRun() && !session.onResultScreen()
                                                         : session.onResultScreen();
                if (!counted) continue;
                frame.push_back(ms);
                cpu.push_back(cpuMs);
                draw.push_back(session.lastDrawSeconds() * 1000.0);
                allocs.push_back(double(session.lastDrawAllocations()));
                // beside each frame, so the machine's load bears on both alike; the second of two,
                // as a frame finds its own pictures where the last frame left them
                double floorCpuMs = 0;
                floorCopy.Ms();
                floor.push_back(floorCopy.Ms(&floorCpuMs));
                floorCpu.push_back(floorCpuMs);
            }
            out["frames"] = double(frame.size());
            out["frame_mean_ms"] = Mean(frame);
            out["frame_p99_ms"] = Percentile99(frame);
            out["frame_cpu_mean_ms"] = Mean(cpu);
            out["frame_cpu_p99_ms"] = Percentile99(cpu);
            out["draw_mean_ms"] = Mean(draw);
            out["draw_p99_ms"] = Percentile99(draw);
            std::sort(allocs.begin(), allocs.end());
            out["draw_allocs_median"] = allocs.empty() ? 0 : allocs[allocs.size() / 2];
            out["draw_allocs_p99"] = Percentile99(allocs);
            out["floor_mean_ms"] = Mean(floor);
            out["floor_p99_ms"] = Percentile99(floor);
            if (Mean(floor) > 0 && Mean(floorCpu) > 0) {
                out["mean_ratio"] = Mean(frame) / Mean(floor);
                out["p99_ratio"] = Percentile99(frame) / Mean(floor);
                out["cpu_mean_ratio"] = Mean(cpu) / Mean(floorCpu);
                out["cpu_p99_ratio"] = Percentile99(cpu) / Mean(floorCpu);
            }
        });
        if (figures.count("frames") == 0 || figures["frames"] == 0) {
            state.SkipWithError("the session did not reach the frames it measures");
            return;
        }
        for (const auto& [name, value] : figures) state.counters[name] = value;
    }
}

// The demo's first run, drawn: its frames from the tap to start until the run is over.
void BM_SoftwareRunFrames(benchmark::State& state) {
    SessionFrames(state, Phase::Run, "demo_run.txt", 7, 1100);
}
BENCHMARK(BM_SoftwareRunFrames)->Unit(benchmark::kMillisecond)->Iterations(1);

// A run into the traffic, its death answered: the result screen's frames (score, experience bar,
// level-up popup).
void BM_SoftwareResultFrames(benchmark::State& state) {
    SessionFrames(state, Phase::Result, "run_into_traffic.txt", 1, 2600);
}
BENCHMARK(BM_SoftwareResultFrames)->Unit(benchmark::kMillisecond)->Iterations(1);

// The floor on its own.
void BM_SoftwareOpaqueScreenCopy(benchmark::State& state) {
    zvsdl::SdlContext sdl(true);
    OpaqueScreenCopy copy;
    if (!sdl.ok() || !copy.ok()) {
        state.SkipWithError("no software renderer");
        return;
    }
    std::vector<double> times;
    for (auto _ : state) times.push_back(copy.Ms());
    state.counters["draw_mean_ms"] = Mean(times);
    state.counters["draw_p99_ms"] = Percentile99(times);
}
BENCHMARK(BM_SoftwareOpaqueScreenCopy)->Unit(benchmark::kMillisecond);

}  // namespace
