// Progressive weapon damage and effect values, the damage roll, and offline boss rewards.
#include <gtest/gtest.h>

#include <set>

#include "catalog_fixtures.h"
#include "data/so_hunting_house_offline_boss.h"
#include "data/so_weapon.h"
#include "shell/game_utility.h"

namespace {

// The fixed range is set far above the progressive values used in these tests, so a getter that
// fell back to it would be noticed at once.
SOWeapon Progressive(float low, float high) {
    SOWeapon weapon;
    weapon.minDamage = 1000;  // ignored while progressive
    weapon.maxDamage = 2000;
    weapon.progressiveStats.enabled = true;
    weapon.progressiveStats.damage = {low, high};
    return weapon;
}

// The share of the way is (level - 1) / 99 with the level held to 1..100, so 0 and -3 act as 1 and
// 150 acts as 100. For (40, 139) at level 51 that is 40 + 50/99 * 99 = 90. For (0, 7) at level 50
// it is 49/99 * 7 = 3.46, rounded to 3.
TEST(ProgressiveDamage, MovesFromTheLevelOneValueToTheLevelHundredValue) {
    struct Case {
        float low, high;
        int level;
        int centre;
    };
    const Case cases[] = {
        {40, 139, 1, 40},    {40, 139, 51, 90},  {40, 139, 100, 139}, {40, 139, 150, 139},
        {40, 139, 0, 40},    {40, 139, -3, 40},  {10.5f, 20.5f, 1, 10}, {10.5f, 20.5f, 100, 20},
        {11.5f, 11.5f, 50, 12}, {0, 5, 50, 2},   {0, 7, 50, 3},        {5, 5, 1, 5},
    };
    catalog_test::ActiveLevel active(1);
    for (const Case& c : cases) {
        active.Set(c.level);
        SOWeapon weapon = Progressive(c.low, c.high);
        SCOPED_TRACE(testing::Message() << "damage (" << c.low << ", " << c.high << ") at level " << c.level);
        EXPECT_EQ(weapon.GetProgressiveDamage(), c.centre);
        // The spread is a flat 10 on both sides, not a share of the centre, so a small centre
        // gives a negative minimum: 5 gives -5.
        EXPECT_EQ(weapon.GetMinDamage(), c.centre - 10);
        EXPECT_EQ(weapon.GetMaxDamage(), c.centre + 10);
    }
}

// Both values are needed: rounding halves up would give 3 for 2.5, and cutting the fraction would
// give 3 for 3.5.
TEST(ProgressiveDamage, HalvesRoundToTheEvenInteger) {
    // (0, 5) at level 50: t = 49/99, centre 2.4747 -> 2; a centre of exactly 2.5 -> 2.
    catalog_test::ActiveLevel active(1);
    SOWeapon weapon = Progressive(2.5f, 2.5f);
    EXPECT_EQ(weapon.GetProgressiveDamage(), 2) << "the end 2.5 rounds to 2 before interpolating";
    weapon = Progressive(3.5f, 3.5f);
    EXPECT_EQ(weapon.GetProgressiveDamage(), 4);
}

TEST(ProgressiveDamage, WithoutAPlayedCharacterTheLevelIsOne) {
    // Instance is shared by the whole program, so it is put back at the end. The check between
    // must stay an EXPECT, since a failing ASSERT would return early and leave null for later
    // tests.
    SaveManager* previous = SaveManager::Instance;
    SaveManager::Instance = nullptr;
    EXPECT_EQ(Progressive(40, 139).GetProgressiveDamage(), 40);
    SaveManager::Instance = previous;
}

// At level 80 the progressive range would give a centre of 40 + 79 = 119, well away from 12 to 18.
TEST(ProgressiveDamage, AFixedWeaponKeepsItsRange) {
    catalog_test::ActiveLevel active(80);
    SOWeapon weapon;
    weapon.minDamage = 12;
    weapon.maxDamage = 18;
    weapon.progressiveStats.damage = {40, 139};  // ignored while not enabled
    EXPECT_EQ(weapon.GetMinDamage(), 12);
    EXPECT_EQ(weapon.GetMaxDamage(), 18);
}

// At level 51 effect2 is 50/99 * 0.99 = 0.5, which also tells it apart from an unknown name, since
// both read 0 at level 1. Names must match exactly, including case and trailing spaces; others
// yield 0.
TEST(ProgressiveEffects, InterpolateUnroundedAndOnlyForTheThreeExactNames) {
    catalog_test::ActiveLevel active(1);
    SOWeapon weapon;  // enabled is not looked at
    weapon.progressiveStats.effect1Percentage = {0.1f, 0.3f};
    weapon.progressiveStats.effect2Percentage = {0.0f, 0.99f};
    weapon.progressiveStats.effect3Percentage = {0.2f, 0.1f};
    EXPECT_FLOAT_EQ(weapon.GetProgressiveEffectValue("effect1"), 0.1f);
    EXPECT_FLOAT_EQ(weapon.GetProgressiveEffectValue("effect2"), 0.0f);
    EXPECT_FLOAT_EQ(weapon.GetProgressiveEffectValue("effect3"), 0.2f);
    active.Set(51);
    EXPECT_FLOAT_EQ(weapon.GetProgressiveEffectValue("effect1"), 0.1f + 50.0f / 99.0f * 0.2f);
    EXPECT_FLOAT_EQ(weapon.GetProgressiveEffectValue("effect2"), 0.5f);
    active.Set(100);
    EXPECT_FLOAT_EQ(weapon.GetProgressiveEffectValue("effect1"), 0.3f);
    EXPECT_FLOAT_EQ(weapon.GetProgressiveEffectValue("effect3"), 0.1f) << "a falling range falls";
    for (const char* name : {"effect4", "Effect1", "effect", "", "effect1 "}) {
        EXPECT_EQ(weapon.GetProgressiveEffectValue(name), 0.0f) << name;
    }
}

// Halves go away from zero here, unlike damage, where they go to the even integer. 0.004 becomes
// 0.4 and then 0, and the unknown marker [effect4] is left as written. The newlines in the
// searched text pin the description to a line of its own.
TEST(ProgressiveEffects, DescriptionMarkersBecomeWholePercentages) {
    catalog_test::ActiveLevel active(1);
    SOWeapon weapon = Progressive(40, 139);
    weapon.desc = "[effect1]|[effect2]|[effect3]|[effect4]";
    weapon.progressiveStats.effect1Percentage = {0.1f, 0.3f};
    weapon.progressiveStats.effect2Percentage = {0.125f, 0.125f};  // 12.5 rounds away from zero
    weapon.progressiveStats.effect3Percentage = {0.004f, 0.004f};
    std::string text = weapon.GetTooltipText();
    EXPECT_NE(text.find("\n10|13|0|[effect4]\n"), std::string::npos) << text;
    active.Set(100);
    text = weapon.GetTooltipText();
    EXPECT_NE(text.find("\n30|13|0|[effect4]\n"), std::string::npos) << text;
}

TEST(DamageRoll, DrawsEveryValueOfTheRangeAndNothingOutside) {
    catalog_test::ActiveLevel active(1);
    // The seed makes the draws repeatable. The widest range holds 21 values, so 2000 even draws
    // leave practically no chance of missing one, and the size check below can demand them all.
    GameUtility::Random().seed(7);
    struct Case {
        SOWeapon weapon;
        int low, high;
    };
    SOWeapon fixed;
    fixed.minDamage = 12;
    fixed.maxDamage = 18;
    SOWeapon negative = Progressive(5, 5);  // centre 5: -5 to 15, drawn unchanged
    SOWeapon single;
    single.minDamage = single.maxDamage = 9;
    SOWeapon upsideDown;  // authored wrongly; drawn between its ends instead of failing
    upsideDown.minDamage = 20;
    upsideDown.maxDamage = 10;
    const Case cases[] = {{fixed, 12, 18}, {negative, -5, 15}, {single, 9, 9}, {upsideDown, 10, 20}};
    for (const Case& c : cases) {
        std::set<int> seen;
        for (int i = 0; i < 2000; ++i) {
            int roll = c.weapon.RollDamage();
            ASSERT_GE(roll, c.low);
            ASSERT_LE(roll, c.high);
            seen.insert(roll);
        }
        EXPECT_EQ(seen.size(), static_cast<std::size_t>(c.high - c.low + 1)) << "both ends are reachable";
    }
}

// XP is ten times gold, so reading the wrong pair of limits changes the result: level 20 gives 200
// gold but 2000 XP.
SOHuntingHouseOfflineBoss Boss(int levelMin, int levelMax, int low, int high) {
    SOHuntingHouseOfflineBoss boss;
    boss.levelMin = levelMin;
    boss.levelMax = levelMax;
    boss.goldLow = low;
    boss.goldHigh = high;
    boss.xpLow = low * 10;
    boss.xpHigh = high * 10;
    return boss;
}

// Levels outside the limits take the nearer end, and equal limits give the low value, which avoids
// dividing by zero. Halves go to the even integer: midway through 0 to 5 is 2.5, giving 2, while 0
// to 7 is 3.5, giving 4.
TEST(OfflineBossRewards, InterpolateBetweenTheLevelLimits) {
    struct Case {
        int levelMin, levelMax, low, high, level, gold;
    };
    const Case cases[] = {
        {10, 30, 100, 300, 5, 100},  {10, 30, 100, 300, 10, 100}, {10, 30, 100, 300, 20, 200},
        {10, 30, 100, 300, 30, 300}, {10, 30, 100, 300, 99, 300}, {20, 20, 100, 300, 50, 100},
        {10, 12, 0, 5, 11, 2},       {10, 12, 0, 7, 11, 4},       {10, 12, 0, 3, 11, 2},
    };
    for (const Case& c : cases) {
        SOHuntingHouseOfflineBoss boss = Boss(c.levelMin, c.levelMax, c.low, c.high);
        EXPECT_EQ(boss.GetGoldForLevel(c.level), c.gold) << c.levelMin << ".." << c.levelMax << " at " << c.level;
    }
    EXPECT_EQ(Boss(10, 30, 100, 300).GetXpForLevel(20), 2000);
}

// A level of 0 counts as not set. Since GoldHigh reads 0 for an absent value, as it would for a
// stored 0, a caller has to ask IsConfigured to tell the two apart.
TEST(OfflineBossRewards, ConfiguredNeedsBothLevelsAndAllFourValues) {
    EXPECT_TRUE(Boss(10, 30, 1, 2).IsConfigured());
    EXPECT_FALSE(Boss(0, 30, 1, 2).IsConfigured()) << "levelMin 0";
    EXPECT_FALSE(Boss(1, 0, 1, 2).IsConfigured()) << "levelMax 0";
    SOHuntingHouseOfflineBoss missing = Boss(10, 30, 1, 2);
    missing.goldHigh.reset();
    EXPECT_FALSE(missing.IsConfigured());
    EXPECT_EQ(missing.GoldHigh(), 0) << "an absent value reads as 0";
    missing.xpLow = 0;
    EXPECT_EQ(missing.XpLow(), 0);
}

}  // namespace
