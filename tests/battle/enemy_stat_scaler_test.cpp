// Enemy scaling: the four overrides in their order.
#include <gtest/gtest.h>

#include "battle/enemy_npc.h"
#include "battle/enemy_npc_dynamic_stats_override.h"
#include "battle/enemy_stat_scaler.h"
#include "data/logger.h"
#include "engine/debug_log.h"
#include "test_world.h"

namespace {

// Builds an enemy with round numbers, runs EnemyStatScaler on it and checks the pools that result.
// Difficulty and the loaded override first settle what the entry's statsOverride holds; then that
// override, the level band and the global or expedition override multiply the enemy in turn. Scale
// changes the enemy and the entry in place, so the table test builds fresh ones for each row. The
// later tests cover the band's log line and the truncation and limits of MultiplyWith.
SOStatsOverride Uniform(float m) { return {m, m, m, m}; }
SOStatsOverride Hp(float m) { return {m, 1, 1, 1}; }

class Scaling : public ::testing::Test {
protected:
    // Starting from 1000 HP, the end value reads as the product of the multipliers in thousandths,
    // so 2250 means 1.5 x 1.5. The band is a component on the enemy's own object, and a case
    // without a band simply doesn't add it.
    EnemyNPC* Enemy(bool band = false, bool raidBoss = false, const char* tag = "EnemyNPC") {
        auto* o = engine::GameObject::Create("enemy");
        auto* e = o->AddComponent<EnemyNPC>();
        e->tag = tag;
        e->name = "Ditch Bandit";
        e->SetMaxHp(1000);
        e->SetHp(1000);
        e->maxCp = e->cp = 100;
        e->agi = 4;
        e->attackInfos = {{10, 15}, {20, 30}};
        e->isRaidBoss = raidBoss;
        if (band) {
            auto* b = o->AddComponent<EnemyNPCDynamicStatsOverride>();
            b->levelMin = 10;
            b->levelMax = 30;
            // HP goes from x1 at level 10 to x2 at level 30, so level 20 is halfway and gives 1.5.
            // Levels outside the range take the nearer end: 1 gives x1 and 99 gives x2.
            b->statOvLow = Uniform(1);
            b->statOvHigh = Hp(2);
        }
        return e;
    }
    testing_support::TestWorld world;
};

TEST_F(Scaling, StepsApplyInOrderEachOnWhatTheLastLeft) {
    struct Case {
        const char* what;
        std::optional<float> difficulty;
        // The loaded override is what difficulty multiplies, while the authored one is what the
        // entry holds beforehand. With difficulty 2, a loaded 1.5 becomes 3 on the entry, but an
        // authored 5 with nothing loaded gives way to a plain 2.
        std::optional<SOStatsOverride> loaded;
        std::optional<SOStatsOverride> authored;
        bool band;
        int playerLevel;
        std::optional<SOStatsOverride> global;
        std::optional<SOStatsOverride> expedition;
        bool isExpedition;
        bool raidBoss;
        const char* tag;
        int wantMaxHp, wantHp;
        float wantHpMultiplierOnEntry;  // 0: the entry keeps no override
    };
    // In the last row the loaded 1.5 times difficulty 1.5 puts 2.25 on the entry, which makes 2250
    // HP, and the global 1.5 takes that to 3375. The entry still reads 2.25, because the band and
    // global steps change the enemy and not the entry.
    const Case cases[] = {
        {"nothing in force", {}, {}, {}, false, 1, {}, {}, false, false, "EnemyNPC", 1000, 1000, 0},
        {"all ones change nothing", 1.0f, Uniform(1), Uniform(1), true, 10, Uniform(1), {}, false, false, "EnemyNPC", 1000, 1000, 1},
        {"difficulty 2 times a loaded 1.5", 2.0f, Hp(1.5f), Hp(1.5f), false, 1, {}, {}, false, false, "EnemyNPC", 3000, 3000, 3},
        {"difficulty alone", 2.0f, {}, {}, false, 1, {}, {}, false, false, "EnemyNPC", 2000, 2000, 2},
        {"difficulty drops an override authored without a reference", 2.0f, {}, Hp(5), false, 1, {}, {}, false, false, "EnemyNPC", 2000, 2000, 2},
        {"difficulty 1 keeps the authored one", 1.0f, {}, Hp(1.5f), false, 1, {}, {}, false, false, "EnemyNPC", 1500, 1500, 1.5f},
        {"an ally is not scaled by difficulty", 2.0f, {}, {}, false, 1, {}, {}, false, false, "EnemyAllyNPC", 1000, 1000, 0},
        {"a raid boss is not scaled by difficulty", 2.0f, {}, {}, false, 1, {}, {}, false, true, "EnemyNPC", 1000, 1000, 0},
        {"entry then band", {}, {}, Hp(1.5f), true, 20, {}, {}, false, false, "EnemyNPC", 2250, 2250, 1.5f},
        {"band clamps below", {}, {}, {}, true, 1, {}, {}, false, false, "EnemyNPC", 1000, 1000, 0},
        {"band clamps above", {}, {}, {}, true, 99, {}, {}, false, false, "EnemyNPC", 2000, 2000, 0},
        {"a raid boss keeps its maximum in the band", {}, {}, {}, true, 30, {}, {}, false, true, "EnemyNPC", 1000, 1000, 0},
        {"band then global", {}, {}, {}, true, 30, Hp(0.75f), {}, false, false, "EnemyNPC", 1500, 1500, 0},
        {"expedition battles use the expedition override", {}, {}, {}, false, 1, Hp(3), Hp(1.25f), true, false, "EnemyNPC", 1250, 1250, 0},
        {"no global leaves the expedition one unused", {}, {}, {}, false, 1, {}, Hp(1.25f), true, false, "EnemyNPC", 1000, 1000, 0},
        {"a raid boss ignores the global override", {}, {}, {}, false, 1, Hp(2), {}, false, true, "EnemyNPC", 1000, 1000, 0},
        {"difficulty, then global", 1.5f, Hp(1.5f), {}, false, 1, Hp(1.5f), {}, false, false, "EnemyNPC", 3375, 3375, 2.25f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EnemyNPC* e = Enemy(c.band, c.raidBoss, c.tag);
        Characters entry;
        entry.statsOverride = c.authored;
        EnemyScalingContext context;
        context.difficulty = c.difficulty;
        context.loadedOverride = c.loaded;
        context.playerLevel = c.playerLevel;
        context.globalOverride = c.global;
        context.expeditionOverride = c.expedition;
        context.isExpedition = c.isExpedition;
        EnemyStatScaler::Scale(*e, entry, context);
        EXPECT_EQ(e->MaxHp(), c.wantMaxHp);
        EXPECT_EQ(e->Hp(), c.wantHp);
        if (c.wantHpMultiplierOnEntry == 0) {
            EXPECT_FALSE(entry.statsOverride.has_value());
        } else {
            // An ASSERT, because reading the multiplier of an empty optional is undefined. It ends
            // the whole test, while a failed EXPECT lets the remaining rows run.
            ASSERT_TRUE(entry.statsOverride.has_value());
            EXPECT_FLOAT_EQ(entry.statsOverride->hpMultiplier, c.wantHpMultiplierOnEntry);
        }
        engine::Destroy(e->gameObject());
        world.Frames(1);
    }
}

// The band's line goes to the console with its colour and to the engine's log as plain text.
TEST_F(Scaling, TheBandsLogLineCarriesNoTagIntoTheEnginesLog) {
    Logger* console = Logger::Create();
    ASSERT_NE(console, nullptr);
    // Emptied first, so that the search below sees just what is logged from here on. Level 20 lies
    // inside the band, so there is an override to report.
    engine::DebugLog::ClearRecent();
    EnemyNPC* e = Enemy(true);
    Characters entry;
    EnemyScalingContext context;
    context.playerLevel = 20;
    EnemyStatScaler::Scale(*e, entry, context);
    const std::string expected = "Dynamic stats override applied for Ditch Bandit";
    bool logged = false;
    for (const auto& line : engine::DebugLog::Recent()) {
        EXPECT_EQ(line.message.find("<color"), std::string::npos) << line.message;
        logged = logged || line.message == expected;
    }
    EXPECT_TRUE(logged);
    EXPECT_NE(console->logs->PlainText().find(expected), std::string::npos) << console->logs->PlainText();
}

TEST_F(Scaling, MultiplyingScalesPoolsAgilityAndEveryAttack) {
    EnemyNPC* e = Enemy();
    // 999 gives a product with a fraction, 1498.5, which 1000 would not.
    e->SetHp(999);
    EnemyStatScaler::MultiplyWith(*e, {1.5f, 0.5f, 1.25f, 1.25f});
    EXPECT_EQ(e->MaxHp(), 1500);
    EXPECT_EQ(e->Hp(), 1498) << "999 x 1.5 truncated";
    EXPECT_EQ(e->maxCp, 50);
    EXPECT_EQ(e->cp, 50);
    EXPECT_FLOAT_EQ(e->agi, 5);
    // Damage truncates too: 10 x 1.25 is 12.5 and gives 12, 15 gives 18 from 18.75, and 30 gives
    // 37 from 37.5.
    EXPECT_EQ(e->attackInfos, (std::vector<AttackInfo>{{12, 18}, {25, 37}}));
    // 1500 x 1e30 is far beyond an int, and converting such a float straight to int is undefined
    // in C++. HP needs the same limit as the maximum, or it could end above it.
    EnemyStatScaler::MultiplyWith(*e, {1e30f, 1, 1, 1});
    EXPECT_GT(e->MaxHp(), 0) << "a huge multiplier saturates instead of wrapping";
    EXPECT_LE(e->Hp(), e->MaxHp());
}

}  // namespace
