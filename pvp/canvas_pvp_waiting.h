// The live match's waiting overlay: what this device waits for, with the seconds waited.
#pragma once

#include <string>

#include "engine/game_object.h"

namespace ui {
class Text;
}

// On the battle screen, hidden until a barrier or the opponent's turn. Counts whole seconds
// on the game clock; a wait that reaches kCheckAfter seconds checks the connection and, when
// it is fine, ends the match as the opponent's disconnection. Main thread only.
class CanvasPvpWaiting : public engine::Behaviour {
public:
    static constexpr const char* kSynching = "Synching...";
    static constexpr const char* kOpponentsTurn = "Opponent's turn...";
    static constexpr const char* kCountFormat = "{0} ({1})";
    static constexpr const char* kCheckingText = "Checking internet connection...";
    static constexpr double kCheckAfter = 20;

    ui::Text* waitText = nullptr;
    double tickTimer = 0;
    double secondsWaited = 0;
    std::string baseText;

    // Restarts the count.
    void Show(const std::string& text);
    void Hide();

    // The overlay as the battle screen holds it, hidden; it takes no taps.
    static CanvasPvpWaiting* Build(engine::GameObject* parent);

protected:
    void Update() override;

private:
    void CheckConnection();
};
