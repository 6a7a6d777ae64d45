// The level band of an enemy template: multipliers that grow with the player's level.
#pragma once

#include "data/so_stats_override.h"
#include "engine/game_object.h"

class EnemyNPC;

// Sits on an enemy's template beside its EnemyNPC. The set-up asks for the override of the
// player's level and multiplies the enemy with a copy of it.
class EnemyNPCDynamicStatsOverride : public engine::Behaviour {
public:
    int levelMin = 1;
    SOStatsOverride statOvLow;
    int levelMax = 1;
    SOStatsOverride statOvHigh;

    // The level clamped into the band; each multiplier low + (high - low) x t with t the
    // clamped level's share of the band (0 for a band of one level).
    SOStatsOverride GetStatsOverride(int level) const;
    EnemyNPC* GetEnemyNpc() const;
};
