// The weighted draw shared by the gacha and the wishing tree.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "economy/gacha_draw.h"

namespace {

// Checks the weighted draw on bare tables, in which Table sets nothing but the probability, so
// weight and position alone decide. At is given its threshold and can be checked exactly. Pick and
// PickNotOwned draw from a seeded engine::Random, so they are checked by how often each entry
// comes up and by which results are allowed.
std::vector<SOGachaReward> Table(std::vector<float> weights) {
    std::vector<SOGachaReward> table;
    for (float w : weights) {
        SOGachaReward entry;
        entry.probability = w;
        table.push_back(entry);
    }
    return table;
}

TEST(GachaDraw, TheThresholdPicksTheFirstEntryWhoseRunningTotalReachesIt) {
    const struct {
        const char* what;
        std::vector<float> weights;
        // A fraction of the total weight, not a weight itself. For 0.4, 0.6, 1.0 the total is 2,
        // so 0.25 becomes 0.5; the running totals are 0.4 and then 1.0, which picks entry 1.
        float r;
        std::optional<std::size_t> drawn;
    } cases[] = {
        {"0.6 of 0.5, 0.3, 0.2", {0.5f, 0.3f, 0.2f}, 0.6f, 1},
        {"weights summing to 2", {0.4f, 0.6f, 1.0f}, 0.25f, 1},
        {"the top of the range", {0.5f, 0.3f, 0.2f}, 0.9999f, 2},
        {"a first entry of weight 0 at r 0", {0.0f, 1.0f}, 0.0f, 0},
        {"an entry of weight 0 is stepped over", {1.0f, 0.0f, 1.0f}, 0.75f, 2},
        {"an empty table", {}, 0.5f, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(GachaDraw::At(Table(c.weights), c.r), c.drawn);
    }
}

// Over many seeds each entry comes up about as often as its share of the weights says.
TEST(GachaDraw, EachEntrysShareFollowsItsWeight) {
    // 20000 draws a table keep the chance spread of a share near 0.5 to about 0.0035, well inside
    // the 0.01 allowed below. The seeds are fixed, so a run repeats exactly.
    constexpr int kSeeds = 20, kDraws = 1000;
    const std::vector<std::vector<float>> tables = {
        {0.5f, 0.3f, 0.2f}, {30, 20, 15, 10, 5, 6, 4, 4, 3, 2, 1}, {1, 0, 1}, {0.01f, 0.99f}};
    for (const std::vector<float>& weights : tables) {
        const std::vector<SOGachaReward> table = Table(weights);
        // The weights need not add up to 1: the second table sums to 100, so its weight of 30 must
        // come up in 0.3 of the draws.
        float sum = 0;
        for (float w : weights) sum += w;
        std::vector<int> seen(weights.size());
        for (int seed = 1; seed <= kSeeds; ++seed) {
            engine::Random rng(static_cast<std::uint64_t>(seed));
            for (int i = 0; i < kDraws; ++i) ++seen[*GachaDraw::Pick(table, rng)];
        }
        for (std::size_t i = 0; i < weights.size(); ++i) {
            SCOPED_TRACE("weight " + std::to_string(weights[i]));
            const double share = static_cast<double>(seen[i]) / (kSeeds * kDraws);
            EXPECT_NEAR(share, weights[i] / sum, 0.01);
        }
    }
}

TEST(GachaDraw, RedrawsForOwnedRewardsAreBoundedAndEndDefined) {
    // The heavy first entry makes redraws land on an owned reward again and again, which puts the
    // limit on redraws to work.
    const std::vector<SOGachaReward> table = Table({0.90f, 0.05f, 0.05f});
    const struct {
        const char* what;
        std::vector<bool> owned;
        // An empty optional stands for no reward left to draw, so it can be listed as an allowed
        // result like an index.
        std::vector<std::optional<std::size_t>> allowed;
    } cases[] = {
        {"nothing owned draws anything", {false, false, false}, {0, 1, 2}},
        {"the likely entry owned", {true, false, false}, {1, 2}},
        {"only the rarest left", {true, true, false}, {2}},
        {"every reward owned", {true, true, true}, {std::nullopt}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        for (std::uint64_t seed = 1; seed <= 50; ++seed) {
            engine::Random rng(seed);
            int asked = 0;
            const auto drawn = GachaDraw::PickNotOwned(table, rng, [&](std::size_t i) {
                ++asked;
                return c.owned[i];
            });
            EXPECT_NE(std::find(c.allowed.begin(), c.allowed.end(), drawn), c.allowed.end()) << "seed " << seed;
            // Leaves room for the redraws plus one ownership question per entry, so that the
            // rarest entry is still found for every seed when chance alone misses it.
            EXPECT_LE(asked, GachaDraw::kMaxRedraws + static_cast<int>(table.size()));
        }
    }
    engine::Random rng(1);
    // Nothing is owned here, so the empty result comes from the table having no entries.
    EXPECT_EQ(GachaDraw::PickNotOwned({}, rng, [](std::size_t) { return false; }), std::nullopt);
}

}  // namespace
