// Battle costs: the start of a battle on local content, the scheduler's per-frame fill walk, a
// whole scripted battle, one jutsu hit with its effects, and one turn decision of a pet, an AI
// fighter and an enemy.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <new>
#include <string>
#include <utility>
#include <vector>

#include "battle/atb_system.h"
#include "battle/battle_back.h"
#include "battle/battle_generator.h"
#include "battle/battle_screen.h"
#include "battle/battle_starter.h"
#include "battle/battle_system.h"
#include "battle/canvas_atb_meter.h"
#include "battle/character.h"
#include "battle/enemy_npc.h"
#include "battle/fighter_catalogue.h"
#include "battle/jutsu.h"
#include "battle/pet.h"
#include "battle/pet_catalogue.h"
#include "battle/player.h"
#include "battle/player_ai.h"
#include "battle/spawn_system.h"
#include "battle/target_system.h"
#include "bench/scratch_dir.h"
#include "content/delivery.h"
#include "content/template.h"
#include "data/catalogue_loader.h"
#include "data/content_catalogue.h"
#include "data/item_manager.h"
#include "data/jutsu_manager.h"
#include "data/material_manager.h"
#include "data/player_data.h"
#include "data/resource_manager.h"
#include "data/save_manager.h"
#include "engine/debug_log.h"
#include "engine/engine.h"
#include "engine/paths.h"
#include "engine/settings.h"
#include "engine/time.h"
#include "hub/hub_navigation.h"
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
    bench::ScratchDir dir{"kv_bench_battle"};
    std::unique_ptr<engine::Engine> engine;
    GameManager* manager = nullptr;
    HubNavigation* navigation = nullptr;

    World() {
        engine::Paths::SetDataDir(dir.path());
        engine::Settings::Reload();
        engine::DebugLog::SetEcho(false);
        engine = std::make_unique<engine::Engine>();
        navigation = HubNavigation::Create();
        manager = GameManager::Instance;
        SaveManager* saves = SaveManager::Create();
        saves->data = PlayerData::NewCharacter();
        saves->data->name = "Bench";
        saves->data->level = 12;
        auto* resources = engine::GameObject::Create("Catalogues")->AddComponent<ResourceManager>();
        resources->mainPlayer = {"objects/player/main"};
        resources->battleBacks = {{"pictures/launcher_bg.png"}};
        resources->enemyLists.push_back(
            {NinjaRank::Genin, {{"objects/enemies/genin_0"}, {"objects/enemies/genin_1"}, {"objects/enemies/genin_2"}}});
        navigation->battleScreen->battleBack->backRefs = resources->battleBacks;
        engine->PumpFrames(2);
    }
};

// One engine for every benchmark of the program, made on first use and taken down by main:
// at exit it would go after the function-local statics (catalogues and the like) that its
// objects still reach as they are destroyed.
std::unique_ptr<World> gWorld;

World& TheWorld() {
    if (!gWorld) gWorld = std::make_unique<World>();
    return *gWorld;
}

