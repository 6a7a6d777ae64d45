// A fighter's talents: slots, skill levels and records, and the talent fields of a user document.
#include <gtest/gtest.h>

#include "data/player_talent.h"
#include "data/talent_manager.h"
#include "test_world.h"

namespace {

// Builds a skill record from the three values these tests depend on and leaves its other members
// at their defaults. It fills the catalogue, and its result is also passed straight to
// GetTalentSkillLevel.
TalentSkill Skill(const char* name, TalentType type, bool passive) {
    TalentSkill skill;
    skill.name = name;
    skill.talentType = type;
    skill.isPassive = passive;
    return skill;
}

// Takes the skills by value so that a braced list can be passed at the call, then moves them into
// the record instead of copying them.
Talent MakeTalent(const char* name, std::vector<TalentSkill> skills) {
    Talent talent;
    talent.name = name;
    talent.talentSkills = std::move(skills);
    return talent;
}

// Wraps the levels under a single talent name: Data("Tide", {{"Drag", 1}}) holds Tide -> {Drag ->
// 1}. A talent field of the user document nests its maps in the same way.
TalentData Data(const char* talent, docdb::Map levels) { return TalentData{{talent, docdb::Value(std::move(levels))}}; }

// Gives each test a fresh world, since googletest builds a new fixture per test. The catalogue is
// filled before the fighter exists, so names can be looked up from the first call on.
class PlayerTalentTest : public ::testing::Test {
protected:
    void SetUp() override {
        manager = engine::GameObject::Create("Talents")->AddComponent<TalentManager>();
        // The mix matters to the passive queries: Storm and Ember each pair an active skill with a
        // passive one, while Tide has no passive skill at all.
        manager->SetTalents({
            MakeTalent("Storm", {Skill("Spark", TalentType::Extreme, false), Skill("Skin", TalentType::Extreme, true)}),
            MakeTalent("Ember", {Skill("Lash", TalentType::Secret, false), Skill("Veil", TalentType::Secret, true)}),
            MakeTalent("Tide", {Skill("Drag", TalentType::Secret, false)}),
        });
        talents = engine::GameObject::Create("Fighter")->AddComponent<PlayerTalent>();
    }

