// The record of a battle to start, as challenges and offline bosses author it.
#pragma once

#include <vector>

#include "data/asset_ref.h"
#include "shell/ninja_rank.h"

// One fighter place of a stage: 0 is the player's place, 3 to 5 the enemies'.
struct Characters {
    AssetRef assetRef;
    int position = 0;

    friend bool operator==(const Characters&, const Characters&) = default;
};

struct BattleStage {
    std::vector<Characters> characters;
    // -1 keeps the battle's own background.
    int overrideBattleBackId = -1;

    friend bool operator==(const BattleStage&, const BattleStage&) = default;
};

// Catalogue entries carry one without reading it; the battle set-up reads it.
struct BattleData {
    int battleBackId = 0;
    NinjaRank expeditionRank = NinjaRank::Genin;
    bool isExpedition = false;
    bool isOfflinePvp = false;
    bool isOnlinePvp = false;
    std::vector<BattleStage> stages;
    int bgm = 0;

    friend bool operator==(const BattleData&, const BattleData&) = default;
};
