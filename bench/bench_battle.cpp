// Speed of a battle's start: StartBattle to the set-up's release of the curtain, on local content.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <random>

#include "battle/battle_back.h"
#include "battle/battle_screen.h"
#include "battle/battle_starter.h"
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

// From StartBattle to isEventDone: templates, fighters, overrides, scaling and the background.
void BM_StartBattleToSetUpDone(benchmark::State& state) {
    static World world;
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

}  // namespace

BENCHMARK_MAIN();
