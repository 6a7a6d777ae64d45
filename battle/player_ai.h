// A fighter built from another player's document: a teammate, a stored opponent or a defender.
#pragma once

#include <string>

#include "battle/character.h"

// The set-up sets `userId`; loading the player's document and the turn logic grow with the AI
// fighters. Main thread only.
class PlayerAi : public Character {
public:
    std::string userId;
    // The fighter this AI aims at in the current turn; its weapon attacks and jutsu hit it.
    Character* target = nullptr;
};
