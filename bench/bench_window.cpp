// Window drawing cost: one frame of 500 widgets, 200 of them texts, drawn by the canvas renderer
// in software (an SDL surface, no display needed) and, when a display is there, in a window at
// the default and the reference size; an empty frame gives the display's own cost per frame.
// A battle frame (six fighters, two pets, rain, floating texts; the game's frame loop and the
// drawing) reports its 99th-percentile frame time. The idle cases start the game itself in a
// window drawn by the software renderer, let it settle on the title or the village hub and
// report the share of one core it then uses while nothing happens (cpu_pct).
#include <SDL.h>
#include <SDL_ttf.h>
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "battle/battle_screen.h"
#include "battle/battle_system.h"
#include "battle/character.h"
#include "battle/fighter_catalogue.h"
#include "battle/pet.h"
#include "battle/pet_catalogue.h"
#include "battle/spawn_system.h"
#include "content/template.h"
#include "data/catalogue_loader.h"
#include "data/content_catalogue.h"
#include "data/item_manager.h"
#include "data/jutsu_manager.h"
#include "data/material_manager.h"
#include "data/resource_manager.h"
#include "bench/scratch_dir.h"

#include "engine/debug_log.h"
#include "engine/engine.h"
#include "engine/paths.h"
#include "hub/game_features.h"
#include "sdl/canvas_renderer.h"
#include "sdl/fonts.h"
#include "ui/builder.h"

