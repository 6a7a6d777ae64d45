// The village raid result panel that the battle screen shows when such a battle ends.
#pragma once

#include "engine/game_object.h"

// Sits on the battle screen's panel object, hidden until Show. Main thread only.
class CanvasVillageRaidComplete : public engine::Behaviour {
public:
    // Fills and shows the panel; the guild subsystem fills the rewards as it grows them.
    void Show();
    void Hide();
};
