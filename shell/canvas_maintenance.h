// The maintenance notice: shown instead of the game while the servers are under maintenance.
#pragma once

#include <string>

#include "engine/game_object.h"
#include "ui/text.h"
#include "ui/widgets.h"

// Owned by the game manager. Once shown it is never hidden: its only button closes the game.
class CanvasMaintenance : public engine::Behaviour {
public:
    static constexpr const char* kTemplate = "CanvasMaintenance";

    ui::Text* message = nullptr;
    ui::Button* btnClose = nullptr;

    void Show(const std::string& text);
    void CloseGame();

    static void RegisterTemplate();
};
