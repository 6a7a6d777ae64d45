// Blacksmith rows: recipes against the stock, and forging as one paid grant.
#include <gtest/gtest.h>

#include "data/item_manager.h"
#include "data/material_manager.h"
#include "data/material_stock_codec.h"
#include "data/player_materials.h"
#include "game_world.h"
#include "layout_check.h"
#include "progression/blacksmith_item_slot.h"
#include "progression/blacksmith_menu.h"
#include "progression/paid_grant.h"

using namespace testing_support;

namespace {

// Fills one catalogue entry of whichever item type is asked for; T only needs these seven fields.
// The metadata goes in as raw JSON text, which is where the blacksmith flag and the recipe live.
template <class T>
T Make(int id, const std::string& name, int price, bool token, int level, const std::string& metadata) {
    T item;
    item.id = id;
    item.name = name;
    item.price = price;
    item.isPriceToken = token;
    item.levelRequirement = level;
    item.metadata = metadata;
    return item;
}

// Stands up a small catalogue, two materials and a wallet. The expected numbers in the tests come
// from this start: level 1, 3 ore, 2 fur, 500 gold, 100 tokens and weapon 0 owned.
class BlacksmithTest : public GameWorld {
protected:
    BlacksmithTest() : GameWorld(kServices | kWallet) {
        auto* catalogue = engine::GameObject::Create("Catalogue");
        items = catalogue->AddComponent<ItemManager>();
        // The levels run 15, 2, 1, 1, 2, 3 here, so a list that merely kept the catalogue's order
        // would fail the listing test. Shop Blade has a recipe but no flag and Off Blade has the
        // flag set to false, so neither may get a row.
        items->weaponsInfo = {
            Make<SOWeapon>(3, "Kiln Axe", 300, false, 15, R"({"is_blacksmith": true, "materials": {"ore": 3, "fur": 1}})"),
            Make<SOWeapon>(4, "Plain Saw", 100, false, 2, R"({"is_blacksmith": true})"),
            Make<SOWeapon>(5, "Shop Blade", 10, false, 1, R"({"materials": {"ore": 1}})"),
            Make<SOWeapon>(6, "Off Blade", 10, false, 1, R"({"is_blacksmith": false})"),
            Make<SOWeapon>(7, "Token Pike", 60, true, 2, R"({"is_blacksmith": true, "materials": {"ore": 1}})"),
            Make<SOWeapon>(8, "Odd Recipe", 10, false, 3, R"({"is_blacksmith": true, "materials": {"ore": -4}})"),
        };
        items->clothesInfo = {Make<SOClothing>(2, "Fur Vest", 50, false, 1, R"({"is_blacksmith": true, "materials": {"fur": 1}})")};
        items->consumablesInfo = {Make<SOConsumable>(9, "Ore Tonic", 20, false, 1, R"({"is_blacksmith": true})")};
        auto* materials = catalogue->AddComponent<MaterialManager>();
        materials->materials = {{"ore", "Ore", MaterialType::Part, {}, "A lump."},
                                {"fur", "Fur", MaterialType::Part, {}, "Soft."}};
        catalogue->AddComponent<PlayerMaterials>();
        PlayerData& player = Play();
        player.jsonMaterials = R"({"part":{"ore":3,"fur":2}})";
        player.SetAllWeapons({0});
        player.level = 1;
        // The failure test reads all_weapons from the user document before anything is forged, so
        // the document has to exist from the start.
        SeedUserDocument();
        SetBalance("gold", 500);
        SetBalance("token", 100);
    }

