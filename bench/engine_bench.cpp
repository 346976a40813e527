// Time per frame of a scene with 1,000 active behaviours and 100 running routines.
#include <benchmark/benchmark.h>

#include "engine/engine.h"
#include "engine/log.h"

namespace {

class Spinner : public engine::Behaviour {
public:
    void Update() override { transform().localEulerAngles.z += 1.0f; }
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

void BM_EngineFrame(benchmark::State& state) {
    engine::Debug::SetEchoToStderr(false);
    engine::Engine eng;
    auto* root = engine::GameObject::Create("root");
    for (int i = 0; i < 1000; ++i) engine::GameObject::Create("s", root)->AddComponent<Spinner>();
    for (int i = 0; i < 100; ++i) engine::GameObject::Create("w", root)->AddComponent<Waiter>();
    eng.Step(1.0 / 60.0);
    for (auto _ : state) eng.Step(1.0 / 60.0);
    state.SetLabel("1000 behaviours, 100 routines");
}
BENCHMARK(BM_EngineFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
