// Talent skills: the damage and CP curves by skill and character level, the effect curves, the
// texts and the prerequisites against the main player's talents.
#include <gtest/gtest.h>

#include "data/talent_manager.h"
#include "data/talent_skill.h"
#include "test_world.h"

namespace {

// Checks the number curves, texts and prerequisites of a talent skill, and the price of a talent.
// Curved gives damage and CP the same ends, so one expected number serves both, and it calls
// EncryptValues last because GetDamage, CalculateCp and Cooldown read the properties that call
// fills. The effect curves and descriptions work from the plain fields without it. Prerequisites
// are different again: they are compared with the levels held by the TalentManager's main player,
// so those tests run in a fixture with a world.
TalentSkill Curved(int minEnd, int maxEnd) {
    TalentSkill skill;
    skill.minLevelDamage = minEnd;
    skill.maxLevelDamage = maxEnd;
    skill.minLevelCp = minEnd;
    skill.maxLevelCp = maxEnd;
    skill.EncryptValues();
    return skill;
}

struct CurveCase {
    int minEnd, maxEnd, characterLevel, skillLevel, expected;
};

TEST(TalentSkillTest, DamageAndCpFollowSkillAndCharacterLevel) {
    const CurveCase cases[] = {
        {100, 300, 30, 0, 100},   // both parts at the bottom end
        {100, 300, 60, 5, 200},   // both halfway
        {100, 300, 80, 10, 300},  // both at the top end
        {100, 300, 90, 12, 300},  // both factors clamp at 1
        {100, 300, 40, 10, 200},  // the skill maxed, the character at 40
        {100, 300, 80, 0, 200},   // the character maxed, the skill unlearned
        {100, 301, 80, 10, 300},  // the half of 301 is truncated to 150 first
        {100, 300, 1, -3, 100},   // nothing goes below the bottom end
    };
    // Each end is halved; one half follows the skill level over 10, the other the character level
    // from 40 to 80. For 100..300 at P60 L5, both factors are 0.5, so each half gives 50 + 0.5 *
    // 100 = 100 and the sum is 200.
    for (const CurveCase& c : cases) {
        TalentSkill skill = Curved(c.minEnd, c.maxEnd);
        EXPECT_EQ(skill.GetDamage(c.characterLevel, c.skillLevel), c.expected)
            << c.minEnd << ".." << c.maxEnd << " P" << c.characterLevel << " L" << c.skillLevel;
        EXPECT_EQ(skill.CalculateCp(c.characterLevel, c.skillLevel), c.expected);
    }
}

TEST(TalentSkillTest, EachPartIsTruncatedBeforeTheyAreAdded) {
    // lo 50, hi 150: L3 gives 50 + 0.3 * 100 = 80; P47 gives 50 + 0.175 * 100 = 67.5 -> 67.
    TalentSkill skill = Curved(101, 301);
    // Adding first and truncating afterwards gives the same 147 here; the halves 50 and 150 come
    // from 101 and 301 by integer division.
    EXPECT_EQ(skill.GetDamage(47, 3), 80 + 67);
}

TEST(TalentSkillTest, TheCurvesReadThePropertiesNotTheAuthoredFields) {
    TalentSkill skill;
    skill.minLevelDamage = 100;
    skill.maxLevelDamage = 300;
    skill.cooldown = 4;
    EXPECT_EQ(skill.GetDamage(80, 10), 0);
    EXPECT_EQ(skill.Cooldown(), 0);
    skill.EncryptValues();
    EXPECT_EQ(skill.GetDamage(80, 10), 300);
    EXPECT_EQ(skill.Cooldown(), 4);
    // EncryptValues copies the level ends and leaves the authored fields filled, so it can be run
    // again after an edit.
    EXPECT_EQ(skill.minLevelDamage, 100);
}

struct EffectCase {
    int level;
    int constant;
    float percentage;
    float chance;
    int turns;
};

TEST(TalentSkillTest, EffectCurvesGrowWithTheSquareExceptTurns) {
    TalentSkill skill;
    skill.minConstantValue = 10;
    skill.maxConstantValue = 100;
    skill.minEffectPercentage = 0.1f;
    skill.maxEffectPercentage = 1.0f;
    skill.minEffectChance = 0.1f;
    skill.maxEffectChance = 1.0f;
    skill.minEffectTurns = 1;
    skill.maxEffectTurns = 10;
    const EffectCase cases[] = {
        {0, 10, 0.1f, 0.1f, 1},      // level 0 behaves like level 1
        {1, 10, 0.1f, 0.1f, 1},
        {4, 20, 0.2f, 0.2f, 4},      // t = 1/3, q = 1/9: 10 + 10, 0.1 + 0.1; turns on the line
        {7, 50, 0.5f, 0.5f, 7},      // q = 4/9
        {10, 100, 1.0f, 1.0f, 10},
        {15, 100, 1.0f, 1.0f, 10},   // clamps at the top
    };
    // With t = (level - 1) / 9, level 7 has t = 2/3 and a square of 4/9, so the constant is 10 +
    // 90 * 4/9 = 50. Turns use t itself: 1 + 9 * 2/3 = 7.
    for (const EffectCase& c : cases) {
        EXPECT_EQ(skill.GetConstantValueForLevel(c.level), c.constant) << "level " << c.level;
        EXPECT_NEAR(skill.GetEffectPercentage(c.level), c.percentage, 1e-5) << "level " << c.level;
        EXPECT_NEAR(skill.GetEffectChance(c.level), c.chance, 1e-5) << "level " << c.level;
        EXPECT_EQ(skill.GetEffectTurns(c.level), c.turns) << "level " << c.level;
    }
}

TEST(TalentSkillTest, DescriptionFillsEveryPlaceholder) {
    TalentSkill skill;
    skill.desc = "[constant] / [percentage]% / [turns] turns / [chance]% / [chance]%";
    skill.minConstantValue = 1000;
    skill.maxConstantValue = 1000;
    skill.minEffectPercentage = 12.5f;
    skill.maxEffectPercentage = 12.5f;
    skill.minEffectTurns = 1;
    skill.maxEffectTurns = 10;
    skill.minEffectChance = 0.1f;
    skill.maxEffectChance = 1.0f;
    // Percentage and chance are fractions and are shown times 100 with two decimals, so 12.5
    // becomes 1,250.00 with a thousands separator. The constant 1000 gets no separator. Both
    // [chance] marks are filled, not just the first.
    EXPECT_EQ(skill.GetDescriptionForLevel(4), "1000 / 1,250.00% / 4 turns / 20.00% / 20.00%");
}

TEST(TalentSkillTest, TooltipAddsTypeDamageCpAndCooldown) {
    TalentSkill skill = Curved(100, 300);
    skill.cooldown = 3;
    // Curved ran EncryptValues before the cooldown was set, so a second run is needed to bring the
    // 3 into its property.
    skill.EncryptValues();
    skill.desc = "Hits.";
    // The skill level comes first here, the reverse of GetDamage. Swapped, skill level 80 and
    // character level 10 would give 150 + 50 = 200 instead of 300.
    EXPECT_EQ(skill.GetTooltip(10, 80),
              "Hits.\n\nType: <color=#FF3636>Active</color>\n<color=#FF3636>Damage: 300</color>\n"
              "<color=#36D1FF>CP Cost: 300</color>\nCooldown: 3");
    skill.isPassive = true;
    EXPECT_NE(skill.GetTooltip(0, 1).find("Type: <color=#6AFD68>Passive</color>"), std::string::npos);
}

TEST(TalentSkillTest, PrerequisitesAreReadFromTheMetadata) {
    TalentSkill skill;
    EXPECT_FALSE(skill.GetPrerequisites().has_value());
    skill.metadata = R"({"currency": "gold"})";
    EXPECT_FALSE(skill.GetPrerequisites().has_value());
    skill.metadata = R"({"pre-requisite": ["Spark", "Flash"], "level": 3})";
    auto list = skill.GetPrerequisites();
    ASSERT_TRUE(list.has_value());
    // The single level in the metadata applies to every listed name.
    EXPECT_EQ(*list, (std::vector<std::pair<std::string, int>>{{"Spark", 3}, {"Flash", 3}}));
    // A damaged entry without its level asks for the top level rather than unlocking early.
    skill.metadata = R"({"pre-requisite": ["Spark"]})";
    EXPECT_EQ(skill.GetPrerequisites()->front().second, kTalentSkillMaxLevel);
    skill.metadata = "{not json";
    EXPECT_FALSE(skill.GetPrerequisites().has_value());
}

class Prerequisites : public ::testing::Test {
protected:
    void SetUp() override {
        manager = engine::GameObject::Create("Talents")->AddComponent<TalentManager>();
        // MeetsPrerequisites takes no player argument, so the manager and its player talent must
        // be in place before a test body runs.
        ASSERT_EQ(TalentManager::Instance, manager);
        ASSERT_NE(manager->mainPlayerTalent, nullptr);
    }
    // Builds the stored shape of one talent: its name mapped to the levels of its skills.
    TalentData Data(const char* talent, docdb::Map levels) { return TalentData{{talent, docdb::Value(std::move(levels))}}; }

