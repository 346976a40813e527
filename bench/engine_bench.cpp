// Frame cost of the engine, each case beside its floor: updating behaviours against a bare loop of
// the same virtual calls, idle behaviours and parked routines per object, trigger contacts without
// heap allocation, and a busy scene of 1,000 behaviours and 100 routines.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <vector>

#include "alloc_counter.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/physics.h"

namespace {

constexpr double kDt = 1.0 / 60.0;

class Spinner : public engine::Behaviour {
  public:
    void Update() override { transform().localEulerAngles.z += 1.0f; }
};

class Counter : public engine::Behaviour {
  public:
    void Update() override { ++ticks; }
    int ticks = 0;
};

// Overrides lifecycle calls but neither Update nor LateUpdate: it must cost nothing per frame.
class Idle : public engine::Behaviour {
  public:
    void Awake() override { ++woken; }
    void Start() override { ++started; }
    int woken = 0;
    int started = 0;
};

class Waiter : public engine::Behaviour {
  public:
    void Start() override { StartRoutine(Loop()); }
    engine::Routine Loop() {
        for (;;) {
            ++ticks;
            co_await engine::NextFrame();
        }
    }
    int ticks = 0;
};

class Parked : public engine::Behaviour {
  public:
    void Start() override { StartRoutine(Wait()); }
    engine::Routine Wait() {
        co_await engine::Seconds(1e6f);
        ++woke;
    }
    int woke = 0;
};

// A fresh engine with the log kept quiet.
struct Bench {
    Bench() { engine::Debug::SetEchoToStderr(false); }
    engine::Engine eng;
};

using Clock = std::chrono::steady_clock;

// Runs the timed loop of frames and returns the mean frame time in nanoseconds.
double TimedFrames(benchmark::State& state, engine::Engine& eng) {
    auto t0 = Clock::now();
    int64_t n = 0;
    for (auto _ : state) {
        eng.Step(kDt);
        ++n;
    }
    auto t1 = Clock::now();
    return n ? std::chrono::duration<double, std::nano>(t1 - t0).count() / double(n) : 0.0;
}

// Mean time of one bare loop of virtual Update calls over the behaviours, in nanoseconds.
double FloorNs(const std::vector<engine::Behaviour*>& bs) {
    constexpr int kReps = 20000;
    for (int r = 0; r < 1000; ++r)
        for (auto* b : bs) b->Update();
    auto t0 = Clock::now();
    for (int r = 0; r < kReps; ++r) {
        for (auto* b : bs) b->Update();
        benchmark::ClobberMemory();
    }
    auto t1 = Clock::now();
    return std::chrono::duration<double, std::nano>(t1 - t0).count() / kReps;
}

std::vector<engine::Behaviour*> MakeCounters(int n) {
    std::vector<engine::Behaviour*> out;
    auto* root = engine::GameObject::Create("root");
    for (int i = 0; i < n; ++i) out.push_back(engine::GameObject::Create("c", root)->AddComponent<Counter>());
    return out;
}

// The floor of the next case: 300 virtual Update calls and nothing else.
void BM_Floor_300VirtualCalls(benchmark::State& state) {
    Bench b;
    auto bs = MakeCounters(300);
    for (auto _ : state) {
        for (auto* x : bs) x->Update();
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_Floor_300VirtualCalls);

// A whole frame with 300 updating behaviours; x_floor = frame time / floor time (at most 3).
void BM_Frame_300Updating(benchmark::State& state) {
    Bench b;
    auto bs = MakeCounters(300);
    b.eng.Step(kDt);
    const double floor = FloorNs(bs);
    const double frame = TimedFrames(state, b.eng);
    state.counters["floor_ns"] = floor;
    state.counters["x_floor"] = frame / floor;
}
BENCHMARK(BM_Frame_300Updating);

// The empty frame: what every frame costs before any object.
void BM_Frame_Empty(benchmark::State& state) {
    Bench b;
    b.eng.Step(kDt);
    for (auto _ : state) b.eng.Step(kDt);
}
BENCHMARK(BM_Frame_Empty);

// 1,000 behaviours that override neither Update nor LateUpdate; ns_per_object = frame / 1,000 (under 2).
void BM_Frame_1000Idle(benchmark::State& state) {
    Bench b;
    auto* root = engine::GameObject::Create("root");
    for (int i = 0; i < 1000; ++i) engine::GameObject::Create("i", root)->AddComponent<Idle>();
    b.eng.Step(kDt);
    state.counters["ns_per_object"] = TimedFrames(state, b.eng) / 1000;
}
BENCHMARK(BM_Frame_1000Idle);

// 300 routines parked on a long timed wait; ns_per_routine = frame / 300 (under 2).
void BM_Frame_300ParkedRoutines(benchmark::State& state) {
    Bench b;
    auto* root = engine::GameObject::Create("root");
    for (int i = 0; i < 300; ++i) engine::GameObject::Create("p", root)->AddComponent<Parked>();
    b.eng.Step(kDt);
    state.counters["ns_per_routine"] = TimedFrames(state, b.eng) / 300;
}
BENCHMARK(BM_Frame_300ParkedRoutines);

// 50 trigger colliders, half of them overlapping a neighbour, in a steady frame; allocs_per_frame = 0.
void BM_Frame_50Colliders(benchmark::State& state) {
    Bench b;
    for (int i = 0; i < 50; ++i) {
        auto* go = engine::GameObject::Create("box");
        go->transform().localPosition = {float(i / 2) * 40.0f + float(i % 2) * 5.0f, 0, 0};
        go->AddComponent<engine::BoxCollider>()->size = {10, 10};
        go->AddComponent<Idle>();
    }
    b.eng.Step(kDt);
    b.eng.Step(kDt);
    const uint64_t before = zvbench::AllocationCount();
    int64_t frames = 0;
    for (auto _ : state) {
        b.eng.Step(kDt);
        ++frames;
    }
    state.counters["allocs_per_frame"] = double(zvbench::AllocationCount() - before) / double(frames);
}
BENCHMARK(BM_Frame_50Colliders);

// A busy scene: 1,000 behaviours turning their objects and 100 routines resumed every frame.
void BM_EngineFrame(benchmark::State& state) {
    Bench b;
    auto* root = engine::GameObject::Create("root");
    for (int i = 0; i < 1000; ++i) engine::GameObject::Create("s", root)->AddComponent<Spinner>();
    for (int i = 0; i < 100; ++i) engine::GameObject::Create("w", root)->AddComponent<Waiter>();
    b.eng.Step(kDt);
    for (auto _ : state) b.eng.Step(kDt);
    state.SetLabel("1000 behaviours, 100 routines");
}
BENCHMARK(BM_EngineFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
