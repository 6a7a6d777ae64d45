// Enemy strength at battle start: mission difficulty, entry override, level band, global override.
#pragma once

#include <optional>

#include "data/battle_data.h"
#include "data/so_stats_override.h"

class EnemyNPC;

// What the scaling reads besides the fighter and its entry.
struct EnemyScalingContext {
    // The chosen mission's difficulty; none or 1 and below means none in force.
    std::optional<float> difficulty;
    // The override loaded from the entry's reference, none when it has none or it failed.
    std::optional<SOStatsOverride> loadedOverride;
    // The level of the player's own fighter, for the level band.
    int playerLevel = 1;
    bool isExpedition = false;
    std::optional<SOStatsOverride> globalOverride;
    std::optional<SOStatsOverride> expeditionOverride;
};

// Stateless; main thread only (it writes the fighter).
class EnemyStatScaler {
public:
    // The four steps in order, each on the values the step before left. The entry's
    // statsOverride is replaced by the difficulty step when a difficulty is in force; the
    // entry is the battle copy's, never the authored record's.
    static void Scale(EnemyNPC& enemy, Characters& entry, const EnemyScalingContext& context);
    // Maximum HP, maximum CP, HP, CP, agility, then every attack's damage range. HP and CP
    // are then held within their maxima. `keepMaxHp` leaves the maximum HP as it is.
    static void MultiplyWith(EnemyNPC& enemy, const SOStatsOverride& x, bool keepMaxHp = false);
};