namespace {
using namespace ui;
namespace pal = build::palette;

// Measures drawing at three levels: a static widget screen drawn without running the game loop, a
// battle where each iteration runs the loop and then draws, and the finished game as a separate
// process whose processor time is sampled from outside. The first two share a pattern: a case
// prepares a data folder and a renderer, then hands the renderer to RunDraw or RunBattle, which
// set up engine and fonts and fill the counters. The text metrics are installed globally, so they
// must be uninstalled before the fixture that owns them goes.
constexpr int kPanels = 10;
constexpr int kImagesPerPanel = 30;  // the panel itself and 29 inside it
constexpr int kTextsPerPanel = 20;

// Ten cards of rows: icons, bars, rounded buttons and labels with colour tags, as a list
// screen has them.
void BuildScreen() {
    auto* root = engine::GameObject::Create("Screen");
    root->AddComponent<RectTransform>()->Stretch();
    for (int p = 0; p < kPanels; ++p) {
        // Two rows of five cards. Centres run from -760 to 760 in steps of 380, so cards 370 wide
        // leave gaps of 10 and the screen spans -945 to 945.
        float x = -760 + static_cast<float>(p % 5) * 380, y = p < 5 ? -270 : 270;
        auto* card = build::Panel(root, "Card" + std::to_string(p), {x, y, 370, 520}, pal::kPanel);
        card->GetComponent<Image>()->cornerRadius = 16;
        // Counts what the card holds so far, starting with the card itself. The ten rows bring it
        // to 26 images (10 icons, five bars of two, five button backgrounds) and 15 texts (10
        // names, five button captions). The loops at the end add 4 and 5 more to reach 30 and 20,
        // which over ten cards makes the 500 widgets. A new widget in a row must be counted here
        // too, or the total drifts.
        int images = 1, texts = 0;
        for (int row = 0; row < 10; ++row) {
            float ry = -230 + static_cast<float>(row) * 50;
            auto* icon = build::Panel(card, "Icon", {-150, ry, 40, 40}, pal::kPanelLight);
            icon->GetComponent<Image>()->cornerRadius = 8;
            ++images;
            build::Label(card, "Name", {-30, ry, 180, 40},
                         "Item " + std::to_string(p * 10 + row) + " <color=#F5C242>x" + std::to_string(row + 1) + "</color>",
                         24, TextAlign::MiddleLeft);
            ++texts;
            if (row % 2 == 0) {
                auto* fill = build::Bar(card, "Bar", {120, ry, 110, 16}, {0, 0, 0, 0.6f}, pal::kAccent);
                // Only even rows have a bar, so the fills go from 0 to 0.8 in steps of 0.2.
                fill->SetFill(0.1f * static_cast<float>(row));
                images += 2;
            } else {
                build::TextButton(card, "Buy", {120, ry, 110, 40}, std::to_string(row * 150) + " g", pal::kButton, 22);
                ++images;
                ++texts;
            }
        }
        while (images < kImagesPerPanel) {
            build::Panel(card, "Deco", {-170.0f + static_cast<float>(images) * 4, 250, 3, 3}, pal::kGold);
            ++images;
        }
        while (texts < kTextsPerPanel) {
            build::Label(card, "Note", {0, 240, 340, 20}, "Note " + std::to_string(texts), 16);
            ++texts;
        }
    }
}

// Members are destroyed in reverse order, and the metrics are built on the font library, so they
// must stay declared after it.
struct Fixture {
    engine::Engine engine;
    std::unique_ptr<sdl::FontLibrary> fonts;
    std::unique_ptr<sdl::FontMetrics> metrics;
};

// Draws the same scene over and over without running an engine frame, so only the drawing and the
// present are timed. With widgets false the scene stays empty, and the result is the base cost to
// compare the full screen with.
void RunDraw(benchmark::State& state, SDL_Renderer* renderer, bool widgets) {
    Fixture f;
    f.fonts = std::make_unique<sdl::FontLibrary>(sdl::DefaultFontPaths());
    if (!f.fonts->available()) {
        state.SkipWithError("font files missing");
        return;
    }
    f.metrics = std::make_unique<sdl::FontMetrics>(*f.fonts);
    // Hands over a plain pointer while the fixture keeps ownership. The metrics go in before any
    // widget is built, and the matching call with nullptr at the end must run before the fixture
    // is destroyed.
    TextMetrics::Install(f.metrics.get());
    if (widgets) BuildScreen();
    {
        // The inner block ends the canvas while its renderer, fonts and metrics still exist; the
        // caller destroys the renderer only after this function returns.
        sdl::CanvasRenderer canvas(renderer, *f.fonts, f.metrics.get());
        // One frame is drawn before the loop, so the first rendering of the texts stays out of the
        // timing and out of the rendered count taken next.
        canvas.Draw(f.engine, 0);
        SDL_RenderPresent(renderer);
        const auto renderedBefore = canvas.textCache().rendered();
        double t = 0;
        for (auto _ : state) {
            // The clock moves by a fixed 1/60 s per frame, whatever the frame really took, so the
            // run does not depend on the machine's speed.
            canvas.Draw(f.engine, t += 1.0 / 60);
            SDL_RenderPresent(renderer);
        }
        state.counters["widgets"] = canvas.lastFrame().images + canvas.lastFrame().texts;
        state.counters["texts"] = canvas.lastFrame().texts;
        state.counters["draw_calls"] = canvas.lastFrame().drawCalls;
        // Shows how well the text cache holds: 0 means no text was rendered again during the loop,
        // while 50 renderings over 100 frames would show as 0.5.
        state.counters["texts_rendered_per_frame"] =
            static_cast<double>(canvas.textCache().rendered() - renderedBefore) / static_cast<double>(state.iterations());
    }
    TextMetrics::Install(nullptr);
}

// The case's data folder, gone when the case ends.
[[nodiscard]] std::unique_ptr<bench::ScratchDir> Prepare() {
    // Log echo is turned off so that console output does not add to the measured frames.
    engine::DebugLog::SetEcho(false);
    auto data = std::make_unique<bench::ScratchDir>("kv_bench_window");
    engine::Paths::SetDataDir(data->path());
    return data;
}

int Width(const benchmark::State& state) { return static_cast<int>(state.range(0)); }
// Sizes are 16:9 and follow from the width alone: 1280 gives 720 and 1920 gives 1080. The
// multiplication comes first, because 9 / 16 in integers is 0.
int Height(const benchmark::State& state) { return Width(state) * 9 / 16; }
std::string Size(const benchmark::State& state) {
    return std::to_string(Width(state)) + "x" + std::to_string(Height(state));
}

void BM_DrawFrameSoftware(benchmark::State& state) {
    // Must be kept in a variable for the whole case: the folder is deleted when this pointer goes.
    const auto data = Prepare();
    TTF_Init();
    SDL_Surface* target = SDL_CreateRGBSurfaceWithFormat(0, Width(state), Height(state), 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* renderer = target ? SDL_CreateSoftwareRenderer(target) : nullptr;
    if (!renderer) {
        state.SkipWithError(SDL_GetError());
    } else {
        state.SetLabel("software renderer, " + Size(state) + " surface");
        RunDraw(state, renderer, true);
        // The software renderer draws into the surface, so it is destroyed first and the surface
        // freed after it.
        SDL_DestroyRenderer(renderer);
    }
    if (target) SDL_FreeSurface(target);
    TTF_Quit();
}

// A hidden window of the benchmark's size with the accelerated renderer, for `run`.
template <class Run>
void InWindow(benchmark::State& state, const std::string& what, Run run) {
    const auto data = Prepare();
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        state.SkipWithError("no display (run under xvfb-run for the window case)");
        return;
    }
    TTF_Init();
    SDL_Window* window = SDL_CreateWindow("bench", 0, 0, Width(state), Height(state), SDL_WINDOW_HIDDEN);
    // Index -1 lets SDL take the first driver that offers acceleration. Which one that is depends
    // on the machine, so its name goes into the label beside the figures.
    SDL_Renderer* renderer = window ? SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED) : nullptr;
    if (!renderer) {
        state.SkipWithError(SDL_GetError());
    } else {
        SDL_RendererInfo info{};
        SDL_GetRendererInfo(renderer, &info);
        state.SetLabel(std::string("window renderer ") + (info.name ? info.name : "?") + ", " + what + Size(state));
        run(renderer);
        // Teardown runs against the order of creation: renderer, window, fonts, then SDL itself.
        SDL_DestroyRenderer(renderer);
    }
    if (window) SDL_DestroyWindow(window);
    TTF_Quit();
    SDL_Quit();
}

