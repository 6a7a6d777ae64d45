// Bosses of the offline hunting house, with rewards that scale with the character's level.
#pragma once

#include <optional>
#include <string>

#include "data/asset_ref.h"
#include "data/battle_data.h"

struct SOHuntingHouseOfflineBoss {
    // The player data lists defeated bosses by it.
    std::string id;
    // The boss's battle object.
    AssetRef assetRef;
    BattleData battleData;
    AssetRef icon;
    AssetRef fullBody;
    std::string mName;
    // The fixed XP reward, used when the scaled rewards are not configured.
    int xp = 0;
    int levelRequirement = 0;
    std::string desc;
    int levelMin = 0;
    std::optional<int> xpLow;
    std::optional<int> goldLow;
    int levelMax = 0;
    std::optional<int> xpHigh;
    std::optional<int> goldHigh;

    // Absent optional values read as 0.
    int Xp() const { return xp; }
    int XpLow() const { return xpLow.value_or(0); }
    int XpHigh() const { return xpHigh.value_or(0); }
    int GoldLow() const { return goldLow.value_or(0); }
    int GoldHigh() const { return goldHigh.value_or(0); }

    // levelMin >= 1, levelMax > 0 and all four scaled values set: the screens then grant the
    // scaled gold and XP, otherwise no gold and the fixed XP.
    bool IsConfigured() const;
    int GetGoldForLevel(int level) const;
    int GetXpForLevel(int level) const;

    friend bool operator==(const SOHuntingHouseOfflineBoss&, const SOHuntingHouseOfflineBoss&) = default;
};
