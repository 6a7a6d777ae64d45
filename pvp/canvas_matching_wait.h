// The lobby's overlay while the player waits in an own room for another player to enter.
#pragma once

#include <functional>
#include <string>

#include "engine/game_object.h"

namespace ui {
class Button;
class Text;
}  // namespace ui

// Covers the lobby while it is shown, so only its cancel control takes presses. Main thread only.
class CanvasMatchingWait : public engine::Behaviour {
public:
    ui::Text* waitingText = nullptr;
    ui::Button* btnCancel = nullptr;

    void Show(const std::string& text);
    void Hide();
    void SetText(const std::string& text);
    bool IsShown() const;

    // The overlay under `parent`, hidden; the cancel control runs `onCancel`.
    static CanvasMatchingWait* Build(engine::GameObject* parent, std::function<void()> onCancel);
};
