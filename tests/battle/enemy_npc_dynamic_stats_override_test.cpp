// The level band of an enemy: multipliers between its two ends.
#include <gtest/gtest.h>

#include "battle/enemy_npc_dynamic_stats_override.h"
#include "test_world.h"

namespace {

// Builds one band by hand and asks it for multipliers inside, outside and exactly on its ends,
// then narrows it to a single level.
TEST(LevelBand, InterpolatesBetweenItsEnds) {
    testing_support::TestWorld world;
    auto* band = engine::GameObject::Create("b")->AddComponent<EnemyNPCDynamicStatsOverride>();
    band->levelMin = 10;
    band->levelMax = 30;
    band->statOvLow = SOStatsOverride{};
    band->statOvHigh = {2, 3, 1, 0.5f};
    struct Case {
        int level;
        float hp, cp, damage;
    };
    // Level 20 is halfway from 10 to 30, so hp is 1 + 0.5 * (2 - 1) = 1.5 and cp 1 + 0.5 * (3 - 1)
    // = 2; 5 and 40 take the nearer end.
    for (const Case c : {Case{20, 1.5f, 2, 0.75f}, Case{5, 1, 1, 1}, Case{40, 2, 3, 0.5f}, Case{10, 1, 1, 1}, Case{30, 2, 3, 0.5f}}) {
        const SOStatsOverride o = band->GetStatsOverride(c.level);
        EXPECT_FLOAT_EQ(o.hpMultiplier, c.hp) << c.level;
        EXPECT_FLOAT_EQ(o.cpMultiplier, c.cp) << c.level;
        EXPECT_FLOAT_EQ(o.damageMultiplier, c.damage) << c.level;
    }
    band->levelMax = 10;
    EXPECT_FLOAT_EQ(band->GetStatsOverride(50).hpMultiplier, 1) << "a one-level band gives the low multipliers";
    EXPECT_EQ(band->GetEnemyNpc(), nullptr);
}

}  // namespace
