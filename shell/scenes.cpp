// Scene builders.
#include "shell/scenes.h"

#include "backend/cloud_functions.h"
#include "backend/firebase_manager.h"
#include "content/template.h"
#include "data/catalogue_loader.h"
#include "data/save_manager.h"
#include "data/wallet.h"
#include "engine/engine.h"
#include "shell/game_manager.h"
#include "shell/launcher.h"
#include "shell/logger.h"
#include "ui/builder.h"

namespace {
// Supplies the builders of the Launcher and Game scenes. The launcher is instantiated from a
// template, while the game scene creates its logger and managers and then its screen.
void BuildMainScene() {
    using namespace ui;
    auto* root = engine::GameObject::Create("Game");
    root->AddComponent<RectTransform>()->Stretch();
    build::Panel(root, "Background", {0, 0, 1920, 1080}, build::palette::kInk);
    auto* label = build::Label(root, "Welcome", {0, 0, 1400, 120}, "The village awaits", 72);
    label->color = build::palette::kGold;
    CanvasFunds::Create(root);
}
}  // namespace

void RegisterScenes() {
    // Comes first because the Launcher builder asks for the template by kTemplate.
    Launcher::RegisterTemplate();
    engine::Scenes::Register("Launcher", [] {
        Logger::Create();
        content::Instantiate(Launcher::kTemplate, nullptr);
    });
    engine::Scenes::Register("Game", [] {
        Logger::Create();
        GameManager::Create();
        FirebaseManager::Create();
        CloudFunctions::Create();
        SaveManager::Create();
        CatalogueLoader::CreateManagers(nullptr);
        // Runs last, so the managers have been created by the time CanvasFunds is.
        BuildMainScene();
    });
}
