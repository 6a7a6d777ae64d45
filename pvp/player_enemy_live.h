// The live opponent's fighter: a player kind whose every action arrives as a room signal.
#pragma once

#include <string>

#include "battle/character.h"

// Main thread only.
class PlayerEnemyLive : public Character {
public:
    std::string userId;
};
