// Per-point gains of the stat points and the element modifiers of the derived fighting stats.
#pragma once

// Each user makes its own instance; the values never change.
struct StatFormulaConstants {
    float damagePerPoint = 0.002f;
    float resistancePerPoint = 0.002f;
    float agilityPerPoint = 0.4f;
    int hpCpPerPoint = 30;
    float waterPurifyFactor = 1.5f;
    float earthHpWaterCpFactor = 1.5f;
    float fireDamageLightningCritFactor = 2.5f;
    float windDodgeFactor = 1.25f;
    float earthAgilityPenalty = 0.05f;
    int windHpPenalty = 5;
    float windAgilityBonus = 0.05f;
};
