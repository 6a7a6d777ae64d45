// The live match's turn timer: 15 seconds a turn, a skip late in the own turn, and an abort
// when the opponent's turn overruns.
#pragma once

#include <functional>

#include "engine/game_object.h"

namespace ui {
class Text;
class Button;
}  // namespace ui

// On the battle screen, hidden until a live turn starts. Counts whole seconds on the game
// clock, so the battle speed scales it; the count may go negative. The turn's skip is run at
// most once per shown turn: each skip is a signal both devices act on, and a second one would
// advance the turn again. Main thread only.
class CanvasPvpTimer : public engine::Behaviour {
public:
    static constexpr int kTurnSeconds = 15;
    // The skip button is offered while this many seconds are left, both ends included.
    static constexpr int kSkipFrom = 13;
    static constexpr int kSkipUntil = 3;
    // The opponent's turn aborts the match once the count reaches this.
    static constexpr int kAbortAt = -10;

    // What the time-out and the skip button do: the battle menu's skip, unless set before
    // the timer first shows.
    std::function<void()> onTimesUp;
    ui::Text* secText = nullptr;
    ui::Button* btnSkip = nullptr;
    int secondsLeft = kTurnSeconds;
    double tickTimer = 0;
    bool isMyTurn = false;

    // A turn shown after the match has finished ends the match instead.
    void Show(bool myTurn);
    void Hide();
    // The skip button: the own turn only.
    void Skip();
    bool skipped() const { return skipped_; }

    // The timer as the battle screen holds it, hidden; `btnSkip` is bound to Skip.
    static CanvasPvpTimer* Build(engine::GameObject* parent);

protected:
    void Start() override;
    void Update() override;

private:
    void RefreshText();
    void RunTimesUp();
    bool skipped_ = false;
};
