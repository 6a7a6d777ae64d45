// Minigame frame cost: the fruit slicing trial in play with 30 thrown bodies in the air and a
// tap tested against them every frame.
#include <benchmark/benchmark.h>

#include "bench/scratch_dir.h"
#include "content/template.h"
#include "engine/debug_log.h"
#include "engine/engine.h"
#include "engine/input.h"
#include "engine/paths.h"
#include "engine/sprite_renderer.h"
#include "exams/minigame_fruit_ninja.h"

namespace {

void BM_FruitSlicingFrame(benchmark::State& state) {
    engine::DebugLog::SetEcho(false);
    const bench::ScratchDir data("kv_bench_minigame");
    engine::Paths::SetDataDir(data.path());
    engine::Engine eng;
    if (!content::Templates::Find(MinigameFruitNinja::kTemplate)) MinigameFruitNinja::RegisterTemplate();
    engine::GameObject* root = content::Instantiate(MinigameFruitNinja::kTemplate, nullptr);
    auto* game = root->GetComponent<MinigameFruitNinja>();
    engine::Random random(1);
    game->random = &random;
    // One long stage whose own throws never come: the bench throws its bodies itself.
    game->stages = {{1000, 1e6f, 1e6f, 0}};
    game->main->SetActive(true);
    root->SetActive(true);
    eng.PumpFrames(1);
    game->NextRound();
    eng.Advance(6);
    const int bodies = static_cast<int>(state.range(0));
    for (int i = 0; i < bodies; ++i) {
        const PhysObjectTemplate& kind = game->physObjects[static_cast<std::size_t>(i) % game->physObjects.size()];
        auto* object = engine::GameObject::Create(kind.name, game->field);
        object->AddComponent<engine::Transform2D>()->localPosition = {-8.0f + 0.5f * static_cast<float>(i), -6.2f};
        object->AddComponent<engine::SpriteRenderer>()->sprite = kind.sprite;
        auto* body = object->AddComponent<physics::Body2D>();
        body->shape = physics::Shape::Circle;
        body->radius = kind.radius;
        body->mass = kind.mass;
        body->isSensor = true;
        auto* thrown = object->AddComponent<PhysObject>();
        thrown->body = body;
        thrown->isLeft = i % 2 == 0;
        // Kept in the air for the whole run: the cost of a body does not depend on where it is.
        thrown->lifetime = 1e9;
        thrown->outOfSightY = -1e9f;
        thrown->Throw(random);
    }
    eng.PumpFrames(1);
    for (auto _ : state) {
        // A tap on empty sky each frame: the point test runs over every body and finds none.
        engine::Input::ReleasePointer({1900, 20, false});
        eng.RunFrame(1.0 / 60);
    }
    state.counters["bodies"] = static_cast<double>(game->physicsWorld->bodyCount());
    state.counters["live"] = game->inputActive() ? 1 : 0;
}
BENCHMARK(BM_FruitSlicingFrame)->Arg(30)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
