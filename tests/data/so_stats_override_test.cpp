// Stat override arithmetic and references.
#include <gtest/gtest.h>

#include "data/so_stats_override.h"

namespace {

// Products lose their fraction: 999 * 1.5 = 1498.5 gives 1498, and 15 * 1.25 = 18.75 gives 18.
TEST(StatsOverride, MultipliersTruncateTowardZero) {
    const SOStatsOverride ones;
    EXPECT_EQ(ones.GetHp(999), 999);
    EXPECT_EQ(ones.GetDamage(10, 15), std::make_pair(10, 15));
    EXPECT_FLOAT_EQ(ones.GetAgi(3.5f), 3.5f);
    const SOStatsOverride o{1.5f, 0.5f, 2, 1.25f};
    EXPECT_EQ(o.GetHp(999), 1498);
    EXPECT_EQ(o.GetCp(7), 3);
    EXPECT_EQ(o.GetHp(-3), -4) << "toward zero, not down";
    EXPECT_EQ(o.GetDamage(10, 15), std::make_pair(12, 18));
    // 3e9 * 1000 exceeds int, so the result must stop at the largest int; a bare cast would be
    // undefined.
    EXPECT_EQ(SOStatsOverride({3e9f, 1, 1, 1}).GetHp(1000), 2147483647);
}

// Empty keys, path characters and spaces are refused.
TEST(StatsOverride, ReferenceKeysAreCheckedBeforeUse) {
    EXPECT_FALSE(AssetReferenceSoStatsOverride().RuntimeKeyIsValid());
    EXPECT_TRUE(AssetReferenceSoStatsOverride("elite_2").RuntimeKeyIsValid());
    EXPECT_FALSE(AssetReferenceSoStatsOverride("../elite").RuntimeKeyIsValid());
    EXPECT_FALSE(AssetReferenceSoStatsOverride("a b").RuntimeKeyIsValid());
}

}  // namespace
