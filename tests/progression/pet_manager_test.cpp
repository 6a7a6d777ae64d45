// The player's per-pet records in the save model's pets JSON text.
#include <gtest/gtest.h>

#include <tuple>

#include "data/save_manager.h"
#include "progression/pet_manager.h"

namespace {

// Reads and writes pet records kept as JSON text in the save, where each pet's name maps to two
// numbers. PetManager reaches the text through SaveManager::Instance, so the fixture gives the
// manager some data, sets Instance before each test and clears it afterwards. Tests compare the
// raw text as well as the values read back, because pet order and untouched damage show only
// there.
class PetManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        manager.data.emplace();
        SaveManager::Instance = &manager;
    }
    void TearDown() override { SaveManager::Instance = nullptr; }
    std::string& pets() { return manager.data->jsonPets; }

    SaveManager manager;
};

TEST_F(PetManagerTest, NewPetsAreEnteredInOrderAndUpdatedInPlace) {
    EXPECT_TRUE(PetManager::SetPlayerPetData("fox", 0, 0));
    EXPECT_TRUE(PetManager::SetPlayerPetData("crow", 1, 250));
    EXPECT_EQ(pets(), R"({"fox":[0,0],"crow":[1,250]})");
    EXPECT_TRUE(PetManager::SetPlayerPetData("fox", 2, 900));
    // Updating fox rewrites its numbers where they stand; it does not move behind crow.
    EXPECT_EQ(pets(), R"({"fox":[2,900],"crow":[1,250]})");
    EXPECT_EQ(PetManager::GetPlayerPetProperties("fox"), (std::vector<int>{2, 900}));
    EXPECT_EQ(PetManager::GetPlayerPetProperties("crow"), (std::vector<int>{1, 250}));
}

TEST_F(PetManagerTest, UnownedPetsHaveNoRecord) {
    EXPECT_TRUE(PetManager::GetPlayerPetProperties("fox").empty());
    pets() = R"({"fox":[0,0]})";
    // A name matches only as a whole: fo is the start of fox but owns no record.
    EXPECT_TRUE(PetManager::GetPlayerPetProperties("fo").empty());
    // Valid JSON whose record is not a list reads as no record.
    pets() = R"({"fox":"bad"})";
    EXPECT_TRUE(PetManager::GetPlayerPetProperties("fox").empty());
}

TEST_F(PetManagerTest, ADamagedRecordIsNeverOverwritten) {
    pets() = R"({"fox":[0,0)";
    EXPECT_TRUE(PetManager::GetPlayerPetProperties("fox").empty());
    // The text lacks its closing brackets. Writing a fresh record would discard whatever it still
    // holds, so the call fails and the text stays as it is.
    EXPECT_FALSE(PetManager::SetPlayerPetData("fox", 1, 1));
    EXPECT_EQ(pets(), R"({"fox":[0,0)");
}

TEST_F(PetManagerTest, OnlyTheSkillPastTheUnlockedOneIsNext) {
    pets() = R"({"fox":[1,500]})";
    // Fox has unlocked skill 1, so only 1 + 1 = 2 is next; 3 would skip one. Crow has no record,
    // so not even skill 1 is open to it.
    const std::tuple<const char*, int, bool> cases[] = {
        {"fox", 0, false}, {"fox", 1, false}, {"fox", 2, true}, {"fox", 3, false}, {"crow", 1, false},
    };
    for (const auto& [pet, skill, next] : cases) {
        EXPECT_EQ(PetManager::IsPlayerPetPreviousSkillUnlocked(pet, skill), next) << pet << " " << skill;
    }
}

TEST(PetManagerNoCharacterTest, NothingToReadOrWrite) {
    // Holds because the fixture's TearDown clears Instance; a manager left there would make this
    // test read a destroyed object.
    ASSERT_EQ(SaveManager::Instance, nullptr);
    EXPECT_TRUE(PetManager::GetPlayerPetProperties("fox").empty());
    EXPECT_FALSE(PetManager::SetPlayerPetData("fox", 0, 0));
}

}  // namespace