void WindowCase(benchmark::State& state, bool widgets) {
    InWindow(state, "", [&](SDL_Renderer* renderer) { RunDraw(state, renderer, widgets); });
}

// The battle screen with six fighters on their places, two pets beside two of them, the rain
// and a floating text every few frames; each iteration is one frame of the game loop and its
// drawing, and the 99th percentile of those frames is reported.
void RunBattle(benchmark::State& state, SDL_Renderer* renderer) {
    Fixture f;
    f.fonts = std::make_unique<sdl::FontLibrary>(sdl::DefaultFontPaths());
    if (!f.fonts->available()) {
        state.SkipWithError("font files missing");
        return;
    }
    f.metrics = std::make_unique<sdl::FontMetrics>(*f.fonts);
    TextMetrics::Install(f.metrics.get());
    // The scene is built in steps that depend on each other: the manager components exist before
    // the loaded catalogues are installed, and the battle screen's template is registered before
    // it is instantiated.
    auto* catalogues = engine::GameObject::Create("Catalogues");
    catalogues->AddComponent<ItemManager>();
    catalogues->AddComponent<JutsuManager>();
    catalogues->AddComponent<MaterialManager>();
    catalogues->AddComponent<ResourceManager>();
    catalogues->AddComponent<ContentCatalogue>();
    CatalogueLoader::Install(CatalogueLoader::LoadSync());
    FighterCatalogue::EnsureLoaded();
    PetCatalogue::EnsureLoaded();
    GameFeatures::RegisterAll();
    BattleScreen::RegisterTemplate();
    engine::GameObject* screenObject = content::Instantiate(BattleScreen::kTemplate, nullptr);
    auto* screen = screenObject->GetComponent<BattleScreen>();
    screenObject->SetActive(true);
    const char* templates[] = {"objects/player/main", "objects/player/ai_ally", "objects/enemies/genin_0",
                               "objects/player/ai_enemy", "objects/enemies/genin_1", "objects/enemies/genin_2"};
    // Matched by index with the templates above: the first three fighters stand in the west, the
    // last three in the east.
    const int places[] = {WestMid, WestTop, WestBot, EastMid, EastTop, EastBot};
    std::vector<Character*> fighters;
    for (int i = 0; i < 6; ++i) {
        engine::GameObject* o = content::Instantiate(templates[i], screen->field);
        auto* c = o ? o->GetComponent<Character>() : nullptr;
        // A template that does not load, or has no Character, is left out and the battle goes on
        // with fewer fighters. The sprites counter then shows a smaller scene.
        if (!c) continue;
        c->position = places[i];
        // Fighters that come without hit points get 500, set before their meters are reloaded.
        if (c->MaxHp() <= 0) {
            c->SetMaxHp(500);
            c->SetHp(500);
        }
        c->ReloadMeterData();
        fighters.push_back(c);
    }
    screen->spawnSystem->Spawn(fighters);
    const char* pets[] = {"objects/pets/pet_ember_fox", "objects/pets/pet_storm_hawk"};
    for (int i = 0; i < 2 && i < static_cast<int>(fighters.size()); ++i) {
        engine::GameObject* o = content::Instantiate(pets[i], screen->field);
        Pet* pet = o ? o->GetComponent<Pet>() : nullptr;
        if (!pet) continue;
        // With all six fighters present, these are the ones at WestMid and EastMid, so each side
        // has one pet.
        Character* owner = fighters[static_cast<std::size_t>(i == 0 ? 0 : 3)];
        pet->SetData({1, 2000}, owner, {});
        // The flip has to come before the offset is worked out, because the offset reads
        // facingFlipped. A flipped pet has the horizontal part mirrored: a spawnOffset.x of 1.5
        // becomes -1.5, while y stays.
        if (!SpawnSystem::IsWest(owner->position)) pet->Flip();
        const engine::Vec2 offset{pet->facingFlipped ? -pet->spawnOffset.x : pet->spawnOffset.x, pet->spawnOffset.y};
        pet->originalPosition = screen->spawnSystem->GetPosition(owner->position) + offset;
        pet->TeleportToOriginalPosition();
    }
    screen->battleSystem->rainEffect->SetActive(true);
    {
        sdl::CanvasRenderer canvas(renderer, *f.fonts, f.metrics.get());
        // Wall time per frame, and the main thread's processor time per frame (the rest is the
        // renderer's threads, the display server's and the machine's).
        std::vector<double> frames, cpuFrames;
        // Milliseconds of processor time used by the calling thread alone: 2 s and 500,000 ns read
        // as 2000.5. Time spent blocked in the present call does not count here, but it does in
        // the wall time.
        auto cpuNow = [] {
            timespec ts{};
            clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
            return static_cast<double>(ts.tv_sec) * 1e3 + static_cast<double>(ts.tv_nsec) / 1e6;
        };
        double t = 0;
        int frame = 0;
        for (auto _ : state) {
            const auto start = std::chrono::steady_clock::now();
            const double cpuStart = cpuNow();
            // Every sixth frame one fighter gets a damage text, taking turns: frame 6 goes to
            // index 1, frame 12 to index 2, and with six fighters frame 36 returns to index 0. The
            // 600 registered iterations bring 100 such texts. The work falls inside the timed
            // part.
            if (++frame % 6 == 0 && !fighters.empty()) fighters[static_cast<std::size_t>(frame / 6) % fighters.size()]->SpawnDamageValue(frame % 997);
            f.engine.RunFrame(1.0 / 60);
            canvas.Draw(f.engine, t += 1.0 / 60);
            SDL_RenderPresent(renderer);
            frames.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
            cpuFrames.push_back(cpuNow() - cpuStart);
        }
        // Sorts the vector it is given, in place, and reads the index at 99 percent of the size:
        // 594 for 600 frames, so five frames were slower or equal. An empty vector gives 0.
        auto p99 = [](std::vector<double>& v) {
            std::sort(v.begin(), v.end());
            return v.empty() ? 0.0 : v[std::min(v.size() - 1, v.size() * 99 / 100)];
        };
        state.counters["p99_ms"] = p99(frames);
        // Correct only after the p99 call on the line before, which left the frames sorted. Moving
        // this line up would read an arbitrary frame.
        state.counters["median_ms"] = frames.empty() ? 0.0 : frames[frames.size() / 2];
        state.counters["p99_cpu_ms"] = p99(cpuFrames);
        // Counted once after the loop, so collecting the sprites costs the frames nothing.
        state.counters["sprites"] = static_cast<double>(engine::SpriteRenderer::CollectInDrawOrder(screenObject).size());
        state.counters["texts"] = canvas.lastFrame().texts;
    }
    TextMetrics::Install(nullptr);
}

