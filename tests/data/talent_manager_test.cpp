// The talent catalogue's lookups, the TP cost per skill level and the talent names of documents.
#include <gtest/gtest.h>

#include "data/talent_manager.h"
#include "test_world.h"

namespace {

// Installs a two-talent catalogue for each fixture test and checks what can be asked of it:
// talents and skills by name, TP costs by level, and talent names taken from a user document. The
// world member is constructed before SetUp runs, so it exists when the manager component is
// created. Lookups answer with an optional, so a miss is an empty result and not a default talent.
// The last test needs no fixture because the name functions are static and work on the document
// alone.
class TalentManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        manager = engine::GameObject::Create("Talents")->AddComponent<TalentManager>();
        Talent storm;
        storm.name = "Storm";
        storm.price = 300;
        TalentSkill spark;
        spark.name = "Spark";
        spark.cooldown = 2;
        TalentSkill twin;
        twin.name = "Twin";
        storm.talentSkills = {spark, twin};
        Talent tide;
        tide.name = "Tide";
        // Storm already holds its own copy of twin, so this changes Tide's copy only. The same
        // skill name then has cooldown 0 under Storm and 5 under Tide, which shows which talent a
        // lookup used.
        twin.cooldown = 5;
        tide.talentSkills = {twin};
        manager->SetTalents({storm, tide});
    }
    testing_support::TestWorld world;
    TalentManager* manager = nullptr;
};

TEST_F(TalentManagerTest, LookupsAreExactAndFollowCatalogueOrder) {
    EXPECT_EQ(TalentManager::Instance, manager);
    EXPECT_TRUE(manager->GetTalentInfo("Storm").has_value());
    EXPECT_FALSE(manager->GetTalentInfo("storm").has_value());
    EXPECT_FALSE(manager->GetTalentSkillInfo("Tide", "Spark").has_value());
    EXPECT_FALSE(manager->GetTalentSkillInfo("Gone", "Spark").has_value());
    ASSERT_TRUE(manager->GetTalentSkillInfo("Storm", "Spark").has_value());
    // Installing moved the values into the properties and the price into Price.
    EXPECT_EQ(manager->GetTalentSkillInfo("Storm", "Spark")->Cooldown(), 2);
    EXPECT_EQ(manager->GetTalentInfo("Storm")->Price(), 300);
    // By skill name alone: the first talent that has it.
    EXPECT_EQ(manager->GetTalentSkillInfo("Twin")->Cooldown(), 0);
    EXPECT_EQ(manager->GetTalentSkillInfo("Tide", "Twin")->Cooldown(), 5);
}

TEST_F(TalentManagerTest, TpCostsComeFromTheLevelCurve) {
    // The curves may not be there yet when SetUp returns, and without them no level has a cost.
    ASSERT_TRUE(world.Until([&] { return manager->xpCurves != nullptr; }));
    const int expected[] = {1, 2, 3, 5, 8, 12, 17, 23, 30, 40};
    // Levels count from 1 and the array from 0: level 5 reads expected[4], which is 8.
    for (int level = 1; level <= 10; ++level) EXPECT_EQ(manager->GetTpCost(level), expected[level - 1]) << level;
    EXPECT_FALSE(manager->GetTpCost(0).has_value());
    EXPECT_FALSE(manager->GetTpCost(11).has_value());
}

TEST_F(TalentManagerTest, AMissingOrShortCurveNeverMakesALevelFree) {
    auto shortCurve = content::LevelCurves::Parse(R"({"curves": {"tp_cost_per_level": [4.9, 6]}})", "test");
    ASSERT_TRUE(shortCurve.ok());
    manager->xpCurves = std::make_shared<const content::LevelCurves>(*shortCurve.table);
    EXPECT_EQ(manager->GetTpCost(1), 4);  // truncated
    EXPECT_EQ(manager->GetTpCost(2), 6);
    EXPECT_FALSE(manager->GetTpCost(3).has_value());
    auto other = content::LevelCurves::Parse(R"({"curves": {"pet_xp": [1]}})", "test");
    manager->xpCurves = std::make_shared<const content::LevelCurves>(*other.table);
    EXPECT_FALSE(manager->GetTpCost(1).has_value());
}

TEST(TalentManagerNames, AreTheFirstKeysOfTheDocumentFields) {
    const docdb::Document document{
        {"talent_extreme", docdb::Map{{"Storm", docdb::Map{}}}},
        {"talent_secret_1", docdb::Map{{"Ember", docdb::Map{}}}},
        {"talent_secret_2", docdb::Map{}},
        {"talent_secret_3", docdb::Map{{"Tide", docdb::Map{}}}},
    };
    EXPECT_EQ(TalentManager::GetPlayerTalentName(document), "Storm");
    EXPECT_EQ(TalentManager::GetPlayerSecretTalentName(0, document), "Ember");
    EXPECT_FALSE(TalentManager::GetPlayerSecretTalentName(1, document).has_value());
    EXPECT_EQ(TalentManager::GetPlayerSecretTalentName(2, document), "Tide");
    // An index outside 0 to 2 falls back to the first secret field, so 5 and -1 both read
    // talent_secret_1.
    EXPECT_EQ(TalentManager::GetPlayerSecretTalentName(5, document), "Ember");
    EXPECT_EQ(TalentManager::GetPlayerSecretTalentName(-1, document), "Ember");
    EXPECT_FALSE(TalentManager::GetPlayerTalentName({}).has_value());
    // A field that holds a number instead of a map gives no name.
    EXPECT_FALSE(TalentManager::GetPlayerTalentName({{"talent_extreme", 3}}).has_value());
}

}  // namespace
