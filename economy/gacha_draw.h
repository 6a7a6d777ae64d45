// The weighted draw of a reward table, shared by the gacha and the wishing tree.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <span>

#include "data/so_gacha_reward.h"
#include "engine/random.h"

// Weights need not add up to 1: a draw takes a threshold of (sum of weights) x r and returns
// the first entry in table order whose running total reaches it, all in single precision as
// the table's weights are. An empty table draws nothing.
class GachaDraw {
public:
    static constexpr const char* kInvalidDistribution = "Invalid probability distribution.";
    // Draws of an owned reward before the draw is made among the rewards not owned. The
    // weights then decide among those alone, which is where unbounded re-draws would end up.
    static constexpr int kMaxRedraws = 16;

    using Owned = std::function<bool(std::size_t index)>;

    // The entry that r (in [0, 1)) draws; none for an empty table.
    static std::optional<std::size_t> At(std::span<const SOGachaReward> entries, float r);
    static std::optional<std::size_t> Pick(std::span<const SOGachaReward> entries, engine::Random& rng);
    // Draws again while the drawn entry is owned; none when every entry of weight is owned.
    static std::optional<std::size_t> PickNotOwned(std::span<const SOGachaReward> entries, engine::Random& rng,
                                                   const Owned& owned);
};
