// Hub screens: loading their templates by reference and the shared placeholder layout.
#include "hub/hub_screen.h"

#include <memory>

#include "content/template.h"
#include "engine/main_thread.h"
#include "hub/hub_navigation.h"
#include "ui/builder.h"

content::DownloadHandle HubScreen::LoadTemplate(const std::string& reference) {
    auto state = std::make_shared<content::OperationState>();
    state->label = reference;
    // Completion always lands at a later frame, never inside the call, like a real load.
    engine::MainThread::Post([state] {
        if (content::Templates::Find(state->label)) {
            state->progress = 1;
            state->Finish(content::OpStatus::Succeeded);
        } else {
            state->Finish(content::OpStatus::Failed, "no template named " + state->label);
        }
    });
    return content::DownloadHandle(state);
}

void HubScreen::BuildPlaceholder(engine::GameObject& root, const std::string& title) {
    using namespace ui;
    namespace pal = build::palette;
    root.AddComponent<RectTransform>()->Stretch();
    build::Fill(&root, "Background")->AddComponent<Image>()->color = pal::kInk;
    build::Panel(&root, "Header", {0, 0, 1920, 150}, pal::kPanel, {0.5f, 0})->GetComponent<RectTransform>()->position =
        {0, 75};
    // Centred in the header right of the status bar, which draws above the hub screens.
    build::Label(&root, "Title", {380, 75, 1000, 110}, title, 72, TextAlign::MiddleCenter, {0.5f, 0})->color = pal::kGold;
    auto* back = build::TextButton(&root, "BtnBack", {-170, -90, 280, 90}, "Back", pal::kButton, 36, {1, 1});
    engine::Ref<engine::GameObject> self = root.ref();
    back->onClick.AddListener([self] {
        if (HubNavigation::Instance && self) HubNavigation::Instance->CloseHubScreen(self.get());
    });
}
