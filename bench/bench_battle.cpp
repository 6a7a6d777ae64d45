// Battle costs: the start of a battle on local content, and the scheduler's per-frame fill walk.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <new>
#include <random>

#include "battle/atb_system.h"
#include "battle/battle_back.h"
#include "battle/battle_screen.h"
#include "battle/battle_starter.h"
#include "battle/battle_system.h"
#include "battle/canvas_atb_meter.h"
#include "battle/character.h"
#include "content/delivery.h"
#include "data/resource_manager.h"
#include "data/save_manager.h"
#include "engine/debug_log.h"
#include "engine/engine.h"
#include "engine/paths.h"
#include "engine/settings.h"
#include "engine/time.h"
#include "shell/canvas_transition.h"
#include "shell/game_manager.h"
#include "shell/game_utility.h"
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

// One world for the whole run: an engine on a virtual clock, the game manager with its
// battle screen, a played character and the sample resource lists.
struct World {
    std::filesystem::path dir;
    std::unique_ptr<engine::Engine> engine;
    GameManager* manager = nullptr;

    World() {
        std::random_device rd;
        dir = std::filesystem::temp_directory_path() / ("kv_bench_battle_" + std::to_string(rd()));
        std::filesystem::create_directories(dir);
        engine::Paths::SetDataDir(dir);
        engine::Settings::Reload();
        engine::DebugLog::SetEcho(false);
        engine = std::make_unique<engine::Engine>();
        manager = GameManager::Create();
        SaveManager* saves = SaveManager::Create();
        saves->data = GameUtility::NewPlayerData();
        saves->data->name = "Bench";
        saves->data->level = 12;
        auto* resources = engine::GameObject::Create("Catalogues")->AddComponent<ResourceManager>();
        resources->mainPlayer = {"objects/player/main"};
        resources->battleBacks = {{"pictures/launcher_bg.png"}};
        resources->enemyLists.push_back(
            {NinjaRank::Genin, {{"objects/enemies/genin_0"}, {"objects/enemies/genin_1"}, {"objects/enemies/genin_2"}}});
        manager->battleScreen->battleBack->backRefs = resources->battleBacks;
        engine->PumpFrames(2);
    }
    ~World() {
        engine.reset();
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
};

// One engine for every benchmark of the program.
World& TheWorld() {
    static World world;
    return world;
}

// From StartBattle to isEventDone: templates, fighters, overrides, scaling and the background.
void BM_StartBattleToSetUpDone(benchmark::State& state) {
    World& world = TheWorld();
    GameUtility::Random().Seed(1);
    BattleStarter* starter = world.manager->battleScreen->battleStarter;
    double fighters = 0;
    double frames = 0;
    for (auto _ : state) {
        const auto firstFrame = engine::Time::frameCount();
        world.manager->canvasTransition->isEventDone = false;
        world.manager->StartBattle(GameUtility::GenerateBattleData(NinjaRank::Genin, 3, false));
        const bool done = world.engine->PumpUntil(
            [&] { return world.manager->canvasTransition->isEventDone && starter->setupDone(); }, 30, 1.0 / 60);
        if (!done || starter->createdFighters().size() < 3) state.SkipWithError("the set-up did not finish");
        fighters += static_cast<double>(starter->createdFighters().size());
        frames += static_cast<double>(engine::Time::frameCount() - firstFrame);
        state.PauseTiming();
        world.manager->HideBattleScreen();
        world.engine->PumpFrames(2);
        state.ResumeTiming();
    }
    state.counters["fighters"] = benchmark::Counter(fighters, benchmark::Counter::kAvgIterations);
    // Frames the set-up spans: at 60 frames a second in the window, frames / 60 seconds.
    state.counters["frames"] = benchmark::Counter(frames, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_StartBattleToSetUpDone)->Unit(benchmark::kMillisecond)->UseRealTime();

class BenchFighter : public Character {};

// Eight fighters with meters, as a full field of six places and two pets has; the walk runs
// once per simulated frame at 60 frames a second and hands out turns as meters fill.
void BM_AtbFillWalk(benchmark::State& state) {
    TheWorld();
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
