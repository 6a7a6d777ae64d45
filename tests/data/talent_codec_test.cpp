// Reading talent entries: the members of a talent and its skills, and what is refused.
#include <gtest/gtest.h>

#include "data/talent_codec.h"

namespace {

// ReadTalent takes parsed JSON, so the cases below test what entries mean, not their syntax.
Json Parse(const char* text) { return Json::parse(text); }

// Neither skill states a type; each gets it from the talent. Veil also leaves out damage, cooldown
// and metadata, so those members are optional.
TEST(TalentCodecTest, ReadsATalentWithItsSkillsAndGivesThemItsType) {
    auto read = TalentCodec::ReadTalent(Parse(R"({
        "kind": "Talent", "name": "Ember", "type": "Secret", "icon": "pictures/e.png", "price": 90, "isPriceToken": true,
        "skills": [
          {"name": "Lash", "minLevelDamage": 100, "maxLevelDamage": 300, "cooldown": 2, "disperseTarget": "Enemy",
           "metadata": {"pre-requisite": ["Veil"], "level": 2},
           "effects": [{"name": "Burn", "percentage": 0.05, "turns": 2, "isAilment": true}]},
          {"name": "Veil", "isPassive": true, "minEffectPercentage": 0.1, "maxEffectPercentage": 0.2}
        ]})"));
    ASSERT_TRUE(read) << read.message;
    const Talent& talent = read.value;
    EXPECT_EQ(talent.name, "Ember");
    EXPECT_EQ(talent.Type(), TalentType::Secret);
    EXPECT_TRUE(talent.isPriceToken);
    EXPECT_EQ(talent.price, 90);
    // Checked with ASSERT because the lines below index into the list, and going on with fewer
    // skills would read past its end.
    ASSERT_EQ(talent.talentSkills.size(), 2u);
    const TalentSkill& lash = talent.talentSkills[0];
    EXPECT_EQ(lash.talentType, TalentType::Secret);
    EXPECT_EQ(lash.maxLevelDamage, 300);
    EXPECT_EQ(lash.disperseTarget, DisperseTarget::Enemy);
    ASSERT_EQ(lash.jutsuEffect.effects.size(), 1u);
    EXPECT_EQ(lash.jutsuEffect.effects[0].name, EffectKind::Burn);
    ASSERT_TRUE(lash.GetPrerequisites().has_value());
    // The prerequisite joins two metadata members: the name comes from the "pre-requisite" list
    // and the 2 from "level".
    EXPECT_EQ(lash.GetPrerequisites()->front(), (std::pair<std::string, int>{"Veil", 2}));
    EXPECT_TRUE(talent.talentSkills[1].isPassive);
}

// The smallest base is a name plus a known type, and the later entries each add one fault to it,
// so a refusal points at a single rule. Ranges may not run backwards, as 300 to 100 does, and a
// chance may not exceed 1.
TEST(TalentCodecTest, RefusesEntriesWhoseNumbersMeanNothing) {
    const char* bad[] = {
        R"({"type": "Secret"})",                                                         // no name
        R"({"name": "A"})",                                                              // no type
        R"({"name": "A", "type": "Sacred"})",                                            // unknown type
        R"({"name": "A", "type": "Secret", "price": -5})",
        R"({"name": "A", "type": "Secret", "skills": [{"isPassive": true}]})",           // skill without a name
        R"({"name": "A", "type": "Secret", "skills": [{"name": "S", "minLevelDamage": 300, "maxLevelDamage": 100}]})",
        R"({"name": "A", "type": "Secret", "skills": [{"name": "S", "minLevelCp": -1}]})",
        R"({"name": "A", "type": "Secret", "skills": [{"name": "S", "maxEffectChance": 1.5}]})",
        R"({"name": "A", "type": "Secret", "skills": [{"name": "S", "minEffectTurns": 3, "maxEffectTurns": 1}]})",
        R"({"name": "A", "type": "Secret", "skills": [{"name": "S"}, {"name": "S"}]})",  // two skills of one name
        R"({"name": "A", "type": "Secret", "skills": [{"name": "S", "effects": [{"name": "Nope"}]}]})",
        R"({"name": "A", "type": "Secret", "skills": [{"name": "S", "metadata": "[1, 2]"}]})",
    };
    // These are EXPECTs, so one entry accepted by mistake does not hide the results of the rest. A
    // refusal has to come with a message as well as a false result.
    for (const char* text : bad) {
        auto read = TalentCodec::ReadTalent(Parse(text));
        EXPECT_FALSE(read) << text;
        EXPECT_FALSE(read.message.empty()) << text;
        EXPECT_TRUE(read.value.name.empty()) << "a refused entry hands out no partial talent";
    }
}

}  // namespace
