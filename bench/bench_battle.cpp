// Battle costs: the action-time scheduler's per-frame fill walk.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "battle/atb_system.h"
#include "battle/battle_system.h"
#include "battle/canvas_atb_meter.h"
#include "battle/character.h"
#include "engine/debug_log.h"
#include "engine/engine.h"
#include "engine/paths.h"
#include "ui/widgets.h"

namespace {
std::atomic<long long> gAllocations{0};
}  // namespace

// Every allocation of the program is counted, so the walk can show it allocates nothing. Kept
// out of line so the compiler pairs the replaced operators with each other, not with malloc.
[[gnu::noinline]] void* operator new(std::size_t size) {
    ++gAllocations;
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
[[gnu::noinline]] void operator delete(void* p) noexcept { std::free(p); }
[[gnu::noinline]] void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace {
class BenchFighter : public Character {};

// Eight fighters with meters, as a full field of six places and two pets has; the walk runs
// once per simulated frame at 60 frames a second and hands out turns as meters fill.
void BM_AtbFillWalk(benchmark::State& state) {
    engine::DebugLog::SetEcho(false);
    engine::Paths::SetDataDir(std::filesystem::temp_directory_path() / "kv_bench_battle");
    engine::Engine eng;
    auto* root = engine::GameObject::Create("Battle");
    root->AddComponent<BattleSystem>();
    auto* atb = root->AddComponent<ATBSystem>();
    int turns = 0;
    for (int i = 0; i < 8; ++i) {
        auto* object = engine::GameObject::Create("Fighter");
        auto* fighter = object->AddComponent<BenchFighter>();
        auto* meterObject = engine::GameObject::Create("Meter", object);
        auto* meter = meterObject->AddComponent<CanvasATBMeter>();
        meter->meter = meterObject->AddComponent<ui::Image>();
        meter->owner = fighter;
        meter->OnMeterFull = [&turns] { ++turns; };
        atb->atbCharacters.push_back({fighter, meter, ATBSystem::FillRate(40.0f + 20.0f * i, 180.0f), 0});
    }
    const long long before = gAllocations.load();
    long long frames = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(atb->FillMeters(1.0 / 60));
        ++frames;
    }
    const long long allocations = gAllocations.load() - before;
    state.counters["allocations_per_frame"] = frames ? static_cast<double>(allocations) / frames : 0;
    state.counters["turns"] = turns;
}
BENCHMARK(BM_AtbFillWalk);
}  // namespace

BENCHMARK_MAIN();
