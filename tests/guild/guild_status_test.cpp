// Settlement buffs by building and level.
#include <gtest/gtest.h>

#include "guild/guild_status.h"

namespace {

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

}  // namespace
