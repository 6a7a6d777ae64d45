// The material stock: adding with its cap, lookups, rewards and the white fur repair.
#include <gtest/gtest.h>

#include "data/material_manager.h"
#include "data/player_materials.h"
#include "data/player_materials_corrector.h"
#include "engine/debug_log.h"
#include "game_world.h"

using namespace testing_support;

namespace {

// Runs the player's material stock against a small catalogue. PlayerMaterials reads the stock text
// from the player's data, works on a parsed MaterialStock and writes it back through StoreStock or
// AddRewards. The corrector moves white furs filed under scrolls to the part category and saves
// the game. Tests set the text through Stock() and compare it afterwards, so its key order
// matters.
class MaterialsTest : public GameWorld {
protected:
    MaterialsTest() : GameWorld(kServices | kWallet) {
        auto* object = engine::GameObject::Create("MaterialManager");
        catalogue = object->AddComponent<MaterialManager>();
        // The materials are declared further down but are already initialised here, as member
        // initialisers run before the constructor body.
        catalogue->materials = {fire, water, fur};
        corrector = object->AddComponent<PlayerMaterialsCorrector>();
        corrector->whiteFur = fur;
        materials = object->AddComponent<PlayerMaterials>();
        // Starts each test without any stock, so the first grant of a material really is a first
        // one.
        Play().jsonMaterials.clear();
    }
    // Gives the text by reference, so a test can plant a stock as well as read it.
    std::string& Stock() { return saves->data->jsonMaterials; }

    SOMaterial fire{"scroll_fire_1", "Fire Scroll", MaterialType::Scroll, {}, ""};
    SOMaterial water{"scroll_water_1", "Water Scroll", MaterialType::Scroll, {}, ""};
    SOMaterial fur{"white_fur", "White Fur", MaterialType::Part, {}, ""};
    MaterialManager* catalogue = nullptr;
    PlayerMaterialsCorrector* corrector = nullptr;
    PlayerMaterials* materials = nullptr;
};

TEST_F(MaterialsTest, AddMaterialCapsOnlyChangesOfHeldCounts) {
    // AddMaterial returns the changed stock and leaves the saved text alone; the caller decides
    // whether to store it.
    auto first = materials->AddMaterial(fire, 3);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->Write(), R"({"scroll":{"scroll_fire_1":3}})");
    EXPECT_TRUE(Stock().empty()) << "AddMaterial alone stores nothing";

    struct Case {
        const char* stock;
        int add;
        int expected;
    };
    const Case cases[] = {
        {R"({"scroll":{"scroll_fire_1":3}})", -5, 0},
        {R"({"scroll":{"scroll_fire_1":9999}})", 1, 9999},
        {R"({"scroll":{"scroll_fire_1":12000}})", 1, 9999},
        {R"({"scroll":{"scroll_fire_1":7}})", 2, 9},
    };
    for (const Case& c : cases) {
        // Replaces the stock for each row, because the clamping to 0 and 9999 applies to counts
        // already held.
        Stock() = c.stock;
        auto stock = materials->AddMaterial(fire, c.add);
        ASSERT_TRUE(stock);
        EXPECT_EQ(stock->Count("scroll", "scroll_fire_1"), c.expected) << c.stock << " + " << c.add;
    }
    Stock().clear();
    // A first grant of 12000 passes the cap and is stored unchanged.
    PlayerMaterials::StoreStock(*materials->AddMaterial(fire, 12000));
    EXPECT_EQ(Stock(), R"({"scroll":{"scroll_fire_1":12000}})");
}

