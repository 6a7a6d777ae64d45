// Program entry: the window by default, or a headless frame-count run.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <memory>
#include <thread>

#include "app/pvp_script.h"
#include "backend/local_backend.h"
#include "backend/store_seed.h"
#include "data/logger.h"
#include "economy/canvas_reward_ad.h"
#include "engine/engine.h"
#include "engine/main_thread.h"
#include "engine/settings.h"
#include "engine/time.h"
#include "hub/game_features.h"
#include "services/purchases.h"
#include "services/rewarded_ads.h"
#include "shell/overlay_manager.h"
#include "hub/scenes.h"
#ifdef KV_WINDOW
#include "sdl/window.h"
#endif

namespace {
struct Options {
    bool headless = false;
    int frames = 0;
    std::string screenshot;
    std::string robot;
    std::string robotShots;
    std::string pvpScript;
};

// "--setting key=value": stores a setting before the game starts (it is saved like any
// other), so a shared world's hosts are named without editing the settings file. A database
// URL holding a password belongs in KV_DATABASE_URL instead, which is never stored.
bool ApplySetting(const std::string& pair) {
    auto eq = pair.find('=');
    if (eq == 0 || eq == std::string::npos) return false;
    engine::Settings::SetString(pair.substr(0, eq), pair.substr(eq + 1));
    return true;
}

bool ParseArgs(int argc, char** argv, Options& o) {
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--headless") o.headless = true;
        else if (a == "--frames" && i + 1 < argc) o.frames = std::atoi(argv[++i]);
        else if (a == "--screenshot" && i + 1 < argc) o.screenshot = argv[++i];
        else if (a == "--robot" && i + 1 < argc) o.robot = argv[++i];
        else if (a == "--robot-shots" && i + 1 < argc) o.robotShots = argv[++i];
        else if (a == "--pvp-script" && i + 1 < argc) o.pvpScript = argv[++i];
        else if (a == "--setting" && i + 1 < argc && ApplySetting(argv[i + 1])) ++i;
        else {
            std::fprintf(stderr,
                         "usage: %s [--headless] [--frames N] [--screenshot FILE.png] [--setting KEY=VALUE]... "
                         "[--robot SCRIPT [--robot-shots DIR]] [--headless --pvp-script FILE]\n",
                         argv[0]);
            return false;
        }
    }
    return true;
}

#ifdef KV_WINDOW
// In the window a purchase asks the player first (nothing is charged in this build);
// headless it completes at once.
void AskBeforePurchases() {
    auto* local = dynamic_cast<services::LocalPurchases*>(&services::PurchaseService::Installed());
    if (!local) return;
    local->SetConfirmer([](const std::string& productId, std::function<void(bool)> answer) {
        if (!OverlayManager::Instance) return answer(false);
        OverlayManager::Instance->ShowConfirmation(
            "Buy " + productId + "?\n(A local stand-in: nothing is charged.)", [answer] { answer(true); },
            [answer] { answer(false); });
    });
}

// In the window a rewarded advertisement is a short panel the player closes; headless the
// reward is earned at once.
void ShowAdvertisementPanels() {
    auto* local = dynamic_cast<services::LocalRewardedAds*>(&services::RewardedAdService::Installed());
    if (local) local->SetPresenter(&CanvasRewardAd::Present);
}
#endif

int RunHeadless(engine::Engine& eng, int frames) {
    const double dt = 1.0 / 60;
    const auto start = std::chrono::steady_clock::now();
    double played = 0;
    for (int i = 0; (frames <= 0 || i < frames) && !eng.quitRequested(); ++i) {
        eng.RunFrame(dt);
        played += dt;
        if (const double pace = pvp_script::Pace(); pace > 0) {
            const auto due = start + std::chrono::duration<double>(played / pace);
            if (due > std::chrono::steady_clock::now()) std::this_thread::sleep_until(due);
        }
        // Workers (downloads, store, HTTP) answer in real time; give them a moment.
        if (engine::MainThread::Pending() == 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    if (Logger::Instance && Logger::Instance->logs) std::fputs(Logger::Instance->logs->text.c_str(), stdout);
    std::printf("headless run ended after %lld frames in scene %s\n",
                static_cast<long long>(engine::Time::frameCount()), eng.activeScene().c_str());
    return 0;
}
}  // namespace

int main(int argc, char** argv) {
    Options options;
    if (!ParseArgs(argc, argv, options)) return 2;
    auto eng = std::make_unique<engine::Engine>();
    // The store and the local service host outlive every object that uses them.
    // A fresh world starts with the sample documents (stored opponents) it lacks.
    // A shared world's seed is its server's (korvalemish-server --seed).
    if (LocalBackend* backend = LocalBackend::Start(); backend && backend->world().empty()) StoreSeed::Apply(backend->store());
    GameFeatures::RegisterAll();
    RegisterScenes();
    int code = 0;
    if (!options.pvpScript.empty()) {
        // A scripted live match needs only the access layer, not the title's road.
        if (!options.headless || !pvp_script::Start(options.pvpScript)) {
            code = 2;
        } else {
            RunHeadless(*eng, 0);
            code = pvp_script::Result() == 0 ? 0 : 1;
        }
    } else if (options.headless) {
        engine::Scenes::Load("Launcher");
        code = RunHeadless(*eng, options.frames);
    } else {
        engine::Scenes::Load("Launcher");
#ifdef KV_WINDOW
        AskBeforePurchases();
        ShowAdvertisementPanels();
        sdl::WindowOptions w;
        w.screenshotPath = options.screenshot;
        w.frames = options.frames;
        w.robotScript = options.robot;
        w.robotShots = options.robotShots;
        if (LocalBackend* backend = LocalBackend::Current()) w.robotStoreFile = backend->databaseFile().string();
        code = sdl::RunWindow(*eng, w);
#else
        std::fprintf(stderr, "built without the window; use --headless\n");
        code = RunHeadless(*eng, options.frames);
#endif
    }
    eng.reset();
    LocalBackend::Stop();
    return code;
}
