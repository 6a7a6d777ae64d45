// Scene builders.
#include "hub/scenes.h"

#include "backend/cloud_functions.h"
#include "backend/firebase_manager.h"
#include "content/template.h"
#include "data/catalogue_loader.h"
#include "data/logger.h"
#include "data/player_materials.h"
#include "data/player_materials_corrector.h"
#include "data/save_manager.h"
#include "data/wallet.h"
#include "engine/engine.h"
#include "entry/canvas_title_screen.h"
#include "entry/launcher.h"
#include "hub/hub_navigation.h"
#include "hub/main_hub.h"
#include "shell/game_manager.h"
#include "ui/builder.h"

namespace {
// Registers the builders of the launcher and game scenes. The game's builder sets up the
// singletons first and calls BuildMainScene last, because MainHub::Create reads
// HubNavigation::Instance and SaveManager::Instance while it runs. The GameManager is not created
// here: without one the hub is not built and the funds canvas is not handed over.
void BuildMainScene() {
    using namespace ui;
    auto* root = engine::GameObject::Create("Game");
    root->AddComponent<RectTransform>()->Stretch();
    MainHub::Create(root);
    CanvasFunds* funds = CanvasFunds::Create(root);
    if (GameManager::Instance) GameManager::Instance->canvasFunds = funds;
    CanvasTitleScreen::Create();
}
}  // namespace

void RegisterScenes() {
    Launcher::RegisterTemplate();
    engine::Scenes::Register("Launcher", [] {
        Logger::Create();
        content::Instantiate(Launcher::kTemplate, nullptr);
    });
    engine::Scenes::Register("Game", [] {
        Logger::Create();
        HubNavigation::Create();
        FirebaseManager::Create();
        CloudFunctions::Create();
        SaveManager::Create();
        // Both components live on the catalogue object, so they are skipped when it could not be
        // made.
        if (engine::GameObject* catalogues = CatalogueLoader::CreateManagers(nullptr)) {
            catalogues->AddComponent<PlayerMaterialsCorrector>();
            catalogues->AddComponent<PlayerMaterials>();
        }
        BuildMainScene();
    });
}