// From StartBattle to isEventDone: templates, fighters, overrides, scaling and the background.
void BM_StartBattleToSetUpDone(benchmark::State& state) {
    World& world = TheWorld();
    GameUtility::Random().Seed(1);
    BattleStarter* starter = world.navigation->battleScreen->battleStarter;
    double fighters = 0;
    double frames = 0;
    for (auto _ : state) {
        const auto firstFrame = engine::Time::frameCount();
        world.manager->canvasTransition->isEventDone = false;
        world.navigation->StartBattle(BattleGenerator::GenerateBattleData(NinjaRank::Genin, 3, false));
        const bool done = world.engine->PumpUntil(
            [&] { return world.manager->canvasTransition->isEventDone && starter->setupDone(); }, 30, 1.0 / 60);
        if (!done || starter->createdFighters().size() < 3) state.SkipWithError("the set-up did not finish");
        fighters += static_cast<double>(starter->createdFighters().size());
        frames += static_cast<double>(engine::Time::frameCount() - firstFrame);
        state.PauseTiming();
        world.navigation->HideBattleScreen();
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

// The player's commands from a fixed rotation (weapon, jutsu, charge); a jutsu the CP does not
// cover becomes a charge. The command runs where the menu would open.
struct ScriptedTurns {
    std::vector<SOJutsu> techniques;
    int step = 0;
    std::size_t casts = 0;

    ScriptedTurns() {
        auto make = [](const std::string& id, int low, int high, int cp, const std::string& animation, bool aoe) {
            SOJutsu j;
            j.id = id;
            j.minDamage = low;
            j.maxDamage = high;
            j.cpCost = cp;
            j.animationName = animation;
            j.isDamageAoe = aoe;
            j.assetRef = {"objects/jutsu/" + id};
            return j;
        };
        SOJutsu gale = make("wind-2", 58, 76, 55, "cast_charge", false);
        Effect burn;
        burn.name = EffectKind::Burn;
        burn.target = EffectTarget::Enemy;
        burn.percentage = 0.05f;
        burn.turns = 3;
        gale.jutsuEffect.effects.push_back(burn);
        gale.disperseTarget = DisperseTarget::Enemy;
        techniques = {gale, make("fire-1", 34, 48, 35, "cast", true), make("taijutsu-700", 26, 34, 15, "kick", false)};
    }
    void Act(Player* hero) {
        const int command = step++ % 4;
        const SOJutsu& jutsu = techniques[casts % techniques.size()];
        if (command == 0 || command == 2) {
            if (hero->cp >= jutsu.cpCost) {
                ++casts;
                return hero->CastJutsu(jutsu);
            }
            return hero->Charge();
        }
        if (command == 1) return hero->WeaponAttack();
        hero->Charge();
    }
};

// One whole battle of three against three at speed 3: the player with two hired fighters on
// the west places against three enemies, from the start of the battle to the last fall. The
// player's turns come from ScriptedTurns.
void BM_WholeBattle3v3AtSpeed3(benchmark::State& state) {
    World& world = TheWorld();
    PlayerData& me = *SaveManager::Instance->data;
    me.level = 30;
    me.element = "Fire";
    me.ptsHp = 45;
    me.ptsCp = 15;
    me.ptsStr = 40;
    BattleScreen* screen = world.navigation->battleScreen;
    double frames = 0, turns = 0, wins = 0;
    std::uint64_t seed = 1;
    for (auto _ : state) {
        GameUtility::Random().Seed(seed++);
        ScriptedTurns script;
        bool fallen = false;
        Player::screens.toggleMenu = [&script](bool show) {
            if (show && Player::Instance) script.Act(Player::Instance);
        };
        Player::OnPlayerDeath = [&fallen](std::function<void()>) { fallen = true; };
        BattleData record;
        record.stages.push_back({-1,
                                 {Characters(AssetRef{"objects/player/main"}, WestMid),
                                  Characters(AssetRef{"objects/enemies/genin_1"}, WestTop),
                                  Characters(AssetRef{"objects/enemies/genin_2"}, WestBot),
                                  Characters(AssetRef{"objects/enemies/genin_0"}, EastMid),
                                  Characters(AssetRef{"objects/enemies/genin_1"}, EastTop),
                                  Characters(AssetRef{"objects/enemies/genin_2"}, EastBot)}});
        const auto firstFrame = engine::Time::frameCount();
        world.manager->canvasTransition->isEventDone = false;
        world.navigation->StartBattle(record);
        if (!world.engine->PumpUntil([&] { return screen->battleStarter->setupDone(); }, 30, 1.0 / 60)) {
            state.SkipWithError("the set-up did not finish");
            break;
        }
        if (Player* hero = Player::Instance) {
            SOWeapon blade;
            blade.minDamage = 60;
            blade.maxDamage = 90;
            hero->weaponInfo = blade;
        }
        SpawnSystem* spawn = screen->spawnSystem;
        screen->ShowCanvasVs();
        // Frame by frame on the virtual clock: the pump that waits for workers would also sleep
        // between frames, and the battle needs no worker.
        bool done = false;
        for (int frame = 0; frame < 60 * 600 && !done; ++frame) {
            // Speed 3 throughout: a cast's loading overlay hides the speed control.
            engine::Time::setTimeScale(3);
            world.engine->RunFrame(1.0 / 60);
            done = fallen || spawn->GetEnemyCount() == 0;
        }
        if (!done) state.SkipWithError("the battle did not end");
        wins += fallen ? 0 : 1;
        turns += static_cast<double>(Player::Instance ? Player::Instance->playerTurnCount : 0);
        frames += static_cast<double>(engine::Time::frameCount() - firstFrame);
        state.PauseTiming();
        world.navigation->HideBattleScreen();
        world.engine->PumpFrames(3);
        engine::Time::setTimeScale(1);
        Player::screens = {};
        Player::OnPlayerDeath = nullptr;
        state.ResumeTiming();
    }
    state.counters["frames"] = benchmark::Counter(frames, benchmark::Counter::kAvgIterations);
    state.counters["player_turns"] = benchmark::Counter(turns, benchmark::Counter::kAvgIterations);
    state.counters["wins"] = benchmark::Counter(wins, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_WholeBattle3v3AtSpeed3)->Unit(benchmark::kMillisecond)->UseRealTime();

// One jutsu hit that disperses, carries two effects and lands on a target holding four, then
// that target's turn-start effect pass.
void BM_JutsuHitWithEffectsAndTurnStartPass(benchmark::State& state) {
    TheWorld();
    // A field of its own: the battle screen's controller and roster step aside meanwhile.
    BattleSystem* screenBattle = std::exchange(BattleSystem::Instance, nullptr);
    SpawnSystem* screenSpawn = std::exchange(SpawnSystem::Instance, nullptr);
    auto* root = engine::GameObject::Create("HitBattle");
    auto* battle = root->AddComponent<BattleSystem>();
    auto* spawn = root->AddComponent<SpawnSystem>();
    auto* atb = root->AddComponent<ATBSystem>();
    auto* targets = root->AddComponent<TargetSystem>();
    battle->spawnSystem = spawn;
    battle->atbSystem = atb;
    battle->targetSystem = targets;
    auto* heroObject = engine::GameObject::Create("Hero");
    heroObject->AddComponent<engine::Transform2D>();
    auto* hero = heroObject->AddComponent<Player>();
    hero->SetMaxHp(5000);
    hero->SetHp(5000);
    hero->position = WestMid;
    auto* enemyObject = engine::GameObject::Create("Target");
    enemyObject->AddComponent<engine::Transform2D>();
    auto* enemy = enemyObject->AddComponent<EnemyNPC>();
    enemy->tag = "EnemyNPC";
    enemy->position = EastMid;
    enemy->element = Element::Wind;
    enemy->SetMaxHp(1'000'000);
    enemy->statsMod.emplace("EnemyNPC", nullptr);
    enemy->statsMod->dodgeChance = enemy->statsMod->Effective().dodgeChance = 0;
    spawn->Spawn({hero, enemy});
    targets->SetCustomTarget(enemy);
    battle->SetWhosTurn(hero);
    auto effect = [](EffectKind kind, EffectTarget target, bool buff, float pct) {
        Effect e;
        e.name = kind;
        e.target = target;
        e.isBuff = buff;
        e.percentage = pct;
        e.turns = e.turnsLeft = 3;
        e.unresistable = true;
        return e;
    };
    SOJutsu jutsu;
    jutsu.id = "fire-2";
    jutsu.minDamage = 58;
    jutsu.maxDamage = 76;
    jutsu.qteEnabled = false;
    jutsu.disperseTarget = DisperseTarget::Enemy;
    jutsu.jutsuEffect.effects = {effect(EffectKind::Burn, EffectTarget::Enemy, false, 0.05f),
                                 effect(EffectKind::Strengthen, EffectTarget::Self, true, 0.1f)};
    auto* skillObject = engine::GameObject::Create("Skill");
    skillObject->AddComponent<engine::Transform2D>();
    auto* skill = skillObject->AddComponent<Jutsu>();
    skill->jutsuInfo = jutsu;
    skill->SetData(hero);
    std::vector<Effect> held = {effect(EffectKind::Protection, EffectTarget::Self, true, 0.1f),
                                effect(EffectKind::Weaken, EffectTarget::Self, false, 0.1f),
                                effect(EffectKind::HpRegen, EffectTarget::Self, true, 0.02f),
                                effect(EffectKind::Bleed, EffectTarget::Self, false, 0.03f)};
    for (std::size_t i = 0; i < held.size(); ++i) held[i].id = "held" + std::to_string(i);
    for (auto _ : state) {
        state.PauseTiming();
        enemy->effects = held;
        enemy->SetHp(1'000'000);
        enemy->shownTexts.clear();
        hero->effects.clear();
        hero->shownTexts.clear();
        // The flickers and the resume wait a hit starts are stopped, and one frame clears them
        // from the engine's routine list, so every hit meets the same engine.
        enemy->StopAllRoutines();
        atb->Cancel();
        TheWorld().engine->PumpFrames(1);
        state.ResumeTiming();
        skill->InflictDamage();
        enemy->ApplyEffects(true);
    }
    engine::Destroy(skillObject);
    engine::Destroy(enemyObject);
    engine::Destroy(heroObject);
    engine::Destroy(root);
    TheWorld().engine->PumpFrames(1);
    BattleSystem::Instance = screenBattle;
    SpawnSystem::Instance = screenSpawn;
}
BENCHMARK(BM_JutsuHitWithEffectsAndTurnStartPass)->Unit(benchmark::kMicrosecond);

// A field for the turn decisions: the sample catalogues, the authored fighter and pet
// templates, the controller, the roster and the scheduler, and a fighter on each side.
struct DecisionField {
    engine::GameObject* root = nullptr;
    SpawnSystem* spawn = nullptr;
    ATBSystem* atb = nullptr;
    Character* west = nullptr;
    Character* east = nullptr;

    DecisionField() {
        TheWorld();
        static bool catalogues = false;
        if (!catalogues) {
            auto* object = engine::GameObject::Create("BenchCatalogues");
            object->AddComponent<ItemManager>();
            object->AddComponent<JutsuManager>();
            object->AddComponent<MaterialManager>();
            object->AddComponent<ContentCatalogue>();
            CatalogueLoader::Install(CatalogueLoader::LoadSync());
            FighterCatalogue::EnsureLoaded();
            PetCatalogue::EnsureLoaded();
            catalogues = true;
        }
        BattleSystem::Instance = nullptr;
        SpawnSystem::Instance = nullptr;
        root = engine::GameObject::Create("DecisionField");
        auto* system = root->AddComponent<BattleSystem>();
        spawn = root->AddComponent<SpawnSystem>();
        atb = root->AddComponent<ATBSystem>();
        system->spawnSystem = spawn;
        system->atbSystem = atb;
        west = Place("objects/enemies/genin_0", WestMid);
        east = Place("objects/enemies/genin_1", EastMid);
    }
    ~DecisionField() {
        engine::Destroy(root);
        TheWorld().engine->PumpFrames(1);
    }
    Character* Place(const char* templateName, int position) {
        engine::GameObject* o = content::Instantiate(templateName, root);
        auto* c = o->GetComponent<Character>();
        c->position = position;
        c->SetMaxHp(1000000);
        c->SetHp(1000000);
        spawn->Spawn({c});
        return c;
    }
};

// The pet's turn in auto mode: target, cooldown tick, the draw among ready attacks and the
// start of the attack's animation.
void BM_PetTurnDecision(benchmark::State& state) {
    DecisionField field;
    engine::GameObject* o = content::Instantiate("objects/pets/pet_storm_hawk", field.root);
    Pet* pet = o ? o->GetComponent<Pet>() : nullptr;
    if (!pet) return state.SkipWithError("no pet template");
    pet->isAutoMode = true;
    pet->SetData({2, 20000}, field.west, {});
    for (auto _ : state) {
        pet->RemoveAllCooldown();
        pet->HandleMeterFull();
        benchmark::DoNotOptimize(pet->currentAttackIndex());
    }
    state.counters["attacks"] = static_cast<double>(pet->attackInfos.size());
}
BENCHMARK(BM_PetTurnDecision)->Unit(benchmark::kMicrosecond);

// The AI fighter's choice over ten ready jutsu: its cooldowns lowered, the CP test and the draw.
void BM_AiTurnDecision(benchmark::State& state) {
    DecisionField field;
    engine::GameObject* o = content::Instantiate("objects/player/ai_enemy", field.root);
    auto* ai = o ? o->GetComponent<PlayerAi>() : nullptr;
    if (!ai) return state.SkipWithError("no AI fighter template");
    ai->SetDataFromDocument({{"name", "Bench"},
                             {"level", 40},
                             {"jutsus", docdb::List{"fire-0", "fire-1", "fire-2", "water-0", "water-1", "earth-0",
                                                    "earth-1", "wind-0", "taijutsu-700", "genjutsu-1"}}});
    ai->cp = ai->maxCp = 100000;
    for (auto _ : state) {
        for (auto& pair : ai->jutsuCooldowns) pair.second = 0;
        ai->ReduceCooldown(1, true);
        benchmark::DoNotOptimize(ai->ChooseTalent());
        benchmark::DoNotOptimize(ai->ChooseJutsu());
    }
    state.counters["jutsu"] = static_cast<double>(ai->jutsuCooldowns.size());
}
BENCHMARK(BM_AiTurnDecision)->Unit(benchmark::kMicrosecond);

// An enemy's turn: its attack chosen by its action points and the attack's animation started.
void BM_EnemyTurnDecision(benchmark::State& state) {
    DecisionField field;
    auto* enemy = dynamic_cast<EnemyNPC*>(field.east);
    if (!enemy) return state.SkipWithError("no enemy template");
    for (auto _ : state) {
        enemy->isDead = false;
        enemy->TakeTurn();
    }
}
BENCHMARK(BM_EnemyTurnDecision)->Unit(benchmark::kMicrosecond);
}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    gWorld.reset();
    return 0;
}
