// The per-element starting values a fighter's derived stats are built on.
#pragma once

#include <string_view>

// Every element starts from 100 HP and 100 CP; the chances and multipliers below differ by
// element. An element name the game does not know keeps the start values.
class ElementalStats {
public:
    explicit ElementalStats(std::string_view element);

    int baseHp = 100;
    int baseCp = 100;
    float baseAgility = 3;
    float baseDamageMultiplier = 1;
    float baseCritChance = 0;
    float baseDodgeChance = 0;
    float baseResistChance = 0;
    float baseDamageReduction = 0;
    float basePurifyChance = 0;
};
