// The item storage screen: equipping, unequipping, using, saving and buying capacity.
#include <gtest/gtest.h>

#include "content/template.h"
#include "player/canvas_items.h"
#include "hub/canvas_player_status.h"
#include "player/equipped_item_slot.h"
#include "data/item_manager.h"
#include "game_world.h"
#include "shell/confirmation_panel.h"
#include "shell/overlay_manager.h"

using namespace testing_support;

namespace {

// The metadata is raw JSON text, as the catalogue holds it, so a test picks the behaviour under
// test by the keys it writes. Without further arguments the item has no level requirement and is
// of type HpUp.
SOConsumable Consumable(int id, const std::string& name, const std::string& metadata, int level = 0,
                        ConsumableType type = ConsumableType::HpUp) {
    SOConsumable c;
    c.id = id;
    c.name = name;
    c.metadata = metadata;
    c.levelRequirement = level;
    c.itemType = type;
    return c;
}

// Each test starts from the character that Play() sets up. The tests rely on what it holds:
// consumables 0, 1, 1 equipped, 0, 1, 1, 4 stored, and a level of 57.
class ItemStorageTest : public GameWorld {
protected:
    ItemStorageTest() : GameWorld(kServices | kWallet) {
        items = engine::GameObject::Create("Items")->AddComponent<ItemManager>();
        // The ids matter to the tests. 0, 1 and 4 are in the starting lists, and 1 has no
        // battle_usable key but can still be equipped. 5 says false and must be refused. 7 asks
        // for level 60, three above the played character.
        items->consumablesInfo = {Consumable(0, "Hp Pill", R"({"battle_usable": true})"),
                                  Consumable(1, "Cp Pill", "{}"),
                                  Consumable(4, "Reset Scroll", R"({"stat_reset": true})", 0, ConsumableType::ResetStats),
                                  Consumable(5, "Dud", R"({"battle_usable": false})"),
                                  Consumable(6, "Pet Treat", R"({"is_pet_shop": 1})", 0, ConsumableType::PetFood),
                                  Consumable(7, "Elixir", "{}", 60)};
        Play();
        SeedUserDocument();
    }
    CanvasItems* Open() {
        screen = CanvasItems::Create(nullptr);
        world->Frames(2);
        return screen;
    }
    // Keeps order and duplicates, so comparing with a list checks where an item landed and how
    // many copies there are.
    static std::vector<int> Ids(const std::vector<SOConsumable>& list) {
        std::vector<int> out;
        for (const auto& c : list) out.push_back(c.id);
        return out;
    }
    // Returns a reference into consumablesInfo, which holds while that vector is left unchanged.
    // An id missing from the catalogue throws, so a mistyped number fails the test at once.
    const SOConsumable& Item(int itemId) {
        for (const auto& c : items->consumablesInfo)
            if (c.id == itemId) return c;
        throw std::out_of_range("no consumable");
    }
    ItemManager* items = nullptr;
    CanvasItems* screen = nullptr;
};

TEST_F(ItemStorageTest, ShowsBothListsAndEquipsByMetadata) {
    Open();
    EXPECT_EQ(Ids(screen->Equipped()), (std::vector<int>{0, 1, 1}));
    EXPECT_EQ(Ids(screen->Stored()), (std::vector<int>{0, 1, 1, 4}));
    // The counter covers the four stored items; the three equipped ones take no capacity.
    EXPECT_EQ(screen->storageCapacity->text, "Storage Capacity: 4/40");
    EXPECT_FALSE(screen->SaveShown());

    screen->OnItemClicked(Item(1));  // one of two stored copies
    EXPECT_EQ(Ids(screen->Stored()), (std::vector<int>{0, 1, 4}));
    EXPECT_EQ(Ids(screen->Equipped()), (std::vector<int>{0, 1, 1, 1}));
    EXPECT_EQ(screen->storageCapacity->text, "Storage Capacity: 3/40");
    EXPECT_TRUE(screen->SaveShown());

    screen->OnItemClicked(Item(5));
    EXPECT_EQ(screen->Equipped().size(), 4u) << "battle_usable false does nothing";
    // Level 57 is below the required 60. The notice is answered here so that the PopupShown check
    // further down sees just what the full row raises.
    screen->OnItemClicked(Item(7));
    EXPECT_TRUE(NoticeIs("Level requirement not met.\nRequired: 60"));
    ASSERT_TRUE(Answer(true));

    // Four items are equipped, so six taps fill the row to ten and the last two meet a full row.
    for (int i = 0; i < 8; ++i) screen->OnItemClicked(Item(0));
    EXPECT_EQ(screen->Equipped().size(), static_cast<std::size_t>(CanvasItems::MaxEquippedItems));
    EXPECT_FALSE(PopupShown()) << "a full row ignores the tap silently";
    // The row shows the first places filled, the rest empty.
    std::size_t filled = 0;
    // Each child of the panel must carry an EquippedItemSlot, because the component is used
    // without a null check. Each slot holding an item adds one to the count.
    for (std::size_t i = 0; i < screen->equippedItemPanel->childCount(); ++i)
        filled += screen->equippedItemPanel->child(i)->GetComponent<EquippedItemSlot>()->Item().has_value();
    EXPECT_EQ(filled, 10u);
}

TEST_F(ItemStorageTest, UnequipNeedsRoomAndMovesStayUnsavedUntilSave) {
    // Four items are stored, so a capacity of 4 leaves no room for one coming back from the
    // equipped row.
    saves->data->itemsStorageCapacity = 4;
    Open();
    ASSERT_TRUE(screen->equippedItemPanel->child(0)->GetComponent<ui::Button>()->Click());
    EXPECT_TRUE(NoticeIs("Item storage full."));
    ASSERT_TRUE(Answer(true));
    saves->data->itemsStorageCapacity = 40;
    // The first call hides the screen and the second shows it again, now with the capacity back at
    // 40.
    screen->Toggle();
    screen->Toggle();
    world->Frames(1);
    ASSERT_TRUE(screen->equippedItemPanel->child(0)->GetComponent<ui::Button>()->Click());
    EXPECT_EQ(Ids(screen->Equipped()), (std::vector<int>{1, 1}));
    // The unequipped item goes to the end of storage; the list is not sorted by id.
    EXPECT_EQ(Ids(screen->Stored()), (std::vector<int>{0, 1, 1, 4, 0}));
    EXPECT_EQ(saves->data->GetEquippedItems(), (std::vector<int>{0, 1, 1})) << "not saved yet";
    screen->Toggle();
    screen->Toggle();
    world->Frames(1);
    EXPECT_EQ(Ids(screen->Equipped()), (std::vector<int>{0, 1, 1})) << "showing again drops the move";

    // Slot 2 holds the second copy of item 1, so the save must leave 0, 1 equipped and add a 1 at
    // the end of storage.
    ASSERT_TRUE(screen->equippedItemPanel->child(2)->GetComponent<ui::Button>()->Click());
    // Taken before Save as a baseline. The wait below ends when the saved game's first value has
    // grown past it, which shows that the move was written out and not just changed in memory.
    auto before = SavedGame().first;
    screen->Save();
    EXPECT_TRUE(NoticeIs("Item saved!"));
    EXPECT_EQ(saves->data->GetEquippedItems(), (std::vector<int>{0, 1}));
    EXPECT_EQ(saves->data->GetAllItems(), (std::vector<int>{0, 1, 1, 4, 1}));
    EXPECT_TRUE(Until([&] { return SavedGame().first > before; }));
    EXPECT_FALSE(screen->SaveShown());
}

TEST_F(ItemStorageTest, CapacityPurchaseUpToFifty) {
    // One purchase of 5 slots goes from 45 to exactly the limit of 50. The 250 tokens would cover
    // a second purchase at 100, so the later refusal cannot come from the balance.
    saves->data->itemsStorageCapacity = 45;
    SetBalance("token", 250);
    Open();
    screen->IncreaseCapacity();
    ASSERT_TRUE(Until([&] { return PopupShown(); }));
    EXPECT_EQ(Popup(), "Add 5 more storage item slots?\nCost: 100 Tokens");
    ASSERT_TRUE(Answer(true));
    ASSERT_TRUE(NoticeIs("Item storage capacity increased to 50."));
    EXPECT_EQ(saves->data->itemsStorageCapacity, 50);
    EXPECT_EQ(Balance("token"), 150);
    EXPECT_EQ(screen->storageCapacity->text, "Storage Capacity: 4/50");
    ASSERT_TRUE(Answer(true));
    // At the limit the question is still asked first, and the refusal follows the yes. The balance
    // staying at 150 shows that nothing was charged.
    screen->IncreaseCapacity();
    ASSERT_TRUE(Answer(true));
    EXPECT_TRUE(NoticeIs("Item storage max limit reached.\nLimit: 50"));
    EXPECT_EQ(Balance("token"), 150);
    EXPECT_FALSE(LoadingShown());
}

TEST_F(ItemStorageTest, StatResetUsesTheItemAndResetsThroughTheStatusBar) {
    // The reset goes through the status bar, so one has to exist before the scroll is used.
    CanvasPlayerStatus::RegisterTemplate();
    ASSERT_NE(content::Instantiate(CanvasPlayerStatus::kTemplate, nullptr), nullptr);
    world->Frames(1);
    Open();
    screen->OnItemClicked(Item(4));
    ASSERT_TRUE(Until([&] { return PopupShown(); }));
    EXPECT_EQ(Popup(), "Are you sure you want to reset your stats?");
    ASSERT_TRUE(Answer(true));
    ASSERT_TRUE(NoticeIs("Your stats has been successfully reset."));
    // The scroll is used up in the save model and on the screen without a call to Save.
    EXPECT_EQ(saves->data->GetAllItems(), (std::vector<int>{0, 1, 1}));
    EXPECT_EQ(Ids(screen->Stored()), (std::vector<int>{0, 1, 1}));
    // A character owns 5 points per level less 5, so level 57 gives 285 - 5 = 280, all of them
    // unspent after the reset.
    EXPECT_EQ(saves->data->statPts, 5 * 57 - 5);
    EXPECT_EQ(saves->data->ptsAgi, 0);
    // Kept in a local because stats points into it; taken from a temporary, the pointer would
    // dangle on the next line.
    const docdb::Document doc = UserDoc();
    const docdb::Map* stats = docdb::FieldOrNull(doc, "stats").if_map();
    ASSERT_NE(stats, nullptr);
    EXPECT_EQ(docdb::FieldOrNull(*stats, "statPts").ToInt32(), 280);
    EXPECT_FALSE(LoadingShown());
}

TEST_F(ItemStorageTest, PetFoodNeedsAnActivePet) {
    // The pet is cleared and the treat stored before Open, so the tap meets a character that has
    // food but nobody to feed.
    saves->data->activePet.clear();
    saves->data->SetAllItems({6});
    Open();
    screen->OnItemClicked(Item(6));
    EXPECT_TRUE(NoticeIs("You don't have an active pet."));
    EXPECT_EQ(saves->data->GetAllItems(), (std::vector<int>{6}));
}

// Feeding the active pet from storage, on the sample catalogue: the ember fox at level 10
// needs 2511 XP for the next level; the biscuit gives 200% of that.
class PetFeedingTest : public GameWorld {
protected:
    // Must be the id of the biscuit in the installed catalogues, since Feed looks it up there.
    static constexpr int kBiscuit = 6;
    static constexpr int kLevelTen = 9231;
    PetFeedingTest() : GameWorld(kServices | kWallet) {
        InstallCatalogues();
        PlayerData& player = Play();
        player.activePet = "pet_ember_fox";
        // Two biscuits, so that eating one leaves one and a refusal leaves two.
        player.SetAllItems({kBiscuit, kBiscuit});
        SeedUserDocument();
    }
    // The second number of the pet's entry is its total XP. It is written before the screen is
    // created and the biscuit tapped. Each call makes a new screen, so a test that feeds twice
    // destroys the first one in between.
    void Feed(int totalXp) {
        saves->data->jsonPets = R"({"pet_ember_fox":[1,)" + std::to_string(totalXp) + "]}";
        screen = CanvasItems::Create(nullptr);
        Frames(2);
        screen->OnItemClicked(*ItemManager::Instance->GetConsumable(kBiscuit));
    }
    CanvasItems* screen = nullptr;
};

TEST_F(PetFeedingTest, FoodGivesItsShareOfTheNextLevelAndIsUsedUp) {
    Feed(kLevelTen);
    ASSERT_TRUE(NoticeIs("Give Crunchy Pet Biscuit to Ember Fox?\nXP +200% (5022)")) << Popup();
    ASSERT_TRUE(Answer(true));
    ASSERT_TRUE(NoticeIs("Ember Fox gained 5022XP!"));
    EXPECT_EQ(overlay->confirmationPanel->tone(), NoticeTone::Success) << "a pet fed looks done";
    EXPECT_EQ(saves->data->GetAllItems(), (std::vector<int>{kBiscuit})) << "one biscuit eaten";
    EXPECT_EQ(screen->Stored().size(), 1u);
    // 200% of 2511 is 5022, and 9231 + 5022 = 14253.
    EXPECT_EQ(saves->data->jsonPets, R"({"pet_ember_fox":[1,14253]})");
    // Lets the pending store writes finish, since the document is read directly afterwards.
    Settle();
    const docdb::Document doc = UserDoc();
    const docdb::Map* active = docdb::FieldOrNull(doc, "pet_active").if_map();
    ASSERT_NE(active, nullptr);
    EXPECT_EQ(docdb::FieldOrNull(*active, "total_xp").ToInt32(), 14253);
    EXPECT_EQ(docdb::FieldOrNull(*active, "unlocked_skill_index").ToInt32(), 1);
    EXPECT_FALSE(LoadingShown());
}

TEST_F(PetFeedingTest, ANoAnswerOrAPetAtItsCapEatsNothing) {
    Feed(kLevelTen);
    ASSERT_TRUE(NoticeIs("Give Crunchy Pet Biscuit to Ember Fox?\nXP +200% (5022)"));
    ASSERT_TRUE(Answer(false));
    // Gives a late write the chance to happen, so that the count below would catch a biscuit eaten
    // after the no.
    Settle();
    EXPECT_EQ(saves->data->GetAllItems().size(), 2u);
    engine::Destroy(screen->gameObject());
    Frames(1);

    // Far more XP than level 80 needs. The refusal comes straight from the tap, with no question
    // to answer first.
    Feed(100000000);
    ASSERT_TRUE(NoticeIs("Ember Fox had already reached its level cap (80)."));
    EXPECT_EQ(overlay->confirmationPanel->tone(), NoticeTone::Error) << "a refusal looks like one";
    EXPECT_EQ(saves->data->GetAllItems().size(), 2u);
}

// An item a content update has not shipped yet is not shown, and a save of the screen
// writes it back as it was held, stored or equipped.
TEST_F(ItemStorageTest, IdsTheCatalogueDoesNotKnowAreKeptThroughASave) {
    // 900, 901 and 902 are in no catalogue entry. 900 sits between two known ids, which shows what
    // a save does to the order.
    saves->data->SetAllItems({0, 900, 1, 901});
    saves->data->SetEquippedItems({902, 1});
    Open();
    EXPECT_EQ(Ids(screen->Stored()), (std::vector<int>{0, 1}));
    EXPECT_EQ(Ids(screen->Equipped()), (std::vector<int>{1}));
    screen->OnItemClicked(Item(0));
    screen->Save();
    EXPECT_TRUE(NoticeIs("Item saved!"));
    // Known items come first in the order of the screen, then the unknown ones in their old order:
    // 0 has moved to the equipped row, and 900 now follows 1.
    EXPECT_EQ(saves->data->GetAllItems(), (std::vector<int>{1, 900, 901}));
    EXPECT_EQ(saves->data->GetEquippedItems(), (std::vector<int>{1, 0, 902}));
}

}  // namespace