void BM_BattleFrameSoftware(benchmark::State& state) {
    const auto data = Prepare();
    TTF_Init();
    SDL_Surface* target = SDL_CreateRGBSurfaceWithFormat(0, Width(state), Height(state), 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* renderer = target ? SDL_CreateSoftwareRenderer(target) : nullptr;
    if (!renderer) {
        state.SkipWithError(SDL_GetError());
    } else {
        state.SetLabel("software renderer, battle, " + Size(state) + " surface");
        RunBattle(state, renderer);
        SDL_DestroyRenderer(renderer);
    }
    if (target) SDL_FreeSurface(target);
    TTF_Quit();
}

void BM_BattleFrameWindow(benchmark::State& state) {
    InWindow(state, "battle, ", [&](SDL_Renderer* renderer) { RunBattle(state, renderer); });
}

// utime + stime of a process, in seconds.
double CpuSeconds(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string stat((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The command name is in parentheses and may hold spaces; the fields after it are plain.
    const std::size_t close = stat.rfind(')');
    if (close == std::string::npos) return -1;
    // Skips the closing parenthesis and the space after it, so the first word read is field 3. The
    // search ran from the end because the name itself may contain a parenthesis.
    std::istringstream fields(stat.substr(close + 2));
    std::string field;
    unsigned long long utime = 0, stime = 0;
    // After the name: state is field 3; utime and stime are fields 14 and 15.
    for (int i = 3; i <= 15 && fields >> field; ++i) {
        if (i == 14) utime = std::stoull(field);
        if (i == 15) stime = std::stoull(field);
    }
    return static_cast<double>(utime + stime) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

// Reads the whole file anew on each call, which suits polling a log that is still growing. A file
// that cannot be opened reads as empty text.
bool FileHolds(const std::filesystem::path& file, const std::string& what) {
    std::ifstream in(file);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return text.find(what) != std::string::npos;
}

// The game plays `script` (the robot) up to its idle step, then is left alone: each
// iteration samples its CPU time over kIdleSampleSeconds of wall time.
void IdleCase(benchmark::State& state, const char* script, const std::string& where) {
    constexpr double kIdleSampleSeconds = 4;
    constexpr double kReachSeconds = 300;
    if (!std::getenv("DISPLAY")) {
        state.SkipWithError("no display (run under xvfb-run for the idle case)");
        return;
    }
    const bench::ScratchDir data("kv_bench_idle");
    const std::filesystem::path log = data.path() / "game.log";
    std::vector<std::string> args{KV_GAME_BINARY, "--robot", script, "--robot-shots", (data.path() / "shots").string()};
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
        const std::string entry(*e);
        // Inherited values of these two variables are dropped before the new ones are added. With
        // duplicates in the environment, a lookup could return the old value.
        if (entry.rfind("KV_DATA_DIR=", 0) != 0 && entry.rfind("SDL_RENDER_DRIVER=", 0) != 0) env.push_back(entry);
    }
    env.push_back("KV_DATA_DIR=" + (data.path() / "data").string());
    env.push_back("SDL_RENDER_DRIVER=software");
    // These arrays point into the strings of args and env, so neither vector may change until the
    // spawn is done. Both must end with a null pointer.
    std::vector<char*> argv, envp;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    for (auto& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    // The order counts: standard output is opened on the log first, then standard error is made a
    // copy of it. Sharing one file offset keeps the two from overwriting each other.
    posix_spawn_file_actions_addopen(&files, STDOUT_FILENO, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_adddup2(&files, STDOUT_FILENO, STDERR_FILENO);
    pid_t game = 0;
    // posix_spawn returns the error number itself, with 0 for success.
    const int spawned = posix_spawn(&game, args[0].c_str(), &files, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&files);
    if (spawned != 0) {
        state.SkipWithError(("cannot start " + args[0]).c_str());
        return;
    }
    // The wait after the signal reaps the child, so no zombie process is left behind.
    auto stop = [game] {
        kill(game, SIGTERM);
        int status = 0;
        waitpid(game, &status, 0);
    };
    using Clock = std::chrono::steady_clock;
    const auto start = Clock::now();
    bool idle = false;
    // Polls every 200 ms until one of three things happens: the log contains "idling", the game
    // exits (the non-blocking waitpid then no longer returns 0), or 300 seconds pass. Only the
    // first counts as success.
    while (!(idle = FileHolds(log, "idling")) && waitpid(game, nullptr, WNOHANG) == 0 &&
           Clock::now() - start < std::chrono::duration<double>(kReachSeconds))
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
    if (!idle) {
        stop();
        std::ifstream in(log);
        // Prints the game's log before the scratch folder, and the log with it, is deleted on
        // return.
        std::fprintf(stderr, "%s\n", std::string(std::istreambuf_iterator<char>(in), {}).c_str());
        state.SkipWithError(("the game did not reach " + where + " (its output is above)").c_str());
        return;
    }
    // The window's calm before it stops drawing at the display's pace, with room to spare.
    std::this_thread::sleep_for(std::chrono::seconds(2));
    double share = 0;
    for (auto _ : state) {
        const double cpu0 = CpuSeconds(game);
        const auto wall0 = Clock::now();
        std::this_thread::sleep_for(std::chrono::duration<double>(kIdleSampleSeconds));
        const double cpu = CpuSeconds(game) - cpu0;
        const double wall = std::chrono::duration<double>(Clock::now() - wall0).count();
        // Processor seconds per wall second: 0.1 s used in a 4 s sample is 0.025, reported as 2.5
        // percent. More than 100 is possible if several threads are busy. Each iteration
        // overwrites the value, so the counter shows the last sample.
        share = cpu / wall;
        // The reported time is just the sample's length, about 4,000 ms; the figure to look at is
        // cpu_pct.
        state.SetIterationTime(wall);
    }
    stop();
    state.counters["cpu_pct"] = 100 * share;
    state.SetLabel("the game idling on " + where + ", software renderer");
}

void BM_IdleTitle(benchmark::State& state) { IdleCase(state, KV_IDLE_TITLE_SCRIPT, "the title"); }
void BM_IdleHub(benchmark::State& state) { IdleCase(state, KV_IDLE_HUB_SCRIPT, "the hub"); }

void BM_DrawFrameWindow(benchmark::State& state) { WindowCase(state, true); }
void BM_EmptyFrameWindow(benchmark::State& state) { WindowCase(state, false); }
}  // namespace

BENCHMARK(BM_DrawFrameSoftware)->Arg(1280)->Arg(1920)->Unit(benchmark::kMillisecond);
// Window cases are judged by wall time, because waiting for the display or the graphics driver
// uses no processor time in this process.
BENCHMARK(BM_DrawFrameWindow)->Arg(1280)->Arg(1920)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_EmptyFrameWindow)->Arg(1280)->Arg(1920)->Unit(benchmark::kMillisecond)->UseRealTime();
// The iteration count is fixed so that the percentile always rests on 600 frames, ten seconds of
// game time at 1/60 s each.
BENCHMARK(BM_BattleFrameSoftware)->Arg(1280)->Unit(benchmark::kMillisecond)->Iterations(600);
BENCHMARK(BM_BattleFrameWindow)->Arg(1280)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(600);
// Two samples of four seconds each, taken from one game process that is started once before the
// loop.
BENCHMARK(BM_IdleTitle)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(2);
BENCHMARK(BM_IdleHub)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(2);

BENCHMARK_MAIN();
