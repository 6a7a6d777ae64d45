// Derived fighting stats per element and the player status built on them.
#include <string>

#include <gtest/gtest.h>

#include "data/character_stats.h"
#include "data/elemental_stats.h"
#include "data/player_status.h"
#include "data/save_manager.h"

namespace {

// The cases fill this by position, so the order of the fields is part of the table: pools first,
// then agility, then the multiplier and the chances. Moving a field silently shifts every row.
struct Expected {
    int hp, cp;
    float agility, damage, crit, dodge, resist, reduction, purify;
};

// The element given and the element the stats report are kept apart because they can differ: an
// empty string comes back as Fire.
struct Case {
    std::string element;
    bool withPoints;
    std::string derivedElement;
    Expected e;
};

// Every counter differs, so a gain wired to the wrong counter shows.
PlayerData WithPoints(const std::string& element, bool points) {
    // Without points the counters keep their defaults, and the rows for that case expect the bare
    // base values, such as 100 HP and agility 3.
    PlayerData d;
    d.element = element;
    if (points) {
        d.ptsHp = 10;
        d.ptsCp = 20;
        d.ptsStr = 30;
        d.ptsFlex = 40;
        d.ptsCon = 50;
        d.ptsPur = 60;
        d.ptsRes = 70;
        d.ptsAgi = 80;
    }
    return d;
}

class StatFormulas : public ::testing::TestWithParam<Case> {
protected:
    void TearDown() override { SaveManager::Instance = nullptr; }
};

TEST_P(StatFormulas, DerivesEveryValueFromElementAndPoints) {
    const Case& c = GetParam();
    PlayerData data = WithPoints(c.element, c.withPoints);
    // This kind derives from the record passed in; no save manager is set in this suite.
    CharacterStats s("PlayerEnemyLive", &data);
    EXPECT_EQ(s.element, c.derivedElement);
    EXPECT_EQ(s.hp, c.e.hp);
    // Current and maximum pools share one expected value, so a new character must start full.
    EXPECT_EQ(s.maxHp, c.e.hp);
    EXPECT_EQ(s.cp, c.e.cp);
    EXPECT_EQ(s.maxCp, c.e.cp);
    // Agility reaches 39 in the table while the values below stay near 1 or less, so it gets the
    // wider tolerance for float rounding.
    EXPECT_NEAR(s.agility, c.e.agility, 1e-4);
    EXPECT_NEAR(s.damageMultiplier, c.e.damage, 1e-5);
    EXPECT_NEAR(s.critChance, c.e.crit, 1e-5);
    EXPECT_NEAR(s.dodgeChance, c.e.dodge, 1e-5);
    EXPECT_NEAR(s.resistChance, c.e.resist, 1e-5);
    EXPECT_NEAR(s.damageReduction, c.e.reduction, 1e-5);
    EXPECT_NEAR(s.purifyChance, c.e.purify, 1e-5);
}

// Points: HP 10, CP 20, strength 30, flexibility 40, constitution 50, purity 60,
// resistance 70, agility 80.
INSTANTIATE_TEST_SUITE_P(
    Elements, StatFormulas,
    ::testing::Values(
        Case{"Fire", false, "Fire", {100, 100, 3, 1.1f, 0, 0, 0, 0, 0}},
        Case{"Water", false, "Water", {100, 100, 3, 1, 0, 0, 0, 0, 0.1f}},
        Case{"Earth", false, "Earth", {100, 100, 3, 1, 0, 0, 0.1f, 0.1f, 0}},
        Case{"Lightning", false, "Lightning", {100, 100, 3, 1, 0.1f, 0, 0, 0, 0}},
        Case{"Wind", false, "Wind", {100, 100, 3, 1, 0, 0.1f, 0, 0, 0}},
        Case{"Fire", true, "Fire", {400, 700, 35, 1.25f, 0.1f, 0.08f, 0.14f, 0.14f, 0.12f}},
        Case{"Water", true, "Water", {400, 1000, 35, 1.06f, 0.1f, 0.08f, 0.14f, 0.14f, 0.28f}},
        Case{"Earth", true, "Earth", {550, 700, 31, 1.06f, 0.1f, 0.08f, 0.24f, 0.24f, 0.12f}},
        Case{"Lightning", true, "Lightning", {400, 700, 35, 1.06f, 0.35f, 0.08f, 0.14f, 0.14f, 0.12f}},
        Case{"Wind", true, "Wind", {350, 700, 39, 1.06f, 0.1f, 0.2f, 0.14f, 0.14f, 0.12f}},
        // No element reads as Fire; an unknown one gets no element rule.
        Case{"", true, "Fire", {400, 700, 35, 1.25f, 0.1f, 0.08f, 0.14f, 0.14f, 0.12f}},
        Case{"Genjutsu", true, "Genjutsu", {400, 700, 35, 1.06f, 0.1f, 0.08f, 0.14f, 0.14f, 0.12f}},
        Case{"fire", true, "fire", {400, 700, 35, 1.06f, 0.1f, 0.08f, 0.14f, 0.14f, 0.12f}}),
    [](const auto& info) {
        // Test names may not be empty and must be unique, so the empty element becomes None. With
        // the suffix, Fire gives FireZero and FirePoints, and the lower-case row stays distinct as
        // firePoints.
        std::string name = info.param.element.empty() ? "None" : info.param.element;
        return name + (info.param.withPoints ? "Points" : "Zero");
    });

// Element differences in the pools therefore come from the later derivation. Taijutsu is not among
// the five elements of the table and still gets 100 and 100.
TEST(StatFormulaRules, EveryElementStartsFromTheSamePools) {
    for (const char* element : {"Fire", "Water", "Earth", "Lightning", "Wind", "Taijutsu"}) {
        ElementalStats e(element);
        EXPECT_EQ(e.baseHp, 100) << element;
        EXPECT_EQ(e.baseCp, 100) << element;
    }
}

// The kind string picks the source of the data. The saved record is Earth with points and the
// given one is Wind without, so the element and the HP both show which was read.
TEST(StatFormulaRules, PlayerKindReadsTheSaveManagerAndOtherKindsKeepStartValues) {
    SaveManager manager;
    PlayerData saved = WithPoints("Earth", true);
    manager.data = saved;
    SaveManager::Instance = &manager;
    PlayerData given = WithPoints("Wind", false);

    CharacterStats player("Player", &given);
    EXPECT_EQ(player.element, "Earth");
    EXPECT_EQ(player.maxHp, 550);
    // The player kind keeps no copy of its own, while the ally below holds one equal to the record
    // it was given.
    EXPECT_FALSE(player.playerData.has_value());
    // Null is accepted here because this kind takes its values from the manager.
    CharacterStats none("Player", nullptr);
    EXPECT_EQ(none.maxHp, 550);

    CharacterStats ally("PlayerAllyNPC", &given);
    EXPECT_EQ(ally.element, "Wind");
    ASSERT_TRUE(ally.playerData.has_value());
    EXPECT_EQ(*ally.playerData, given);

    // A full record is passed, yet nothing is derived from it: HP stays 0 and dodge stays at the
    // starting 0.05, where a derived Fire character without points has 0.
    CharacterStats enemy("Enemy", &saved);
    EXPECT_EQ(enemy.hp, 0);
    EXPECT_FLOAT_EQ(enemy.agility, 0);
    EXPECT_FLOAT_EQ(enemy.dodgeChance, 0.05f);
    EXPECT_FLOAT_EQ(enemy.damageMultiplier, 1);

    // With no manager the player kind does not fall back to the given Wind record. It ends up as
    // Fire with the base 100 HP.
    SaveManager::Instance = nullptr;
    CharacterStats nobody("Player", &given);
    EXPECT_EQ(nobody.element, "Fire");
    EXPECT_EQ(nobody.maxHp, 100);
}

// The manager is a member of the fixture and dies with it, so TearDown clears the shared pointer
// first and no later test can reach a destroyed manager.
class PlayerStatusTest : public ::testing::Test {
protected:
    void SetUp() override {
        PlayerData d = WithPoints("Water", true);
        d.name = "Rin";
        d.level = 7;
        d.xp = 123;
        d.statPts = 4;
        manager.data = d;
        SaveManager::Instance = &manager;
    }
    void TearDown() override { SaveManager::Instance = nullptr; }
    SaveManager manager;
};

// The pools are not stored in the record; they are derived from it. Water with 20 CP points gives
// 1000, against 700 for most other elements.
TEST_F(PlayerStatusTest, CopiesTheModelAndTheDerivedPools) {
    PlayerStatus status(*manager.data, "Player");
    EXPECT_EQ(status.name, "Rin");
    EXPECT_EQ(status.element, "Water");
    EXPECT_EQ(status.level, 7);
    EXPECT_EQ(status.xp, 123);
    EXPECT_EQ(status.statPts, 4);
    EXPECT_EQ(status.ptsAgi, 80);
    EXPECT_EQ(status.maxHp, 400);
    EXPECT_EQ(status.hp, 400);
    EXPECT_EQ(status.maxCp, 1000);
    EXPECT_EQ(status.cp, 1000);
    EXPECT_NEAR(status.agility, 35, 1e-4);
}

TEST_F(PlayerStatusTest, ApplyWritesProgressAndPointsButNoPools) {
    PlayerStatus status(*manager.data, "Player");
    // Pools and progress are both changed, so the checks can tell what is written back from what
    // is dropped.
    status.hp = 12;
    status.cp = 3;
    status.level = 8;
    status.xp = 5;
    status.statPts = 3;
    status.ptsStr = 31;
    ASSERT_TRUE(status.ApplyToPlayerData());
    const PlayerData& d = *manager.data;
    EXPECT_EQ(d.level, 8);
    EXPECT_EQ(d.xp, 5);
    EXPECT_EQ(d.statPts, 3);
    EXPECT_EQ(d.ptsStr, 31);
    EXPECT_EQ(d.ptsHp, 10);
    // Rebuilding from the saved record gives the full 400 HP and not the 12 set above, which shows
    // that the lowered pool never reached the save.
    PlayerStatus again(d, "Player");
    EXPECT_EQ(again.hp, 400);

    SaveManager::Instance = nullptr;
    // Without a manager there is nowhere to write, and the call reports this by returning false.
    EXPECT_FALSE(status.ApplyToPlayerData());
}

// The checks read the current counters, so setting the fields directly is enough. One below the
// cap still allows a point and the cap itself does not: 74 passes and 75 fails, 249 passes and 250
// fails.
TEST_F(PlayerStatusTest, CapsAreCheckedBeforeAPointIsAdded) {
    PlayerStatus status(*manager.data, "Player");
    status.ptsFlex = 74;
    status.ptsRes = 75;
    status.ptsAgi = 249;
    EXPECT_TRUE(status.CanAddFlexPoint());
    EXPECT_FALSE(status.CanAddResPoint());
    EXPECT_TRUE(status.CanAddAgiPoint());
    status.ptsFlex = 75;
    status.ptsAgi = 250;
    EXPECT_FALSE(status.CanAddFlexPoint());
    EXPECT_FALSE(status.CanAddAgiPoint());
    EXPECT_EQ(status.GetMaxAgiPoints(), 250);
}

TEST(StatFormulaRules, TheEffectiveCopyIsMadeOnceAndCopiedWithItsOwner) {
    PlayerData data;
    data.element = "Wind";
    data.ptsFlex = 10;
    CharacterStats stats("PlayerAllyNPC", &data);
    CharacterStats& first = stats.Effective();
    // The addresses are compared, not the values: a second call must return the same object, or
    // changes made through the first reference would be lost.
    EXPECT_EQ(&first, &stats.Effective());
    EXPECT_FLOAT_EQ(first.dodgeChance, stats.dodgeChance);
    // A value the formulas did not produce marks the effective object, so the copy can only show
    // 0.9 by taking it over and not by deriving it afresh.
    first.dodgeChance = 0.9f;
    CharacterStats copy = stats;
    EXPECT_FLOAT_EQ(copy.Effective().dodgeChance, 0.9f);
    EXPECT_NE(&copy.Effective(), &stats.Effective()) << "a copy owns its own effective values";
    // The change goes the other way this time: writing 0.1 to the copy must leave the owner at
    // 0.9.
    copy.Effective().dodgeChance = 0.1f;
    EXPECT_FLOAT_EQ(stats.Effective().dodgeChance, 0.9f);
    // Effective values exist even without a record, and they mirror the start values.
    CharacterStats enemy("EnemyNPC", nullptr);
    EXPECT_EQ(enemy.Effective().hp, 0);
    EXPECT_FLOAT_EQ(enemy.Effective().dodgeChance, 0.05f);
}

}  // namespace
