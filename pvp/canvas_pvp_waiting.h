// The live match's waiting overlay: what this device waits for, with the seconds waited.
#pragma once

#include <string>

#include "engine/game_object.h"

namespace ui {
class Text;
}

// On the battle screen, hidden until a barrier or the opponent's turn. Counts on the game
// clock. Main thread only.
class CanvasPvpWaiting : public engine::Behaviour {
public:
    static constexpr const char* kSynching = "Synching...";
    static constexpr const char* kOpponentsTurn = "Opponent's turn...";

    ui::Text* waitText = nullptr;
    double tickTimer = 0;
    double secondsWaited = 0;
    std::string baseText;

    void Show(const std::string& text) {
        baseText = text;
        tickTimer = 0;
        secondsWaited = 0;
        gameObject()->SetActive(true);
    }
    void Hide() { gameObject()->SetActive(false); }
};
