// Authored pets: each reads with its template, figure and four level curves, or fails with a reason.
#include <gtest/gtest.h>

#include "battle/pet_catalogue.h"

namespace {

TEST(PetCatalogueTest, AuthoredPetsReadWithTheirFourCurves) {
    std::string error;
    auto pets = PetCatalogue::Parse(R"({"pets": [{"template": "objects/pets/x", "figure": "f.png",
        "curves": {"xp": [1], "min-damage": [1], "max-damage": [2], "agi": [3]}}]})", error);
    ASSERT_TRUE(pets) << error;
    EXPECT_EQ(pets->at(0).curves->Get("agi", 1), 3);
    for (const char* bad : {R"({"pets": [{"template": "objects/pets/x", "figure": "f.png", "curves": {"xp": [1]}}]})",
                            R"({"pets": [{"figure": "f.png"}]})", R"({"pets": 3})", "not json"}) {
        EXPECT_FALSE(PetCatalogue::Parse(bad, error)) << bad;
        EXPECT_FALSE(error.empty());
    }
}

}  // namespace
