// The arena screen's part the battle reads: the opponent chosen for an offline PvP battle.
#pragma once

#include <string>

#include "engine/game_object.h"

// Main thread only.
class CanvasArena : public engine::Behaviour {
public:
    // The user id of the opponent of the offline PvP battle being started; empty otherwise.
    static inline std::string opponentUserId;
};
