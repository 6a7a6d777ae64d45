// What the battle questions read of a fighter.
#pragma once

#include <string>
#include <vector>

#include "data/effect.h"

// The battle engine fills one per fighter on the field; the questions only read it.
struct BattleFighter {
    // "Player", "PlayerEnemyLive", "PlayerAllyNPC" ...
    std::string tag;
    // The fighter carries the AI teammate behaviour.
    bool hasPlayerAi = false;
    int maxHp = 0;
    std::vector<Effect> effects;
};
