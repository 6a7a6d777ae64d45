// The pet records text: what reads, what is damaged, the order kept and what a change keeps.
#include <gtest/gtest.h>

#include "data/pet_records_codec.h"

namespace {

// Checks PetRecords, which maps pet keys to lists of whole numbers, through reading, lookup,
// change and writing. Keys keep their order in the text, so pet_10 stays ahead of pet_1.
TEST(PetRecordsCodec, ReadsAndWritesInRecordOrder) {
    const char* text = R"({"pet_10":[1,1007],"pet_1":[0,0,5],"pet_2":[]})";
    auto pets = PetRecords::Read(text);
    ASSERT_TRUE(pets);
    EXPECT_EQ(pets->Write(), text);
    EXPECT_TRUE(pets->Has("pet_1"));
    EXPECT_FALSE(pets->Has("pet_")) << "keys are looked up whole";
    ASSERT_NE(pets->Find("pet_10"), nullptr);
    EXPECT_EQ(*pets->Find("pet_10"), (PetRecords::Record{1, 1007}));
    auto none = PetRecords::Read("");
    ASSERT_TRUE(none);
    EXPECT_TRUE(none->records().empty());
    EXPECT_EQ(none->Write(), "{}");
}

TEST(PetRecordsCodec, AnyDamageMakesTheWholeTextUnreadable) {
    // The number 4294967296 is 2^32 and does not fit an entry. The last text shows that a good
    // record does not rescue a bad one.
    for (const char* damaged : {"damaged", R"({"fox":[0,0)", "[1]", R"({"fox":"bad"})", R"({"fox":[0,"1"]})",
                                R"({"fox":[0,1.5]})", R"({"fox":[0,4294967296]})", R"({"ok":[1,1],"fox":{}})"}) {
        EXPECT_FALSE(PetRecords::Read(damaged)) << damaged;
    }
}

TEST(PetRecordsCodec, SetEntersNewPetsLastAndKeepsFurtherEntries) {
    auto pets = PetRecords::Read(R"({"fox":[0,0,7,8],"crow":[3]})");
    ASSERT_TRUE(pets);
    // Set replaces the first two numbers and leaves the rest, so 7 and 8 stay, and a shorter
    // record such as [3] grows to two.
    pets->Set("fox", 2, 900);
    pets->Set("crow", 1, 250);
    pets->Set("owl", 0, 1);
    EXPECT_EQ(pets->Write(), R"({"fox":[2,900,7,8],"crow":[1,250],"owl":[0,1]})");
}

}  // namespace
