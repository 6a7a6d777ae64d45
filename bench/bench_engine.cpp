// Frame-loop cost: many live behaviours and running routines in one world.
#include <benchmark/benchmark.h>

#include "bench/scratch_dir.h"
#include "engine/debug_log.h"
#include "engine/engine.h"
#include "engine/paths.h"

namespace {
class Spinner : public engine::Behaviour {
public:
    int ticks = 0;

protected:
    void Update() override { ++ticks; }
};

class RoutineHost : public engine::Behaviour {
public:
    engine::Routine Loop() {
        for (;;) {
            co_await engine::Seconds{0.05};
            co_await engine::NextFrame{};
        }
    }
};

void BM_FrameLoop(benchmark::State& state) {
    engine::DebugLog::SetEcho(false);
    const bench::ScratchDir data("kv_bench_engine");
    engine::Paths::SetDataDir(data.path());
    engine::Engine eng;
    const int objects = static_cast<int>(state.range(0));
    const int routines = static_cast<int>(state.range(1));
    // A realistic shape: screens of panels of cells, not one flat list.
    for (int s = 0; s < objects / 100; ++s) {
        auto* screen = engine::GameObject::Create("screen" + std::to_string(s));
        for (int p = 0; p < 10; ++p) {
            auto* panel = engine::GameObject::Create("panel", screen);
            for (int c = 0; c < 10; ++c) engine::GameObject::Create("cell", panel)->AddComponent<Spinner>();
        }
    }
    auto* host = engine::GameObject::Create("routines");
    for (int r = 0; r < routines; ++r) host->AddComponent<RoutineHost>();
    eng.PumpFrames(1);
    for (std::size_t i = 0; i < host->componentCount(); ++i) {
        auto* h = static_cast<RoutineHost*>(host->component(i));
        h->StartRoutine(h->Loop());
    }
    for (auto _ : state) eng.RunFrame(1.0 / 60);
    state.counters["routines"] = static_cast<double>(eng.routineCount());
}
BENCHMARK(BM_FrameLoop)->Args({10000, 1000})->Args({50000, 1000})->Unit(benchmark::kMicrosecond);
}  // namespace

BENCHMARK_MAIN();
