// Per-element starting values.
#include "data/elemental_stats.h"

ElementalStats::ElementalStats(std::string_view element) {
    if (element == "Fire") {
        baseDamageMultiplier = 1.1f;
    } else if (element == "Lightning") {
        baseCritChance = 0.1f;
    } else if (element == "Wind") {
        baseDodgeChance = 0.1f;
    } else if (element == "Earth") {
        baseResistChance = 0.1f;
        baseDamageReduction = 0.1f;
    } else if (element == "Water") {
        basePurifyChance = 0.1f;
    }
}