    // Sets the menu that Row and Rows read through, so a test has to call this before either of
    // them. The two frames give the new menu time to run before its cells are looked at.
    BlacksmithMenu* Open() {
        auto* holder = engine::GameObject::Create("Holder");
        holder->AddComponent<ui::RectTransform>();
        menu = BlacksmithMenu::Create(holder);
        Frames(2);
        return menu;
    }
    // Finds a row by the item's name, which is also the name of its cell. A rebuilt list can still
    // hold the old cell of the same name until it is destroyed, so cells waiting for that are
    // passed over. Returns null when no live cell has the name.
    BlacksmithItemSlot* Row(const std::string& name) {
        engine::GameObject* content = menu->gameObject()->FindChild("List")->FindChild("Content");
        for (std::size_t i = 0; i < content->childCount(); ++i) {
            engine::GameObject* cell = content->child(i);
            if (cell->name() == name && !cell->destroyPending()) return cell->GetComponent<BlacksmithItemSlot>();
        }
        return nullptr;
    }
    // Names come back in child order, which is the order on screen, so comparing the whole vector
    // checks the sorting as well as the selection.
    std::vector<std::string> Rows() {
        std::vector<std::string> names;
        engine::GameObject* content = menu->gameObject()->FindChild("List")->FindChild("Content");
        for (std::size_t i = 0; i < content->childCount(); ++i) {
            if (!content->child(i)->destroyPending()) names.push_back(content->child(i)->name());
        }
        return names;
    }
    // The second child of a material cell carries the text, written as held over needed: 2 fur in
    // stock against a recipe of 1 reads "2/1".
    static std::string Label(BlacksmithItemSlot* row, int cell) {
        return row->materialGrid[cell]->child(1)->GetComponent<ui::Text>()->text;
    }
    static ui::Color LabelColor(BlacksmithItemSlot* row, int cell) {
        return row->materialGrid[cell]->child(1)->GetComponent<ui::Text>()->color;
    }
    // Reads the count from the saved JSON, not from the row, so it shows what was really taken. A
    // material without an entry gives -1, which keeps it apart from one that is down to 0. The
    // stock text must parse, because the result of Read is dereferenced unchecked.
    int Held(const std::string& id) {
        return MaterialStock::Read(saves->data->jsonMaterials)->Count("part", id).value_or(-1);
    }

