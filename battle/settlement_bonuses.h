// The bonuses a guild's settlement buildings give its members' fighters in a guild war.
#pragma once

// Shares and percentages, queued on a fighter and applied once each.
struct SettlementBonuses {
    // Share of max HP and of max CP added to the current and the maximum (ramen).
    float maxHpBonus = 0;
    float maxCpBonus = 0;
    // Percentage of a lasting Strengthen effect (armory).
    float strengthenBonus = 0;
    // Added to the resist chance (temple).
    float resistChanceBonus = 0;
    // Percentage of a lasting AgiUp effect (training hall).
    float agiUpBonus = 0;
};
