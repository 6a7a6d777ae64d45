// Daily challenge entries.
#pragma once

#include <string>

#include "data/asset_ref.h"
#include "data/battle_data.h"

struct SOChallenge {
    // The player data lists completed challenges by it.
    int id = 0;
    AssetRef enemySprite;
    // Also the lowest character level allowed to start the challenge.
    int enemyBaseLevel = 0;
    std::string title;
    std::string desc;
    int xp = 0;
    int tp = 0;
    BattleData battleData;

    int Xp() const { return xp; }
    void SetXp(int value) { xp = value; }
    int Tp() const { return tp; }
    void SetTp(int value) { tp = value; }

    friend bool operator==(const SOChallenge&, const SOChallenge&) = default;
};
