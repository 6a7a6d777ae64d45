// Item cells and battle item places: filling, the equipped mark, presses and the sale.
#include <gtest/gtest.h>

#include "player/equipped_item_slot.h"
#include "player/item_slot.h"
#include "data/so_consumable.h"
#include "data/so_hair.h"
#include "data/so_weapon.h"
#include "game_world.h"

using namespace testing_support;

namespace {

// Tests item cells and battle places with items built in memory and handed to them directly. A
// cell reports a press through OnSlotClick and a finished sale through RefreshWindow, and the
// fixture records both. A sale runs from a question through the save to a notice, so the tests
// compare the owned lists and the gold afterwards. The battle places share one static callback,
// which the test using it has to clear.
template <class T>
std::shared_ptr<const T> Item(int id, const std::string& name, int price, bool token = false) {
    auto item = std::make_shared<T>();
    item->id = id;
    item->name = name;
    item->price = price;
    item->isPriceToken = token;
    item->icon = {"pictures/" + name + ".png"};
    return item;
}

class ItemSlotTest : public GameWorld {
protected:
    ItemSlotTest() : GameWorld(kServices | kWallet) {
        Play();
        SeedUserDocument();
        holder = engine::GameObject::Create("List");
    }
    // The category is "weapons" for any item passed in, so a hair or pill that leaves the right
    // list was sorted by its type and not by this text.
    ItemSlot* Cell(ItemSlot::Entry item, bool equipped = false) {
        ItemSlot* cell = ItemSlot::Create(holder);
        cell->OnSlotClick = [this](ItemSlot::Entry e, std::string c) { pressed = e->name + "/" + c; };
        cell->RefreshWindow = [this] { ++refreshes; };
        cell->SetData(std::move(item), "weapons", equipped);
        return cell;
    }
    engine::GameObject* holder = nullptr;
    std::string pressed;
    int refreshes = 0;
};

TEST_F(ItemSlotTest, FillsRenamesMarksAndReportsPresses) {
    ItemSlot* cell = Cell(Item<SOWeapon>(0, "Kunai of Dawn", 120), true);
    EXPECT_EQ(cell->gameObject()->name(), "Kunai of Dawn");
    EXPECT_TRUE(cell->EquippedShown());
    EXPECT_EQ(cell->Category(), "weapons");
    auto* sell = cell->gameObject()->FindChild("BtnSell");
    ASSERT_NE(sell, nullptr);
    EXPECT_TRUE(sell->activeSelf());
    world->Frames(1);
    EXPECT_TRUE(cell->GetComponent<ui::Button>()->Click());
    EXPECT_EQ(pressed, "Kunai of Dawn/weapons");
    EXPECT_FALSE(Cell(Item<SOWeapon>(1, "Plain", 1), false)->EquippedShown());
}

TEST_F(ItemSlotTest, SellsForHalfAfterTheSaveThenRefreshes) {
    ItemSlot* cell = Cell(Item<SOWeapon>(0, "Old Kunai", 301));
    cell->Sell();
    ASSERT_TRUE(Until([&] { return PopupShown(); }));
    // Half the price is rounded down: 301 / 2 gives 150.
    EXPECT_EQ(Popup(), "Sell Old Kunai for 150 gold?");
    // Taken before the answer, so the later comparison proves that the sale wrote a newer save.
    auto before = SavedGame().first;
    ASSERT_TRUE(Answer(true));
    ASSERT_TRUE(NoticeIs("You have sold Old Kunai for 150 gold."));
    EXPECT_EQ(saves->data->GetAllWeapons(), (std::vector<int>{12, 12}));
    EXPECT_GT(SavedGame().first, before);
    EXPECT_EQ(Balance("gold"), 650);
    EXPECT_EQ(refreshes, 1);
    EXPECT_FALSE(LoadingShown());
}

TEST_F(ItemSlotTest, SaleRulesByKind) {
    struct Case {
        ItemSlot::Entry item;
        const char* notice;
        std::vector<int> weapons, hairs;
        int gold;
    };
    // The expected lists and gold run on from case to case, so the order matters. Gold starts at
    // 500, stays there through two refusals, gains 40 / 2 = 20, then 11 / 2 = 5 rounded down. The
    // cells are built without the equipped flag, so the refusal for id 12 has to come from the
    // player's own data.
    const Case cases[] = {
        {Item<SOWeapon>(3, "Token Blade", 80, true), "This item cannot be sold.", {0, 12, 12}, {5, 6}, 500},
        {Item<SOWeapon>(12, "Worn Blade", 80), "You're currently equipping this item.", {0, 12, 12}, {5, 6}, 500},
        // Two copies of the worn id: the mark forbids it regardless of copies.
        {Item<SOHair>(5, "Worn Hair", 40), "You have sold Worn Hair for 20 gold.", {0, 12, 12}, {6}, 520},
        {Item<SOConsumable>(1, "Pill", 11), "You have sold Pill for 5 gold.", {0, 12, 12}, {6}, 525},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item->name);
        Cell(c.item)->Sell();
        ASSERT_TRUE(Until([&] { return PopupShown(); }));
        // A refused item shows its notice at once, with no question to confirm. The prefix test
        // tells the two apart, since answering here would dismiss the notice that is checked next.
        if (Popup().rfind("Sell ", 0) == 0) {
            ASSERT_TRUE(Answer(true));
        }
        EXPECT_TRUE(NoticeIs(c.notice)) << Popup();
        EXPECT_EQ(saves->data->GetAllWeapons(), c.weapons);
        EXPECT_EQ(saves->data->GetAllHairs(), c.hairs);
        EXPECT_EQ(Balance("gold"), c.gold);
        ASSERT_TRUE(Answer(true));
    }
}

TEST_F(ItemSlotTest, EquippedPlacesRaiseUnequipOnlyWhenFilled) {
    EquippedItemSlot* place = EquippedItemSlot::Create(holder);
    std::vector<int> unequipped;
    // The callback is static and captures a local vector by reference, so it must be cleared
    // before the test returns.
    EquippedItemSlot::Unequip = [&](const SOConsumable& c) { unequipped.push_back(c.id); };
    world->Frames(1);
    EXPECT_FALSE(place->gameObject()->FindChild("Icon")->activeSelf());
    place->GetComponent<ui::Button>()->Click();
    EXPECT_TRUE(unequipped.empty());
    place->SetData(*Item<SOConsumable>(4, "Scroll", 10));
    EXPECT_TRUE(place->gameObject()->FindChild("Icon")->activeSelf());
    place->GetComponent<ui::Button>()->Click();
    EXPECT_EQ(unequipped, (std::vector<int>{4}));
    // Clearing has to drop the item as well as the picture: a press afterwards must not report id
    // 4 again.
    place->Clear();
    place->GetComponent<ui::Button>()->Click();
    EXPECT_EQ(unequipped.size(), 1u);
    EquippedItemSlot::Unequip = nullptr;
}

}  // namespace