TEST_F(MaterialsTest, RewardsStoreEachStepAndLookupsFindByCategory) {
    // Fire is granted twice, giving 2 + 3 = 5 in its original place. Each reward has to build on
    // the stored result of the one before it, otherwise the second fire grant would lose the
    // first.
    materials->AddRewards({{fire, 2}, {fur, 1}, {fire, 3}, {water, 1}});
    EXPECT_EQ(Stock(), R"({"scroll":{"scroll_fire_1":5,"scroll_water_1":1},"part":{"white_fur":1}})");
    auto scrolls = materials->GetMaterials(MaterialType::Scroll);
    ASSERT_EQ(scrolls.size(), 2u);
    EXPECT_EQ(scrolls[0].first.name, "Fire Scroll");
    EXPECT_EQ(scrolls[0].second, 5);
    // The element is matched without regard to case, as "FIRE" finds scroll_fire_1.
    EXPECT_EQ(materials->GetScrollPossession("FIRE")->second, 5);
    EXPECT_FALSE(materials->GetScrollPossession("earth"));
    EXPECT_EQ(materials->GetMaterialPossession(MaterialType::Part, "white_fur")->second, 1);
    // The id alone is not enough: white_fur is held as a part, so asking for it among the scrolls
    // finds nothing.
    EXPECT_FALSE(materials->GetMaterialPossession(MaterialType::Scroll, "white_fur"));
    EXPECT_TRUE(materials->GetMaterials(MaterialType::Event).empty());
}

TEST_F(MaterialsTest, DamagedStockIsNeverOverwritten) {
    // A count that is not a whole number damages the stock as a wrong shape does: the mail
    // claim refuses such a stock, and so does every other writer.
    for (const char* damaged : {"{not json", "[1,2]", R"({"scroll":5})", R"({"scroll":{"scroll_fire_1":"7"}})",
                                R"({"scroll":{"scroll_fire_1":1.5}})", R"({"scroll":{"scroll_fire_1":4294967296}})"}) {
        Stock() = damaged;
        EXPECT_FALSE(materials->AddMaterial(fire, 1)) << damaged;
        // Rewards are dropped when the stock cannot be read. Storing a fresh stock instead would
        // erase the text the player still has.
        materials->AddRewards({{fire, 1}});
        EXPECT_EQ(Stock(), damaged);
        EXPECT_TRUE(materials->GetMaterials(MaterialType::Scroll).empty());
    }
    // An id no definition carries is skipped, not shown without a definition.
    Stock() = R"({"scroll":{"retired_scroll":4,"scroll_fire_1":1}})";
    ASSERT_EQ(materials->GetMaterials(MaterialType::Scroll).size(), 1u);
}

TEST_F(MaterialsTest, WhiteFursMoveOnceAndSaveOnce) {
    // Puts a user document in place first, since the correction ends in a save that the test reads
    // back.
    SeedUserDocument();
    Stock() = R"({"scroll":{"white_fur":4,"scroll_fire_1":1},"part":{"white_fur":2}})";
    // The first part of SavedGame grows with each save, so it tells a new save from the old one;
    // the second is the saved text.
    auto before = SavedGame().first;
    corrector->MoveWhiteFurs();
    // The 4 misplaced furs join the 2 already held as parts, making 6, and the scroll entry
    // disappears.
    EXPECT_EQ(Stock(), R"({"scroll":{"scroll_fire_1":1},"part":{"white_fur":6}})");
    Settle();
    // Waits for the save to arrive before reading it.
    ASSERT_TRUE(Until([&] { return SavedGame().first > before; }));
    auto saved = SavedGame();
    const auto at = saved.second.find("white_fur");
    ASSERT_NE(at, std::string::npos);
    EXPECT_EQ(saved.second.find("white_fur", at + 1), std::string::npos) << "only one entry is left";
    // Sixteen characters cover the nine of the id, the punctuation after it and the count, however
    // the quotes are escaped in the saved text.
    EXPECT_NE(saved.second.substr(at, 16).find('6'), std::string::npos) << saved.second.substr(at, 16);
    EXPECT_TRUE(engine::DebugLog::Contains("material white furs corrected"));

    // A second run must change nothing and so must not cost another save.
    corrector->MoveWhiteFurs();
    Settle();
    EXPECT_EQ(SavedGame().first, saved.first) << "nothing left to move, nothing saved";
}

}  // namespace
