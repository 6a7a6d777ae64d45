// The error screen: the end of the road for every fatal failure, with its error code.
#pragma once

#include <string>

#include "data/error_code.h"
#include "engine/game_object.h"
#include "ui/text.h"
#include "ui/widgets.h"

// Owned by the game manager (`GameManager::ShowError` fills and shows it). Once shown it is
// never hidden: both of its buttons end the application. Main thread only.
class CanvasError : public engine::Behaviour {
public:
    static constexpr const char* kTemplate = "CanvasError";
    static constexpr const char* kTitleColor = "#88FFFB";

    ui::Text* errorCode = nullptr;
    ui::Button* btnClose = nullptr;
    ui::Button* btnShowAppInStore = nullptr;
    engine::GameObject* spcMsgPanel = nullptr;
    ui::Text* spcMsg = nullptr;

    // Fills the screen without showing it.
    void SetErrorCode(ErrorCode code, const std::string& title, const std::string& message);
    void CloseGame();
    // The store page for an outdated build, then quit.
    void ShowAppInStore();

    // "Error code: {prefix}_{number}\n\n" and the coloured title.
    static std::string CodeText(ErrorCode code, const std::string& title);
    static void RegisterTemplate();
};