    ItemManager* items = nullptr;
    BlacksmithMenu* menu = nullptr;
};

TEST_F(BlacksmithTest, ListsFlaggedItemsByLevelAndShowsTheRecipeAgainstTheStock) {
    Open();
    EXPECT_EQ(menu->currentCategory, "weapon");
    // Sorted by level: 2, 2, 3, 15. Plain Saw and Token Pike tie at 2 and stay in catalogue order.
    EXPECT_EQ(Rows(), (std::vector<std::string>{"Plain Saw", "Token Pike", "Odd Recipe", "Kiln Axe"}));
    BlacksmithItemSlot* axe = Row("Kiln Axe");
    ASSERT_NE(axe, nullptr);
    EXPECT_EQ(axe->itemPrice->text, "300");
    EXPECT_EQ(axe->itemPrice->color, BlacksmithItemSlot::kGoldPrice);
    EXPECT_EQ(Row("Token Pike")->itemPrice->color, BlacksmithItemSlot::kTokenPrice);
    EXPECT_EQ(axe->itemLevelReq->text, "15");
    // The recipe's own order, not the alphabet.
    EXPECT_EQ(Label(axe, 0), "3/3");
    EXPECT_EQ(Label(axe, 1), "2/1");
    EXPECT_EQ(LabelColor(axe, 0), BlacksmithItemSlot::kMet);
    // The recipe names two materials, so the third cell of the grid is switched off, and
    // materialsMet holds two flags rather than one for each cell.
    EXPECT_FALSE(axe->materialGrid[2]->activeSelf());
    EXPECT_EQ(axe->materialsMet, (std::vector<bool>{true, true}));

    menu->LoadContent("gear");
    EXPECT_EQ(Rows(), (std::vector<std::string>{"Fur Vest"}));
    // A category that does not exist clears the list instead of leaving the gear rows from the
    // step before.
    menu->LoadContent("nothing");
    EXPECT_TRUE(Rows().empty());
}

TEST_F(BlacksmithTest, AShortMaterialIsRefusedWithoutAQuestion) {
    // One ore below the 3 the axe needs, set before the menu opens so that its rows are built from
    // this stock. Fur still suffices, so the two labels must differ in colour.
    saves->data->jsonMaterials = R"({"part":{"ore":2,"fur":2}})";
    Open();
    BlacksmithItemSlot* axe = Row("Kiln Axe");
    EXPECT_EQ(LabelColor(axe, 0), BlacksmithItemSlot::kShort);
    EXPECT_EQ(LabelColor(axe, 1), BlacksmithItemSlot::kMet);
    // The 500 gold covers the price of 300, which leaves the missing ore as the only reason to
    // refuse.
    axe->Forge();
    EXPECT_TRUE(NoticeIs(BlacksmithItemSlot::kNotEnoughMaterials));
}

TEST_F(BlacksmithTest, AMalformedRecipeCountCanNeverForge) {
    Open();
    BlacksmithItemSlot* odd = Row("Odd Recipe");
    // The recipe asks for -4 ore. A bare test of held against needed would pass, since 3 is more
    // than -4, so the flag must come out false for the count itself. Ore staying at 3 shows that
    // nothing was added by subtracting a negative.
    EXPECT_EQ(odd->materialsMet, (std::vector<bool>{false}));
    odd->Forge();
    EXPECT_TRUE(NoticeIs(BlacksmithItemSlot::kNotEnoughMaterials));
    EXPECT_EQ(Held("ore"), 3);
}

TEST_F(BlacksmithTest, ForgingTakesPriceAndMaterialsInOneCommitAndRebuildsTheList) {
    Open();
    // The player is level 1 and the axe asks for 15, yet the question still appears: the level is
    // shown in the row but does not block the forge.
    Row("Kiln Axe")->Forge();
    EXPECT_TRUE(NoticeIs("Are you sure you wanted to forge Kiln Axe?"));
    ASSERT_TRUE(Answer(true));
    EXPECT_TRUE(NoticeIs("You have successfully forged Kiln Axe!"));
    // The price and recipe come off the starting values: 500 - 300 = 200 gold, 3 - 3 = 0 ore, 2 -
    // 1 = 1 fur.
    EXPECT_EQ(Balance("gold"), 200);
    EXPECT_EQ(Held("ore"), 0);
    EXPECT_EQ(Held("fur"), 1);
    EXPECT_EQ(saves->data->GetAllWeapons(), (std::vector<int>{0, 3}));
    // The server copy of the character holds the grant with the spend.
    EXPECT_EQ(UserDoc().at("all_weapons"), docdb::Value(docdb::List{0, 3}));
    EXPECT_FALSE(LoadingShown());
    DismissPopup();
    // The rebuilt row shows the stock the forge left.
    Frames(2);
    // The row has to be looked up again, because the forge rebuilt the list and an earlier pointer
    // may belong to a destroyed cell.
    BlacksmithItemSlot* again = Row("Kiln Axe");
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(Label(again, 0), "0/3");
    // The 200 gold left is also short of the price of 300, but the notice is about materials, so
    // the recipe is checked before the balance.
    again->Forge();
    EXPECT_TRUE(NoticeIs(BlacksmithItemSlot::kNotEnoughMaterials));
}

TEST_F(BlacksmithTest, ItemsWithoutRecipeAndBelowTheLevelForgeForThePriceAlone) {
    Open();
    // Plain Saw has the flag but no materials entry, so there is nothing to compare or take. Its
    // level of 2 is above the player's 1, and 500 - 100 leaves 400 gold.
    Row("Plain Saw")->Forge();
    ASSERT_TRUE(Answer(true));
    EXPECT_TRUE(NoticeIs("You have successfully forged Plain Saw!"));
    EXPECT_EQ(Balance("gold"), 400);
    EXPECT_EQ(Held("ore"), 3);
}

// Gear and consumable forges hand over the clothing or the consumable they charge for.
TEST_F(BlacksmithTest, GearAndConsumableTabsGiveTheItem) {
    Open();
    menu->LoadContent("gear");
    std::vector<int> clothing = saves->data->GetAllClothing();
    // Counts the copies held beforehand instead of expecting exactly one afterwards, so the check
    // also holds for a character that already owns item 2.
    const auto held = std::count(clothing.begin(), clothing.end(), 2);
    Row("Fur Vest")->Forge();
    ASSERT_TRUE(Answer(true));
    EXPECT_TRUE(NoticeIs("You have successfully forged Fur Vest!"));
    DismissPopup();
    // The vector is a local copy from before the forge and has to be fetched again to see the new
    // piece.
    clothing = saves->data->GetAllClothing();
    EXPECT_EQ(std::count(clothing.begin(), clothing.end(), 2), held + 1);
    const std::size_t stored = saves->data->StoredItemCount();
    menu->LoadContent("consumable");
    Row("Ore Tonic")->Forge();
    ASSERT_TRUE(Answer(true));
    EXPECT_TRUE(NoticeIs("You have successfully forged Ore Tonic!"));
    EXPECT_EQ(saves->data->StoredItemCount(), stored + 1);
    // Both forges are paid from the same balance: 500 - 50 for the vest - 20 for the tonic = 430.
    EXPECT_EQ(Balance("gold"), 430);
}

TEST_F(BlacksmithTest, AFullStorageRefusesAConsumableForgeBeforeAnySpend) {
    // Making the capacity equal to the present count leaves no free place, whatever number of
    // items the character starts with.
    saves->data->itemsStorageCapacity = static_cast<int>(saves->data->StoredItemCount());
    Open();
    menu->LoadContent("consumable");
    Row("Ore Tonic")->Forge();
    // Unlike a missing material, a full storage is reported only after the question has been
    // answered with yes. The gold then stays at 500 instead of dropping to 480.
    ASSERT_TRUE(Answer(true));
    EXPECT_TRUE(NoticeIs("Your item storage is full. Please check your items inventory."));
    EXPECT_EQ(Balance("gold"), 500);
}

// Every forgeable item of the catalogue, in its row: its texts read at a readable size, in their
// boxes, over no other text.
class BlacksmithRowText : public GameWorld {};

TEST_F(BlacksmithRowText, EveryForgeableItemReadsInItsRow) {
    InstallCatalogues();
    Play();
    auto* holder = engine::GameObject::Create("Holder");
    holder->AddComponent<ui::RectTransform>();
    BlacksmithMenu* menu = BlacksmithMenu::Create(holder);
    // Faults are gathered over all categories and checked once at the end, so a single run names
    // every bad text. Walking Categories() means a category added there is covered without a
    // change here.
    std::vector<std::string> faults;
    for (const BlacksmithItemSlot::CategoryInfo& category : BlacksmithItemSlot::Categories()) {
        menu->LoadContent(category.key);
        Frames(2);
        for (const std::string& fault : TextFaults(menu->gameObject())) faults.push_back(fault);
    }
    EXPECT_TRUE(faults.empty()) << ::testing::PrintToString(faults);
}

}  // namespace

