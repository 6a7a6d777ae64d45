// Main hub: its template and the wiring of its buttons to the game manager.
#include "shell/main_hub.h"

#include "content/template.h"
#include "data/canvas_player_status.h"
#include "data/save_manager.h"
#include "engine/debug_log.h"
#include "shell/game_manager.h"
#include "ui/builder.h"

// Builds the hub screen together with the player status bar, and routes the hub's menu buttons to
// the game manager. Create needs a live game manager; it registers the templates, instantiates the
// hub under the parent and the bar as a separate root, then shares the bar with the manager.
// OnDestroy takes that shared pointer back. The buttons hold no manager pointer and look the
// instance up on each click.
MainHub* MainHub::Create(engine::GameObject* parent) {
    if (!GameManager::Instance) {
        engine::DebugLog::Error("The hub needs the game manager");
        return nullptr;
    }
    RegisterTemplate();
    auto* root = content::Instantiate(kTemplate, parent);
    if (!root) return nullptr;
    auto* hub = root->GetComponent<MainHub>();
    auto* bar = content::Instantiate(CanvasPlayerStatus::kTemplate, nullptr);
    // The hub is still returned when the bar can't be made; playerStatus is then left unset, which
    // OnDestroy allows for.
    if (bar) {
        bar->SetLayer(GameManager::kStatusBarLayer);
        hub->playerStatus = bar->GetComponent<CanvasPlayerStatus>();
        GameManager::Instance->canvasPlayerStatus = hub->playerStatus;
        // Until a character is entered there is nothing to show; entering one shows the bar.
        const SaveManager* saves = SaveManager::Instance;
        if (!saves || !saves->data) bar->SetActive(false);
    }
    return hub;
}

// Clears the manager's pointer only while it still names this hub's bar. If a newer hub has
// already put its own bar there, destroying the old hub must not wipe it.
void MainHub::OnDestroy() {
    GameManager* manager = GameManager::Instance;
    if (manager && playerStatus && manager->canvasPlayerStatus == playerStatus) manager->canvasPlayerStatus = nullptr;
}

void MainHub::RegisterTemplate() {
    // Create instantiates the bar right after the hub, so its template has to be registered along
    // with this one.
    CanvasPlayerStatus::RegisterTemplate();
    content::Templates::Register(kTemplate, [](engine::GameObject& root) {
        using namespace ui;
        namespace pal = build::palette;
        root.AddComponent<RectTransform>()->Stretch();
        auto* hub = root.AddComponent<MainHub>();
        build::Fill(&root, "Background")->AddComponent<Image>()->sprite = "pictures/launcher_bg.png";
        build::Fill(&root, "Shade")->AddComponent<Image>()->color = {0, 0, 0, 0.35f};
        build::Label(&root, "Title", {400, -330, 1040, 100}, "Village of the Hidden Leaf-Blade", 56)->color = pal::kGold;

        auto* menu = build::Panel(&root, "Menu", {0, -210, 1500, 170}, pal::kPanel, {0.5f, 1});
        menu->GetComponent<Image>()->cornerRadius = 18;
        // Buttons are 260 wide and placed 285 apart, leaving gaps of 25. The row runs from -570 -
        // 130 = -700 to 700, so the 1500 wide panel keeps 50 free at each end; another button
        // would need a new spacing.
        auto button = [&](const char* name, float x, const char* caption, Color color) {
            return build::TextButton(menu, name, {x, 0, 260, 110}, caption, color, 36);
        };
        hub->btnVillage = button("BtnVillage", -570, "Village", pal::kAccent);
        hub->btnEvents = button("BtnEvents", -285, "Events", pal::kButton);
        hub->btnGuild = button("BtnGuild", 0, "Guild", pal::kButton);
        hub->btnNinjaTower = button("BtnNinjaTower", 285, "Ninja Tower", pal::kButton);
        hub->btnSettings = button("BtnSettings", 570, "Settings", pal::kPanelLight);

        // The listeners copy this small lookup because the builder's locals are gone by the time
        // of a click. A click without a game manager does nothing.
        auto manager = [] { return GameManager::Instance; };
        hub->btnVillage->onClick.AddListener([manager] {
            if (auto* m = manager()) m->ToVillageScreen(nullptr);
        });
        hub->btnEvents->onClick.AddListener([manager] {
            if (auto* m = manager()) m->ToEventScreen();
        });
        hub->btnGuild->onClick.AddListener([manager] {
            if (auto* m = manager()) m->ToGuildScreen({});
        });
        hub->btnNinjaTower->onClick.AddListener([manager] {
            if (auto* m = manager()) m->ToNinjaTowerScreen();
        });
        hub->btnSettings->onClick.AddListener([manager] {
            if (auto* m = manager()) m->ToggleSettings();
        });
    });
}
