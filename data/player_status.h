// The live status of a character between battles: identity, level, pools and stat allocation.
#pragma once

#include <string>

#include "data/character_stats.h"
#include "data/player_data.h"

// Built from a player data model and its derived fighting stats; battles and screens change
// it, and ApplyToPlayerData writes the persistent part back into the save model. HP, CP and
// agility are derived again at the next construction, so they are never saved. Main thread.
class PlayerStatus {
public:
    static constexpr int MaxFlexPoints = 75;
    static constexpr int MaxResPoints = 75;
    static constexpr int MaxAgiPoints = 250;

    // `kind` is a fighter kind of CharacterStats; with "Player" the derived stats read the
    // save manager's current data, the other fields still come from `data`.
    PlayerStatus(const PlayerData& data, std::string kind);

    CharacterStats stats;
    std::string name;
    int maxCp = 0;
    int cp = 0;
    float agility = 0;
    std::string element;
    int statPts = 0;
    int ptsHp = 0;
    int ptsCp = 0;
    int ptsStr = 0;
    int ptsFlex = 0;
    int ptsCon = 0;
    int ptsPur = 0;
    int ptsRes = 0;
    int ptsAgi = 0;
    int level = 0;
    int xp = 0;
    int maxHp = 0;
    int hp = 0;

    int GetMaxFlexPoints() const { return MaxFlexPoints; }
    int GetMaxResPoints() const { return MaxResPoints; }
    int GetMaxAgiPoints() const { return MaxAgiPoints; }
    // The caps are checked before a point is added: 74 can take one more, 75 cannot.
    bool CanAddFlexPoint() const { return ptsFlex < MaxFlexPoints; }
    bool CanAddResPoint() const { return ptsRes < MaxResPoints; }
    bool CanAddAgiPoint() const { return ptsAgi < MaxAgiPoints; }

    // Writes name, level, xp and the nine stat point fields into the save manager's current
    // data; false (nothing written) when there is none. The caller then saves the game.
    bool ApplyToPlayerData() const;
};