    testing_support::TestWorld world;
    TalentManager* manager = nullptr;
};

TEST_F(Prerequisites, AreMetWhenEveryListedSkillHasTheLevel) {
    TalentSkill skill;
    // Empty metadata lists nothing to meet, so the skill is open.
    EXPECT_TRUE(skill.MeetsPrerequisites(TalentType::Secret));
    skill.metadata = R"({"pre-requisite": ["Spark", "Flash"], "level": 3})";
    PlayerTalent& own = *manager->mainPlayerTalent;

    struct Case {
        int spark, flash;
        bool met;
    };
    // Levels above the required 3 count as met, but a high level in one skill does not make up for
    // another: 0/9 fails.
    for (Case c : {Case{3, 3, true}, Case{5, 4, true}, Case{3, 2, false}, Case{0, 9, false}}) {
        own.SetSecretTalent(0, Data("Storm", {{"Spark", c.spark}, {"Flash", c.flash}}));
        EXPECT_EQ(skill.MeetsPrerequisites(TalentType::Secret), c.met) << c.spark << "/" << c.flash;
        own.SetExtremeTalent(Data("Storm", {{"Spark", c.spark}, {"Flash", c.flash}}));
        EXPECT_EQ(skill.MeetsPrerequisites(TalentType::Extreme), c.met) << c.spark << "/" << c.flash;
    }
    // A skill that is not stored: -1 for secret talents, 0 for the extreme one.
    skill.metadata = R"({"pre-requisite": ["Gone"], "level": 0})";
    // A required level of 0 brings out the difference: -1 is below it, while 0 reaches it.
    EXPECT_FALSE(skill.MeetsPrerequisites(TalentType::Secret));
    EXPECT_TRUE(skill.MeetsPrerequisites(TalentType::Extreme));
}

TEST(TalentTest, PriceMovesOnceIntoItsProperty) {
    Talent talent;
    talent.price = 250;
    talent.EncryptPrice();
    EXPECT_EQ(talent.Price(), 250);
    EXPECT_EQ(talent.price, 0);
    // The field is already 0 here, so a second run that copied it blindly would wipe the stored
    // 250.
    talent.EncryptPrice();
    EXPECT_EQ(talent.Price(), 250);
}

}  // namespace
