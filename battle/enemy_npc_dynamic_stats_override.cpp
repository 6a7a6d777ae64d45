// Interpolating a level band's multipliers.
#include "battle/enemy_npc_dynamic_stats_override.h"

#include <algorithm>

#include "battle/enemy_npc.h"

SOStatsOverride EnemyNPCDynamicStatsOverride::GetStatsOverride(int level) const {
    // A band authored upside down is read with its ends swapped rather than clamping into
    // an empty range.
    const int low = std::min(levelMin, levelMax), high = std::max(levelMin, levelMax);
    const int clamped = std::clamp(level, low, high);
    const float t = levelMin == levelMax ? 0.0f
                                         : static_cast<float>(clamped - levelMin) / static_cast<float>(levelMax - levelMin);
    auto lerp = [t](float a, float b) { return a + (b - a) * t; };
    SOStatsOverride out;
    out.hpMultiplier = lerp(statOvLow.hpMultiplier, statOvHigh.hpMultiplier);
    out.cpMultiplier = lerp(statOvLow.cpMultiplier, statOvHigh.cpMultiplier);
    out.agiMultiplier = lerp(statOvLow.agiMultiplier, statOvHigh.agiMultiplier);
    out.damageMultiplier = lerp(statOvLow.damageMultiplier, statOvHigh.damageMultiplier);
    return out;
}

EnemyNPC* EnemyNPCDynamicStatsOverride::GetEnemyNpc() const { return GetComponent<EnemyNPC>(); }
