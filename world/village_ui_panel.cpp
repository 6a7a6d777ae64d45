// The least form of the village's loadable panels.
#include "world/village_ui_panel.h"

#include "content/template.h"
#include "shell/game_utility.h"
#include "ui/builder.h"

// Registers a plain titled window for each loadable panel name that has no template yet. The
// heading comes from the name itself: a leading "Canvas" is dropped and the rest is split into
// words, so "CanvasGacha" gives "Gacha", while a name without the prefix is split whole.
std::string VillageUiPanel::TitleOf(const std::string& name) {
    std::string_view text = name;
    if (text.rfind("Canvas", 0) == 0) text.remove_prefix(6);
    return GameUtility::SplitCamelCase(text);
}

void VillageUiPanel::RegisterTemplates() {
    for (const char* name : kNames) {
        // A template registered earlier under the name is kept, and a second call adds nothing.
        if (content::Templates::Find(name)) continue;
        // Captured by value, as the builder runs after this loop has moved on.
        const std::string title = TitleOf(name);
        content::Templates::Register(name, [title](engine::GameObject& root) {
            using namespace ui;
            namespace pal = build::palette;
            root.AddComponent<RectTransform>()->Stretch();
            // A shade over the village: the panel is modal while it is open.
            build::Fill(&root, "Shade")->AddComponent<Image>()->color = pal::kShade;
            auto* panel = root.AddComponent<VillageUiPanel>();
            auto* window = build::Panel(&root, "Window", {0, 0, 1100, 560}, pal::kPanel);
            build::Label(window, "Title", {0, 70, 1000, 90}, title, 52, TextAlign::MiddleCenter, {0.5f, 0})->color =
                pal::kGold;
            build::Label(window, "WillHold", {0, -10, 1000, 200},
                         "This event's offers and rewards open here while the event runs.", 34)
                ->color = pal::kMuted;
            auto* close = build::TextButton(window, "BtnClose", {0, -70, 260, 80}, "Close", pal::kButton, 32, {0.5f, 1});
            engine::Ref<VillageUiPanel> self = panel->RefAs(panel);
            // Closing destroys the object this button belongs to, so the panel is reached through
            // a Ref.
            close->onClick.AddListener([self] {
                if (VillageUiPanel* open = self.get()) open->Close();
            });
        });
    }
}
