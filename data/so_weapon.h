// Weapon entries: a damage range, fixed or growing with the character's level.
#pragma once

#include <string>
#include <string_view>

#include "data/so_item_base.h"
#include "ui/geometry.h"

// When enabled, the damage centre and the percentages of the first three effects move from
// their level-1 value (x) to their level-100 value (y); the other fields are ignored when
// it is clear.
struct ProgressiveStats {
    bool enabled = false;
    ui::Vec2 damage;
    ui::Vec2 effect1Percentage;
    ui::Vec2 effect2Percentage;
    ui::Vec2 effect3Percentage;

    friend bool operator==(const ProgressiveStats&, const ProgressiveStats&) = default;
};

// Every level-dependent value reads the level of the active character (the save manager's
// current data) at the moment of the call; without a played character that is level 1.
class SOWeapon : public SOItemBase {
public:
    // The weapon's model, loaded when the character is dressed.
    AssetRef assetRef;
    int minDamage = 0;
    int maxDamage = 0;
    ProgressiveStats progressiveStats;

    int GetMinDamage() const;
    int GetMaxDamage() const;
    // Uniform from GetMinDamage to GetMaxDamage, both included; the battle calls it for each
    // weapon attack.
    int RollDamage() const;
    // The centre damage of a progressive weapon.
    int GetProgressiveDamage() const;
    // The percentage of "effect1", "effect2" or "effect3" (exact) at the current level; 0 for
    // any other name. It does not look at `enabled`.
    float GetProgressiveEffectValue(std::string_view name) const;

    // The item tooltip with the "[effectN]" markers of the description filled in.
    std::string GetTooltipText() const override;

    // (level - 1) / 99 limited to 0..1: the share of the way from level 1 to level 100.
    static float LevelFactor(int level);
    // The level every level-dependent value uses.
    static int ActiveLevel();

    bool operator==(const SOWeapon&) const = default;
};
