// The weighted draw of a reward table.
#include "economy/gacha_draw.h"

#include <vector>

std::optional<std::size_t> GachaDraw::At(std::span<const SOGachaReward> entries, float r) {
    float sum = 0;
    for (const SOGachaReward& entry : entries) sum += entry.probability;
    // Weights 1, 1 and 2 with r = 0.5 give a threshold of 2, and the running totals 1, 2 reach it
    // at index 1.
    const float threshold = sum * r;
    float running = 0;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        running += entries[i].probability;
        if (threshold <= running) return i;
    }
    return std::nullopt;
}

std::optional<std::size_t> GachaDraw::Pick(std::span<const SOGachaReward> entries, engine::Random& rng) {
    return At(entries, static_cast<float>(rng.Value()));
}

std::optional<std::size_t> GachaDraw::PickNotOwned(std::span<const SOGachaReward> entries, engine::Random& rng,
                                                   const Owned& owned) {
    // A draw that is not owned, or an empty table, ends the loop at once.
    for (int draw = 0; draw < kMaxRedraws; ++draw) {
        const std::optional<std::size_t> drawn = Pick(entries, rng);
        if (!drawn || !owned(*drawn)) return drawn;
    }
    std::vector<SOGachaReward> left;
    std::vector<std::size_t> indexOf;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        // Entries without weight are dropped, so a table where only those are unowned yields none.
        if (entries[i].probability <= 0 || owned(i)) continue;
        left.push_back(entries[i]);
        indexOf.push_back(i);
    }
    if (left.empty()) return std::nullopt;
    const std::optional<std::size_t> drawn = Pick(left, rng);
    // The draw indexes the shortened list and must be mapped back: with entry 0 owned, position 1
    // of the rest is entry 2.
    return drawn ? std::optional<std::size_t>(indexOf[*drawn]) : std::nullopt;
}
