// Entries of the gacha pools (the wishing tree, the eggs) and the pools that hold them.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "data/catalogue_ref.h"

enum class GachaRewardType : int { Permanent = 0, Token = 1, Gold = 2, Tp = 3 };

struct SOGachaReward {
    // Weight relative to the other entries of the pool.
    float probability = 0;
    // What an entry without a permanent reward grants.
    GachaRewardType type = GachaRewardType::Token;
    // Tokens, gold or TP granted.
    int intValue = 0;
    // When the permanent reward is clothing and the character is female, this clothing is
    // granted instead.
    int femaleClothingId = 0;
    // The permanent reward (an item, a jutsu or a pet); when set, `type` is not used.
    std::optional<CatalogueRef> permanent;
    // Gold granted instead when the player owns the permanent reward already.
    int goldCounterValue = 0;
    bool isRare = false;

    int GetIntValue() const { return intValue; }
    int GetGoldCounterValue() const { return goldCounterValue; }

    friend bool operator==(const SOGachaReward&, const SOGachaReward&) = default;
};

// How a pool draws by weight belongs to the gacha screens; the pool only keeps its entries.
struct GachaPool {
    std::string id;
    std::vector<SOGachaReward> entries;

    float TotalWeight() const {
        float total = 0;
        for (const SOGachaReward& entry : entries) total += entry.probability;
        return total;
    }

    friend bool operator==(const GachaPool&, const GachaPool&) = default;
};
