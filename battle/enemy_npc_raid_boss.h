// The raid boss: an enemy whose HP lives in a shared raid document that every attacker lowers.
#pragma once

#include <cstdint>
#include <string>

#include "battle/enemy_npc.h"

// The set-up reads the boss's raid document before the battle ("name", "hp", "maxHp"); the
// damage sharing and the leaderboard grow with the online raid. Main thread only.
class EnemyNPCRaidBoss : public EnemyNPC {
public:
    // The document of the collection "raids" that holds this boss.
    std::string documentName;
    // The HP the boss had when this battle read it.
    int initialHp = 0;
    // Every hit's reduced and crit-doubled damage, before absorb, rebound, shields and the cap.
    std::int64_t TotalDamageTaken = 0;
};
