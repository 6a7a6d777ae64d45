// The mission result panel as the battle reaches it: the pending gold and the way back.
#pragma once

#include "engine/game_object.h"

// On the battle screen, hidden until a mission battle is won. Drops, XP and level-up grow
// here with the mission results; for now it holds the gold the leaving battle pays and a
// button back to the village. Main thread only.
class CanvasMissionComplete : public engine::Behaviour {
public:
    // Gold won but not yet added to the wallet; the controller pays it when the battle is
    // left and sets it back to 0.
    static inline int totalGoldReward = 0;

    void Show();
    void Hide();
    // The reward of the doubling advertisement: doubles the pending gold.
    static void DoubleXpAndGold();
};
