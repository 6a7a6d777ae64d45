// Stat overrides: the four multipliers that scale an enemy's strength, and references to them.
#pragma once

#include <string>
#include <utility>

// Authored in the "Stats Overrides" content group (stats_overrides.json, "overrides" by
// key) or directly on a battle entry. Values are copied, never shared, so scaling one
// fighter never changes the authored asset.
struct SOStatsOverride {
    float hpMultiplier = 1;
    float cpMultiplier = 1;
    float agiMultiplier = 1;
    float damageMultiplier = 1;

    // Each truncated toward zero.
    int GetHp(int value) const;
    int GetCp(int value) const;
    float GetAgi(float value) const { return agiMultiplier * value; }
    std::pair<int, int> GetDamage(int min, int max) const;

    friend bool operator==(const SOStatsOverride&, const SOStatsOverride&) = default;
};

// A reference to an override asset by its key; an empty key counts as no reference.
struct AssetReferenceSoStatsOverride {
    AssetReferenceSoStatsOverride() = default;
    explicit AssetReferenceSoStatsOverride(std::string assetKey) : key(std::move(assetKey)) {}

    std::string key;
    bool RuntimeKeyIsValid() const;

    friend bool operator==(const AssetReferenceSoStatsOverride&, const AssetReferenceSoStatsOverride&) = default;
};
