// The guild screen's popups: a shade over the whole screen, which takes the presses meant for
// what lies behind, and the window on it.
#pragma once

#include <string>

#include "ui/builder.h"

struct GuildPopup {
    // The shade, hidden, named `name` under the parent; its "Window" child is `window`.
    engine::GameObject* root = nullptr;
    engine::GameObject* window = nullptr;

    static GuildPopup Build(engine::GameObject* parent, const std::string& name, ui::Rect window) {
        GuildPopup popup;
        popup.root = ui::build::Fill(parent, name);
        popup.root->AddComponent<ui::Image>()->color = ui::build::palette::kShade;
        popup.window = ui::build::Panel(popup.root, "Window", window, ui::build::palette::kPanel);
        popup.root->SetActive(false);
        return popup;
    }
};