// Each failure leaves the balances, the items, the stock and the saved game as they were,
// and says so: a message for a short balance, the error screen for a failed write.
TEST_F(BlacksmithTest, EveryFailureLeavesBalancesItemsAndSaveAsTheyWere) {
    struct Case {
        const char* name;
        const char* row;
        int gold;
        int token;
        // Starts the forge; the default asks the row and answers yes.
        bool direct;
        // Makes the next transaction on the user document fail, so the error screen is expected in
        // place of a notice.
        bool failWrite;
        // An empty notice selects the error screen branch below, where code is compared instead.
        std::string notice;
        std::string code;
    };
    // Each short balance is exactly one under the price: 299 against 300 gold, 59 against 60
    // tokens. The other currency is ample, so the notice has to name the right one.
    const std::vector<Case> cases = {
        {"short gold at the read", "Kiln Axe", 299, 100, false, false, "Insufficient gold.", ""},
        {"short tokens at the read", "Token Pike", 500, 59, false, false, "Insufficient token.", ""},
        // The balance fell after the read: the spend inside the commit refuses, and with it the grant.
        {"spend refused in the commit", "Kiln Axe", 299, 100, true, false, "Insufficient gold.", ""},
        {"failed write", "Kiln Axe", 500, 100, false, true, "", CodeOf(ErrorCode::FBFS_CantUpdateUser)},
    };
    Open();
    // Taken once, before the loop. No case may change these values, so the same snapshots serve
    // them all, and a change that slips through fails in the case that made it.
    const std::string stock = saves->data->jsonMaterials;
    const std::vector<int> weapons = saves->data->GetAllWeapons();
    const docdb::Value serverWeapons = UserDoc().at("all_weapons");
    const auto saved = SavedGame();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetBalance("gold", c.gold);
        SetBalance("token", c.token);
        // Armed after the balances are set and right before the forge, because it strikes the next
        // transaction on the user's path.
        if (c.failWrite) store->InjectFailure(FailNext(docdb::kOpTransaction, UserPath()));
        std::optional<PaidGrant::Result> result;
        if (c.direct) {
            // Hands the row's request straight to the grant, past the balance read in Forge, so
            // the 299 gold is first refused by the spend itself. The callback writes to a local by
            // reference, so the wait below has to finish before this pass of the loop ends.
            PaidGrant::SpendAndGrant(Row(c.row)->ForgeRequest(), [&](PaidGrant::Result r) { result = r; });
            ASSERT_TRUE(Until([&] { return result.has_value(); }));
            EXPECT_EQ(*result, PaidGrant::Result::Short);
        } else {
            Row(c.row)->Forge();
            ASSERT_TRUE(Answer(true));
        }
        if (!c.notice.empty()) {
            EXPECT_TRUE(NoticeIs(c.notice));
            DismissPopup();
        } else {
            ASSERT_TRUE(Until([&] { return ErrorShown(); }));
            EXPECT_EQ(ShownCode(), c.code);
            // The error screen is not a popup, so it is hidden by switching off its canvas rather
            // than with DismissPopup.
            gameManager->canvasError->gameObject()->SetActive(false);
        }
        // Lets work still in flight finish first, so a late write would show up in the comparisons
        // below.
        Settle();
        EXPECT_FALSE(LoadingShown());
        EXPECT_EQ(Balance("gold"), c.gold);
        EXPECT_EQ(Balance("token"), c.token);
        EXPECT_EQ(saves->data->jsonMaterials, stock);
        EXPECT_EQ(saves->data->GetAllWeapons(), weapons);
        EXPECT_EQ(UserDoc().at("all_weapons"), serverWeapons);
        EXPECT_EQ(SavedGame(), saved);
    }
}
