// Loading the Mt. Vizodu screen from the village.
#include "world/canvas_mount_vizodu.h"

#include "content/template.h"
#include "engine/debug_log.h"
#include "hub/hub_navigation.h"
#include "hub/hub_screen.h"
#include "shell/canvas_transition.h"
#include "shell/game_manager.h"
#include "shell/game_utility.h"
#include "world/mount_vizodu_screen.h"

// Pops the entry panel in and, on request, swaps the village for the Mt. Vizodu screen.
// GoToMtVizodu hands its work to the screen transition as a callback; that callback starts an
// asynchronous load, whose completion builds the screen, closes an open village and stores the new
// root in HubNavigation. The hub is looked up again on completion because it may be gone by then.
void CanvasMountVizodu::OnEnable() {
    if (main) GameUtility::PopIn(main);
}

void CanvasMountVizodu::GoToMtVizodu() {
    GameManager* manager = GameManager::Instance;
    if (!manager || !manager->canvasTransition) return;
    auto load = [] {
        HubNavigation* game = HubNavigation::Instance;
        if (!game) return;
        // Copied into a local so that the completion handler carries its own text and need not
        // read it from a hub that may no longer exist.
        const std::string reference = game->assetRefMtVizoduScreen;
        HubScreen::LoadTemplate(reference).OnCompleted([reference](content::DownloadHandle handle) {
            HubNavigation* owner = HubNavigation::Instance;
            if (!owner) return handle.Release();
            if (handle.Status() != content::OpStatus::Succeeded) {
                return engine::DebugLog::Error(kLoadFailure + handle.Error());
            }
            engine::GameObject* root = content::Instantiate(reference, nullptr);
            auto* screen = root ? root->GetComponent<MountVizoduScreen>() : nullptr;
            if (!screen) {
                if (root) engine::Destroy(root);
                return engine::DebugLog::Error(std::string(kLoadFailure) + "the template built no Mt. Vizodu screen");
            }
            root->SetLayer(GameManager::kHubScreenLayer);
            // Only an open village is closed: the toggle would otherwise open one.
            if (owner->villageScreen) owner->ToggleVillageScreen();
            screen->SetLoadHandle(std::move(handle));
            // Comes after the checks above, so a failed load or a template without the screen
            // component leaves the earlier mountain screen in place.
            if (owner->mtVizoduScreen && owner->mtVizoduScreen != root) engine::Destroy(owner->mtVizoduScreen);
            owner->mtVizoduScreen = root;
        });
    };
    manager->canvasTransition->Show(load, {}, {}, CanvasTransition::kSlideTime, CanvasTransition::kHoldTime);
}