    testing_support::TestWorld world;
    TalentManager* manager = nullptr;
    PlayerTalent* talents = nullptr;
};

// Pins what "nothing" looks like for each getter, because callers have to test for different
// forms: an empty list for the extreme talent, but an empty optional for a secret slot.
TEST_F(PlayerTalentTest, ANewFighterHoldsNoTalent) {
    EXPECT_FALSE(talents->HasActiveExtremeTalent());
    EXPECT_FALSE(talents->HasAnySecretTalent());
    EXPECT_EQ(talents->GetSecretTalentCount(), 0);
    EXPECT_EQ(talents->GetSecretTalentEmptySlot(), 0);
    EXPECT_FALSE(talents->GetExtremeTalentInfo().has_value());
    EXPECT_FALSE(talents->GetSecretTalentInfo(0).has_value());
    EXPECT_TRUE(talents->GetExtremeTalentSkillsData().empty());
    EXPECT_FALSE(talents->GetSecretTalentSkillsData(1).has_value());
    // The two level lookups disagree on a skill that is not held: 0 for the extreme talent, -1 for
    // the secret ones. A caller comparing with 0 must know which one it asked.
    EXPECT_EQ(talents->GetExtremeTalentSkillLevel("Spark"), 0);
    EXPECT_EQ(talents->GetSecretTalentSkillLevel("Lash"), -1);
    EXPECT_TRUE(talents->GetPassiveExtremeTalentSkills().empty());
    EXPECT_FALSE(talents->GetPassiveSecretTalentSkills(0).has_value());
}

TEST_F(PlayerTalentTest, SlotsCountAndTheFirstEmptyOneIsFound) {
    struct Case {
        bool s0, s1, s2;
        int count, emptySlot;
        bool any;
    };
    const Case cases[] = {
        {true, false, true, 2, 1, true},
        {false, false, true, 1, 0, false},  // slot 2 alone is not "any"
        {true, true, true, 3, -1, true},
        {false, true, false, 1, 0, true},
    };
    // The same component serves all the cases, so each case writes all three slots, and
    // std::nullopt clears what the case before left there.
    for (const Case& c : cases) {
        const bool fill[] = {c.s0, c.s1, c.s2};
        for (int slot = 0; slot < 3; ++slot) {
            // Wrapping the data in std::optional gives the conditional a type that std::nullopt
            // converts to.
            talents->SetSecretTalent(slot, fill[slot] ? std::optional(Data("Tide", {{"Drag", 1}})) : std::nullopt);
        }
        EXPECT_EQ(talents->GetSecretTalentCount(), c.count);
        EXPECT_EQ(talents->GetSecretTalentEmptySlot(), c.emptySlot);
        EXPECT_EQ(talents->HasAnySecretTalent(), c.any);
        for (int slot = 0; slot < 3; ++slot) EXPECT_EQ(talents->HasSecretTalent(slot), fill[slot]);
    }
    // Valid slots are 0 to 2. A write just past either end must be harmless, and the slot must
    // still read as not held.
    talents->SetSecretTalent(3, Data("Tide", {}));
    talents->SetSecretTalent(-1, Data("Tide", {}));
    EXPECT_FALSE(talents->HasSecretTalent(3));
    EXPECT_FALSE(talents->HasSecretTalent(-1));
}

TEST_F(PlayerTalentTest, SecretLevelsReadSlotZeroThenOneAndNeverTwo) {
    talents->SetSecretTalent(0, Data("Ember", {{"Lash", 3}}));
    talents->SetSecretTalent(1, Data("Ember", {{"Lash", 5}}));
    // Both slots hold Lash, at 3 and at 5. The answer 5 shows that a hit in slot 1 takes the place
    // of the one in slot 0.
    EXPECT_EQ(talents->GetSecretTalentSkillLevel("Lash"), 5);
    talents->SetSecretTalent(0, std::nullopt);
    talents->SetSecretTalent(1, std::nullopt);
    talents->SetSecretTalent(2, Data("Tide", {{"Drag", 4}}));
    // Slot 2 is left out of the level lookup and of HasAnySecretTalent, so Drag at level 4 reads
    // as -1, yet the slot is counted and its talent is reported as acquired.
    EXPECT_EQ(talents->GetSecretTalentSkillLevel("Drag"), -1);
    EXPECT_FALSE(talents->HasAnySecretTalent());
    EXPECT_EQ(talents->GetSecretTalentCount(), 1);
    EXPECT_TRUE(talents->IsSecretTalentAcquired("Tide"));
    // Talent names are compared with their case.
    EXPECT_FALSE(talents->IsSecretTalentAcquired("tide"));
    // Levels stored as 64-bit numbers or doubles read as ints.
    talents->SetSecretTalent(0, Data("Ember", {{"Lash", std::int64_t{7}}, {"Veil", 2.0}}));
    EXPECT_EQ(talents->GetSecretTalentSkillLevel("Lash"), 7);
    EXPECT_EQ(talents->GetSecretTalentSkillLevel("Veil"), 2);
}

TEST_F(PlayerTalentTest, TheSkillOfASecretSlotIsFoundAmongTheFilledSlots) {
    talents->SetSecretTalent(0, Data("Ember", {{"Lash", 1}}));
    talents->SetSecretTalent(1, Data("Tide", {{"Drag", 1}}));
    // The argument is a skill name and the result is a slot: Drag belongs to Tide in slot 1.
    // Spark, a skill of the extreme talent, gives -1.
    EXPECT_EQ(talents->GetSecretTalentIndex("Drag"), 1);
    EXPECT_EQ(talents->GetSecretTalentIndex("Lash"), 0);
    EXPECT_EQ(talents->GetSecretTalentIndex("Spark"), -1);
}

TEST_F(PlayerTalentTest, ExtremeSkillsAndLevelsComeFromItsData) {
    talents->SetExtremeTalent(Data("Storm", {{"Spark", 4}, {"Skin", 2}}));
    EXPECT_TRUE(talents->HasActiveExtremeTalent());
    ASSERT_TRUE(talents->GetExtremeTalentInfo().has_value());
    EXPECT_EQ(talents->GetExtremeTalentInfo()->name, "Storm");
    EXPECT_EQ(talents->GetExtremeTalentSkillLevel("Spark"), 4);
    // Lash is in the catalogue, but under Ember, so the extreme talent's data has no level for it
    // and the lookup falls back to 0.
    EXPECT_EQ(talents->GetExtremeTalentSkillLevel("Lash"), 0);
    EXPECT_EQ(talents->GetExtremeTalentSkillsData(), (TalentSkillsData{{"Skin", 2}, {"Spark", 4}}));
    auto passive = talents->GetPassiveExtremeTalentSkills();
    ASSERT_EQ(passive.size(), 1u);
    EXPECT_EQ(passive[0].name, "Skin");
    ASSERT_TRUE(talents->GetExtremeTalentSkill("Spark").has_value());
    EXPECT_FALSE(talents->GetExtremeTalentSkill("Lash").has_value());
    // This lookup starts from a skill record rather than a name; for an extreme skill it agrees
    // with GetExtremeTalentSkillLevel.
    EXPECT_EQ(talents->GetTalentSkillLevel(Skill("Spark", TalentType::Extreme, false)), 4);
    talents->Delete();
    EXPECT_FALSE(talents->HasActiveExtremeTalent());
}

TEST_F(PlayerTalentTest, PassiveSecretSkillsAreNoneWhenEveryOneIsActive) {
    talents->SetSecretTalent(0, Data("Tide", {{"Drag", 1}}));
    // Tide is in the catalogue but has only an active skill, and the getter then gives an empty
    // optional, not an empty list.
    EXPECT_FALSE(talents->GetPassiveSecretTalentSkills(0).has_value());
    talents->SetSecretTalent(1, Data("Ember", {{"Lash", 1}, {"Veil", 1}, {"Unknown", 2}}));
    auto skills = talents->GetSecretTalentSkills(1);
    ASSERT_TRUE(skills.has_value());
    // One entry comes back per stored level, in name order: Lash, Unknown, Veil. An unknown name
    // keeps its place as an empty entry, which is why index 1 is the empty one although Unknown
    // was given last.
    ASSERT_EQ(skills->size(), 3u);
    EXPECT_FALSE((*skills)[1].has_value());  // "Unknown" is not in the catalogue
    auto passive = talents->GetPassiveSecretTalentSkills(1);
    ASSERT_TRUE(passive.has_value());
    ASSERT_EQ(passive->size(), 1u);
    EXPECT_EQ((*passive)[0].name, "Veil");
    EXPECT_EQ(talents->GetTalentSkillLevel(Skill("Veil", TalentType::Secret, true)), 1);
}

TEST_F(PlayerTalentTest, UserDocumentFieldsThatHoldNoKnownTalentGiveEmptySlots) {
    const docdb::Document document{
        {"talent_extreme", docdb::Map{{"Storm", docdb::Map{{"Spark", 3}, {"Skin", 11}, {"Odd", "x"}}}}},
        {"talent_secret_1", docdb::Map{{"Vanished", docdb::Map{{"Lash", 2}}}}},  // not in the catalogue
        {"talent_secret_2", "Ember"},                                          // not a map
        {"talent_secret_3", docdb::Map{}},                                     // empty
    };
    // Slot 0 is filled first so that the test can tell clearing from leaving alone: field
    // talent_secret_1 belongs to slot 0, and its unknown talent must empty that slot.
    talents->SetSecretTalent(0, Data("Tide", {{"Drag", 1}}));
    talents->SetFromUserDocument(document);
    EXPECT_TRUE(talents->HasActiveExtremeTalent());
    EXPECT_EQ(talents->GetExtremeTalentSkillLevel("Spark"), 3);
    EXPECT_EQ(talents->GetExtremeTalentSkillLevel("Skin"), 10);  // held within 0..10
    // The text "x" is no number and reads as 0, the same answer as for a skill that is not held.
    EXPECT_EQ(talents->GetExtremeTalentSkillLevel("Odd"), 0);
    for (int slot = 0; slot < 3; ++slot) EXPECT_FALSE(talents->HasSecretTalent(slot)) << slot;
    EXPECT_EQ(talents->GetSecretTalentEmptySlot(), 0);

}

// Only the slots whose field the document holds are set; the others keep what they hold.
TEST_F(PlayerTalentTest, AUserDocumentSetsOnlyTheSlotsItHolds) {
    // Slot 1 belongs to field talent_secret_2, because field numbers start at 1 and slots at 0.
    talents->SetSecretTalent(1, Data("Tide", {{"Drag", 1}}));
    talents->SetFromUserDocument({{"talent_secret_1", docdb::Map{{"Ember", docdb::Map{{"Lash", 2}}}}}});
    EXPECT_TRUE(talents->HasSecretTalent(0));
    EXPECT_TRUE(talents->HasSecretTalent(1)) << "no talent_secret_2 field: the slot stays";
    EXPECT_FALSE(talents->HasActiveExtremeTalent());
    // A document with no talent field at all changes nothing: slots 0 and 1 stay filled, hence the
    // count of 2.
    talents->SetFromUserDocument(docdb::Document{{"name", "Aki"}});
    EXPECT_EQ(talents->GetSecretTalentCount(), 2);
}

// SetSecretTalent does not consult the catalogue as SetFromUserDocument does, so the slot counts
// as filled while the lookups that need a catalogue record come back empty.
TEST_F(PlayerTalentTest, ATalentTheCatalogueLacksHasNoRecordsWhenSetDirectly) {
    talents->SetSecretTalent(0, Data("Vanished", {{"Lash", 2}}));
    EXPECT_TRUE(talents->HasSecretTalent(0));
    EXPECT_FALSE(talents->GetSecretTalentInfo(0).has_value());
    EXPECT_FALSE(talents->GetSecretTalentSkill(0, "Lash").has_value());
    EXPECT_FALSE(talents->GetPassiveSecretTalentSkills(0).has_value());
}

// Runs outside the fixture because its world must have no TalentManager. With no catalogue to
// check against, a document's talent is accepted rather than dropped as unknown.
TEST(PlayerTalentNoCatalogueTest, StoredTalentsAreKeptUntilTheCatalogueCanJudgeThem) {
    testing_support::TestWorld world;
    auto* talents = engine::GameObject::Create("Fighter")->AddComponent<PlayerTalent>();
    talents->SetFromUserDocument({{"talent_secret_1", docdb::Map{{"Ember", docdb::Map{{"Lash", 2}}}}}});
    EXPECT_TRUE(talents->HasSecretTalent(0));
    // The level comes from the stored data alone and so works without a catalogue; the talent's
    // record does not.
    EXPECT_EQ(talents->GetSecretTalentSkillLevel("Lash"), 2);
    EXPECT_FALSE(talents->GetSecretTalentInfo(0).has_value());
}

}  // namespace
