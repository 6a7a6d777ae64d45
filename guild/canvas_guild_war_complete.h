// The guild war result panel that the battle screen shows when such a battle ends.
#pragma once

#include "engine/game_object.h"
#include "ui/text.h"

// Sits on the battle screen's panel object, hidden until Show. Main thread only.
class CanvasGuildWarComplete : public engine::Behaviour {
public:
    static constexpr const char* kPointsFormat = "War Points: {0}";

    ui::Text* warPoints = nullptr;

    // Shows the panel and settles the won battle: the label shows the points it paid.
    void Show();
    void Hide();
    // The way back: the guild screen, the player's health and chakra restored.
    void BackToGuild();
};
