// The gear and appearance screen: tabs, tries on the figure, removal, presets, colour, save.
#include <gtest/gtest.h>

#include "player/canvas_gear.h"
#include "data/item_manager.h"
#include "game_world.h"
#include "progression/player_still.h"
#include "ui/colour_picker.h"

using namespace testing_support;

namespace {

// Fills the fields the item types share. The icon path is built from the name, so "Ring" gives
// pictures/items/Ring.png, which a test compares with the panel.
template <class T>
T Make(int id, const std::string& name, int level = 0) {
    T item;
    item.id = id;
    item.name = name;
    item.levelRequirement = level;
    item.icon = {"pictures/items/" + name + ".png"};
    return item;
}

// A game world with a small item catalogue and a character to dress. Tests open the screen, switch
// tabs and tap cells, then compare the figure, which shows tries, with the saved data, which
// changes on Save.
class GearScreenTest : public GameWorld {
protected:
    GearScreenTest() : GameWorld(kServices | kWallet) {
        items = engine::GameObject::Create("Items")->AddComponent<ItemManager>();
        // Great Blade needs level 58, which the test character does not reach. The other items
        // keep the default of 0 and can be worn at once.
        items->weaponsInfo = {Make<SOWeapon>(0, "Stick"), Make<SOWeapon>(12, "Blade"), Make<SOWeapon>(30, "Great Blade", 58)};
        SOClothing robe = Make<SOClothing>(34, "Robe"), dress = Make<SOClothing>(2, "Dress");
        dress.isFemale = true;
        items->clothesInfo = {robe, dress};
        items->backsInfo = {Make<SOBack>(7, "Cape"), Make<SOBack>(8, "Scroll Case")};
        items->accsInfo = {Make<SOAccessory>(3, "Ring"), Make<SOAccessory>(1, "Mask")};
        SOHair spiky = Make<SOHair>(5, "Spiky"), plain = Make<SOHair>(6, "Bald");
        // The no_color part of the asset reference marks hair that ignores the chosen colour and
        // stays white.
        plain.assetRef = {"hair/no_color_bald"};
        items->hairsInfo = {spiky, plain};
        // Id 12 is owned twice, so that duplicates in the list are covered too.
        Play().SetAllWeapons({0, 12, 12, 30});
        SeedUserDocument();
    }
    CanvasGear* Open() {
        // Create alone is not enough: the tests read the screen only after Settle has run.
        screen = CanvasGear::Create(nullptr);
        Settle();
        return screen;
    }
    void Tab(const std::string& key) {
        screen->LoadContent(key);
        world->Frames(1);
    }
    // Matches the object's name and returns the first hit, so with two Blades it is the earlier
    // cell. A miss records a failure and returns null, which the caller has to check.
    ItemSlot* CellNamed(const std::string& name) {
        for (ItemSlot* cell : screen->Cells())
            if (cell->gameObject()->name() == name) return cell;
        ADD_FAILURE() << "no cell " << name;
        return nullptr;
    }
    void Press(const std::string& name) {
        ItemSlot* cell = CellNamed(name);
        if (cell) cell->OnClick();
    }
    ItemManager* items = nullptr;
    CanvasGear* screen = nullptr;
};

TEST_F(GearScreenTest, OpensOnWeaponsWithTheWornMarked) {
    Open();
    EXPECT_EQ(screen->CurrentCategory(), "weapons");
    auto cells = screen->Cells();
    // Four owned entries give four cells, so equal ids are not merged. The worn id 12 therefore
    // marks both cells 1 and 2.
    ASSERT_EQ(cells.size(), 4u);
    EXPECT_FALSE(cells[0]->EquippedShown());
    EXPECT_TRUE(cells[1]->EquippedShown());
    EXPECT_TRUE(cells[2]->EquippedShown());
    EXPECT_TRUE(screen->accPanel->activeSelf());
    EXPECT_EQ(screen->accIcon->sprite, "pictures/items/Ring.png");
    EXPECT_FALSE(LoadingShown());
    EXPECT_FALSE(screen->SaveShown());
    ASSERT_NE(screen->Still(), nullptr);
    EXPECT_EQ(screen->Still()->GetBackItemId(), 7);
    Tab("hair");
    for (ItemSlot* cell : screen->Cells()) EXPECT_FALSE(cell->EquippedShown()) << "hair is never marked";
}

// Every tab of the table lists its own kind, and a tap on one of its items dresses the
// figure in that kind's place.
TEST_F(GearScreenTest, EveryTabListsItsKindAndDressesTheFigure) {
    Open();
    ASSERT_NE(screen->Still(), nullptr);
    for (const GearTabInfo& info : kGearTabs) {
        SCOPED_TRACE(info.key);
        Tab(info.key);
        EXPECT_EQ(screen->CurrentCategory(), info.key);
        PlayerStill* still = screen->Still();
        // Reads from the figure the id that belongs to the current tab. The fallback of -2 is kept
        // apart from -1, which stands for nothing worn.
        auto worn = [&] {
            switch (info.tab) {
                case GearTab::Weapons: return still->GetWeaponId();
                case GearTab::Clothes: return still->GetClothingIndex();
                case GearTab::BackItems: return still->GetBackItemId();
                case GearTab::Accessories: return still->GetAccId();
                case GearTab::Hair: return still->GetHairId();
            }
            return -2;
        };
        // An item the figure does not wear yet and the character may wear.
        ItemSlot* pick = nullptr;
        // Cells without a real item, such as the removal cell, are skipped, as are items with a
        // level requirement, since tapping one brings up a notice instead of dressing the figure.
        // The last match is used.
        for (ItemSlot* cell : screen->Cells()) {
            EXPECT_EQ(cell->Category(), info.key);
            const auto& item = cell->Data();
            if (item && item->id >= 0 && item->id != worn() && item->levelRequirement == 0) pick = cell;
        }
        ASSERT_NE(pick, nullptr);
        const int id = pick->Data()->id;
        pick->OnClick();
        world->Frames(1);
        EXPECT_EQ(worn(), id);
    }
    EXPECT_EQ(GearTabOf("Weapons"), std::nullopt) << "matched exactly";
}

TEST_F(GearScreenTest, LevelRequirementLeavesTheFigureAlone) {
    Open();
    Press("Great Blade");
    EXPECT_TRUE(NoticeIs("Level requirement not met.\nRequired: 58"));
    EXPECT_EQ(screen->Still()->GetWeaponId(), 12);
    EXPECT_FALSE(screen->SaveShown());
    // The notice has to be answered before the test goes on to the next item.
    ASSERT_TRUE(Answer(true));
    Press("Stick");
    // 0 is a valid item id and must not be taken for an empty place.
    EXPECT_EQ(screen->Still()->GetWeaponId(), 0);
    EXPECT_TRUE(screen->SaveShown());
    EXPECT_EQ(saves->data->weaponId, 12) << "only Save changes the character";
}

TEST_F(GearScreenTest, UnequipAccessoryThenSaveStoresNone) {
    Open();
    Tab("accessories");
    auto cells = screen->Cells();
    // The removal cell comes first, followed by Ring and Mask.
    ASSERT_EQ(cells.size(), 3u);
    EXPECT_EQ(cells[0]->gameObject()->name(), "Unequip");
    cells[0]->OnClick();
    EXPECT_FALSE(screen->accPanel->activeSelf());
    EXPECT_EQ(screen->Still()->GetAccId(), -1);
    screen->Save();
    ASSERT_TRUE(NoticeIs("New gear saved!"));
    EXPECT_EQ(saves->data->accId, -1);
    docdb::Document doc = UserDoc();
    const docdb::Map* gear = docdb::FieldOrNull(doc, "gear").if_map();
    ASSERT_NE(gear, nullptr);
    EXPECT_EQ(docdb::FieldOrNull(*gear, "accessory_id").ToInt32(), -1);
    // The weapon was not touched, yet its id is in the stored map: Save writes the whole set and
    // not just the change.
    EXPECT_EQ(docdb::FieldOrNull(*gear, "weapon_id").ToInt32(), 12);
    Settle();
    EXPECT_FALSE(LoadingShown()) << "the reload of the presets takes its overlay down";
    EXPECT_FALSE(screen->SaveShown());
}

TEST_F(GearScreenTest, NoBackItemListGivesAnEmptyTab) {
    // No list at all differs from an empty one: without a list the tab has no cells, not even the
    // one for removal.
    saves->data->SetAllBackItems(std::nullopt);
    Open();
    Tab("backItems");
    EXPECT_TRUE(screen->Cells().empty());
    saves->data->SetAllBackItems(std::vector<int>{});
    Tab("backItems");
    ASSERT_EQ(screen->Cells().size(), 1u) << "an empty list still offers the removal";
    screen->Cells()[0]->OnClick();
    EXPECT_EQ(screen->Still()->GetBackItemId(), -1);
}

TEST_F(GearScreenTest, HairColourAndPresets) {
    Open();
    Tab("hair");
    Press("Spiky");
    EXPECT_TRUE(screen->colorPickerContainer->activeSelf());
    // Passing true lets the screen hear of the change. Red becomes #FF0000FF, two hex digits each
    // for red, green, blue and alpha.
    screen->colorPicker->SetColor({1, 0, 0, 1}, true);
    EXPECT_EQ(screen->EditedHairColor(), "#FF0000FF");
    EXPECT_EQ(screen->Still()->HairColor(), "#FF0000FF");

    screen->OnPresetChanged(2);
    EXPECT_EQ(screen->EditedHairColor(), "#FF0000FF") << "a slot never saved changes nothing";

    // Save into slot 1, then wander off and come back to it.
    screen->ddPresets->SetValue(1, false);
    screen->Save();
    ASSERT_TRUE(NoticeIs("New gear saved!"));
    ASSERT_TRUE(Answer(true));
    Settle();
    ASSERT_EQ(screen->Presets().count("1"), 1u);
    EXPECT_EQ(docdb::FieldOrNull(UserDoc(), "gear_preset_active").ToInt32(), 1);
    EXPECT_EQ(saves->data->hairColor, "#FF0000FF");

    // Both colour and hair are changed here, so coming back to slot 1 has to restore both.
    screen->colorPicker->SetColor({0, 0, 1, 1}, true);
    Press("Bald");
    // SetHairColor returns the colour that is really in effect, which for Bald is white whatever
    // was asked for.
    EXPECT_EQ(screen->Still()->SetHairColor("#00FF00FF"), PlayerStill::kWhite) << "a no_color hair stays white";
    screen->OnPresetChanged(1);
    EXPECT_EQ(screen->EditedHairColor(), "#FF0000FF");
    EXPECT_EQ(screen->Still()->GetHairId(), 5);
    // Saving after the preset was loaded shows that its values, and not the blue and Bald tried in
    // between, reach the character.
    screen->Save();
    ASSERT_TRUE(NoticeIs("New gear saved!"));
    EXPECT_EQ(saves->data->hairColor, "#FF0000FF");
    EXPECT_EQ(saves->data->hairId, 5);
}

TEST_F(GearScreenTest, ClosingDropsTheFigureAndPanels) {
    Open();
    // Toggle on an open screen closes it, and the frame after it lets the removal take effect.
    screen->Toggle();
    world->Frames(1);
    EXPECT_EQ(screen->Still(), nullptr);
    EXPECT_FALSE(screen->accPanel->activeSelf());
    EXPECT_FALSE(screen->colorPickerContainer->activeSelf());
}

TEST(ColorPicker, HsvRoundTripAndHex) {
    // The grey has no saturation and so no real hue, which makes it the edge case of the
    // conversion. Alpha is not part of HSV and is handed to FromHsv separately.
    for (ui::Color c : {ui::Color{1, 0, 0, 1}, ui::Color{0.2f, 0.6f, 0.4f, 1}, ui::Color{0.5f, 0.5f, 0.5f, 0.5f}}) {
        float h, s, v;
        ui::ColorPicker::ToHsv(c, h, s, v);
        ui::Color back = ui::ColorPicker::FromHsv(h, s, v, c.a);
        // Compared as hex, so float errors too small to change a byte do not fail the test.
        EXPECT_EQ(ui::ColorPicker::Hex8(back), ui::ColorPicker::Hex8(c));
    }
    // Hex8 gives the digits without the leading # that the screen's colour strings carry.
    EXPECT_EQ(ui::ColorPicker::Hex8({0x28 / 255.0f, 0x28 / 255.0f, 0x28 / 255.0f, 1}), "282828FF");
}

}  // namespace
