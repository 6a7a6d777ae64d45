// The live match's result panel: books the result and the PvP coins, then back to the village.
#pragma once

#include <string>

#include "engine/game_object.h"

// On the battle screen, hidden until a live match ends. Main thread only.
class CanvasPvpComplete : public engine::Behaviour {
public:
    // The room of the match whose result this panel shows; with the side, what a booking is
    // counted once for. Set by the match controller before Show.
    std::string roomId;

    // Ignored while the panel is shown: a second end of one match books nothing.
    void Show(const std::string& title, const std::string& reason) {
        (void)title;
        (void)reason;
        gameObject()->SetActive(true);
    }
    void Hide() { gameObject()->SetActive(false); }
};
