// Settlement buffs by building and level.
#include <gtest/gtest.h>

#include "guild/guild_status.h"

namespace {

// Level 0 and a building without a buff give 0. Names are matched by case: ramen at level 3 gives
// 0.6, Ramen gives 0.
TEST(GuildStatus, SettlementBuffGrowsWithTheBuildingLevel) {
    struct Case {
        const char* building;
        int level;
        float buff;
    };
    for (const Case c : {Case{"ramen", 3, 0.6f}, Case{"temple", 5, 0.4f}, Case{"training_hall", 2, 0.2f},
                         Case{"armory", 1, 0.2f}, Case{"armory", 0, 0}, Case{"market", 9, 0}, Case{"Ramen", 3, 0}}) {
        EXPECT_FLOAT_EQ(GuildStatus::GetSettlementBuff(c.building, c.level), c.buff) << c.building << " " << c.level;
    }
}

// Each level adds 750 to 2000, so level 3 costs 3500. Levels outside 1 to 5 take the nearest end:
// 0 costs 2000, 9 costs 5000.
TEST(GuildStatus, UpgradeCostRisesToItsCeilingAtTheTopLevel) {
    const struct {
        int level;
        int cost;
    } cases[] = {{1, 2000}, {2, 2750}, {3, 3500}, {4, 4250}, {5, 5000}, {0, 2000}, {9, 5000}};
    for (const auto& c : cases) EXPECT_EQ(GuildStatus::GetSettlementUpgradeCost(c.level), c.cost) << c.level;
}

}  // namespace
