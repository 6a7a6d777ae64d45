// The in-game log console: a hidden panel with a scrolling text of diagnostic lines.
#pragma once

#include <string>

#include "engine/game_object.h"
#include "ui/text.h"
#include "ui/widgets.h"

// Lives for the whole run (it survives scene loads); the text is never cut and never stored.
class Logger : public engine::Behaviour {
public:
    static inline Logger* Instance = nullptr;
    // Above every screen and overlay.
    static constexpr int kConsoleLayer = 200;

    engine::GameObject* bg = nullptr;
    ui::Text* logs = nullptr;
    ui::Scrollbar* scrollbar = nullptr;

    void Log(const std::string& message);
    void Toggle();

    // Logs through the console when there is one, else only to the engine's debug log.
    static void Write(const std::string& message);
    // The device's local date and time in the default text form ("12/30/2026 7:05:09 AM").
    static std::string LocalTimeText();
    // Builds the console (hidden) as a persistent object, unless one exists.
    static Logger* Create();

protected:
    void Awake() override;
    void OnDestroy() override;
};
