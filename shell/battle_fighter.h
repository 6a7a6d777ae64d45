// What the game utility's battle questions read of a fighter, until the battle engine owns it.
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
