// Battles of random stages, for the screens that fight generated enemies.
#pragma once

#include <vector>

#include "data/battle_data.h"
#include "data/ninja_rank.h"

class BattleGenerator {
public:
    // What a generated stage may hold: a battle's own count of enemies is held to this.
    static constexpr int kLeastEnemiesPerStage = 2;
    static constexpr int kMostEnemiesPerStage = 3;
    // A battle of random stages against the rank's enemies (or those given), drawn from the
    // game's random source: the same seed gives the same battle on every platform. Stages 0 and 1
    // share a background, then every further pair draws a new one; stage 0 alone holds the
    // player (position 0); each stage holds 2 or 3 enemies at positions 3 onwards. Without
    // a resource manager or any enemy reference the stages hold no enemies (logged).
    static BattleData GenerateBattleData(NinjaRank rank, int stages, bool isExpedition,
                                         const std::vector<AssetRef>* enemies = nullptr);
};
