// The live match's turn timer: 15 seconds a turn, a skip late in the own turn, and an abort
// when the opponent's turn overruns.
#pragma once

#include <functional>

#include "engine/game_object.h"

namespace ui {
class Text;
class Button;
}  // namespace ui

// On the battle screen, hidden until a live turn starts. Counts on the game clock. Main thread
// only.
class CanvasPvpTimer : public engine::Behaviour {
public:
    static constexpr int kTurnSeconds = 15;

    // What the time-out and the skip button do: the battle menu's skip.
    std::function<void()> onTimesUp;
    ui::Text* secText = nullptr;
    ui::Button* btnSkip = nullptr;
    int secondsLeft = kTurnSeconds;
    double tickTimer = 0;
    bool isMyTurn = false;

    void Show(bool myTurn) {
        isMyTurn = myTurn;
        secondsLeft = kTurnSeconds;
        tickTimer = 0;
        gameObject()->SetActive(true);
    }
    void Hide() { gameObject()->SetActive(false); }
    void Skip() {
        if (isMyTurn && onTimesUp) onTimesUp();
    }
};
