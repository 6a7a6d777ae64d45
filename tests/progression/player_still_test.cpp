// The standing figure: its layers come from the figure table and take the worn items' colours.
#include <gtest/gtest.h>

#include <string>

#include "data/item_manager.h"
#include "progression/figure_parts.h"
#include "progression/player_still.h"
#include "test_world.h"
#include "ui/geometry.h"

namespace {

// Dresses a standing figure from item ids and checks the picture, colour and visibility of each
// layer. An id leads through the catalogue to an item's name and from there to its layer in the
// figure table; without a catalogue the table's own ids are used. Clothing also decides between
// the male and female body and head. The table loads over several frames and is shared, so tests
// either wait for it through Parts or leave it out on purpose to see the figure dressed late.
template <class T>
T Item(int id, const std::string& swfName) {
    T item;
    item.id = id;
    item.name = swfName;
    item.swfName = swfName;
    return item;
}

class PlayerStillTest : public testing::Test {
protected:
    // The table outlives a test unless it is dropped, and one left loaded would spoil the test
    // that needs a figure made before the table.
    PlayerStillTest() { FigureParts::Unload(); }
    ~PlayerStillTest() override { FigureParts::Unload(); }

    // The sample content's table.
    const FigureParts& Parts() {
        if (!FigureParts::Loaded()) {
            FigureParts::Load([](const FigureParts*) {});
            EXPECT_TRUE(world.Until([] { return FigureParts::Loaded() != nullptr; }, 20));
        }
        return *FigureParts::Loaded();
    }
    // A small catalogue whose names exist in the sample table. Tests that need the table's ids to
    // decide must not call this.
    void Catalogue() {
        items = engine::GameObject::Create("Items")->AddComponent<ItemManager>();
        items->weaponsInfo = {Item<SOWeapon>(12, "wpn_stormcaller_katana")};
        SOClothing dress = Item<SOClothing>(2, "cloth_academy_uniform_female");
        dress.isFemale = true;
        items->clothesInfo = {Item<SOClothing>(34, "cloth_riverstone_vest"), dress};
        items->backsInfo = {Item<SOBack>(7, "back_kite_of_the_gale")};
        SOHair plain = Item<SOHair>(6, "hair_short_crop");
        // The no_color part of the reference marks a hair that is not to be tinted.
        plain.assetRef = {"hair/no_color_short_crop"};
        items->hairsInfo = {Item<SOHair>(5, "hair_twin_tails"), plain};
    }
    // Accepts a colour with or without the leading #. The result is dereferenced unchecked, so the
    // text must be a valid colour.
    static ui::Color Hex(const std::string& text) { return *ui::Color::FromHex(text.substr(text[0] == '#' ? 1 : 0)); }
    // Relies on the head's layout: the hair picture is the first child of the head's first child.
    static ui::Image* HairOf(engine::GameObject* head) { return head->child(0)->child(0)->GetComponent<ui::Image>(); }
    // An empty layer is made transparent and its object stays active. The back item differs: its
    // whole object is switched off.
    static bool Hidden(const ui::Image* image) { return image->color.a == 0; }

    testing_support::TestWorld world;
    ItemManager* items = nullptr;
};

TEST_F(PlayerStillTest, EachLayerWearsTheTablesPictureInItsColour) {
    const FigureParts& parts = Parts();
    Catalogue();
    PlayerStill* still = PlayerStill::Create(nullptr);
    ASSERT_NE(still, nullptr);
    // The order is weapon, clothing, back item, accessory, hair and hair colour; -1 means nothing
    // is worn there.
    still->Dress(12, 2, 7, -1, 5, "#FF0000FF");

    EXPECT_TRUE(still->IsFemale());
    EXPECT_EQ(still->body->sprite, parts.Body(true));
    EXPECT_EQ(still->clothing->sprite, parts.Clothing("cloth_academy_uniform_female")->picture);
    // Clothing takes its colour from the table's tint, while hair takes the one passed to Dress.
    EXPECT_EQ(still->clothing->color, Hex(parts.Clothing("cloth_academy_uniform_female")->tint));
    EXPECT_TRUE(still->headFemale->activeSelf());
    EXPECT_FALSE(still->headMale->activeSelf());
    EXPECT_EQ(still->headFemale->GetComponent<ui::Image>()->sprite, parts.Head(true));
    EXPECT_EQ(HairOf(still->headFemale)->sprite, parts.Hair("hair_twin_tails")->picture);
    // The hair colour #FF0000FF holds red, green, blue and alpha as FF, 00, 00, FF, which gives 1,
    // 0, 0, 1.
    EXPECT_EQ(HairOf(still->headFemale)->color, (ui::Color{1, 0, 0, 1}));
    EXPECT_EQ(still->weapon->sprite, parts.Weapon("wpn_stormcaller_katana")->picture);
    EXPECT_FALSE(Hidden(still->weapon));
    EXPECT_TRUE(still->back->gameObject()->activeSelf());
    EXPECT_EQ(still->back->sprite, parts.Back("back_kite_of_the_gale")->picture);

    // Item 34 is not marked female, so changing only the clothes must also swap the body and the
    // head.
    still->ChangeClothes(34);
    EXPECT_FALSE(still->IsFemale());
    EXPECT_EQ(still->body->sprite, parts.Body(false));
    EXPECT_EQ(still->clothing->color, Hex(parts.Clothing("cloth_riverstone_vest")->tint));
    EXPECT_EQ(HairOf(still->headMale)->sprite, parts.Hair("hair_twin_tails")->picture) << "the hair goes with the head";
    EXPECT_EQ(HairOf(still->headMale)->color, (ui::Color{1, 0, 0, 1}));
    still->ChangeHair(6, "");
    // White multiplies a picture by 1 and leaves it as drawn; the red from before must not carry
    // over.
    EXPECT_EQ(HairOf(still->headMale)->color, (ui::Color{1, 1, 1, 1})) << "a no_color hair keeps its own colours";
    still->RemoveItem("backItems");
    EXPECT_FALSE(still->back->gameObject()->activeSelf());
}

// An item neither the catalogue nor the table knows draws nothing rather than a coloured block.
TEST_F(PlayerStillTest, UnknownItemsLeaveTheirLayerEmpty) {
    Parts();
    Catalogue();
    PlayerStill* still = PlayerStill::Create(nullptr);
    // 999 is in neither source, while the back's -1 means none at all. The hair is looked for on
    // the male head because unknown clothing does not make the figure female.
    still->Dress(999, 999, -1, -1, 999, "#FF0000FF");
    for (const ui::Image* layer : {still->weapon, still->clothing, HairOf(still->headMale)}) {
        EXPECT_TRUE(layer->sprite.empty()) << layer->gameObject()->name();
        EXPECT_TRUE(Hidden(layer)) << layer->gameObject()->name();
    }
    EXPECT_FALSE(Hidden(still->body)) << "the figure itself still stands there";
    EXPECT_FALSE(still->back->gameObject()->activeSelf());
}

// Character creation shows the figure before the catalogue is loaded: the table's ids serve.
TEST_F(PlayerStillTest, WithoutTheCatalogueTheTablesIdsChooseTheLayers) {
    const FigureParts& parts = Parts();
    // Proves that no catalogue is left from another test, as one would be asked before the table.
    ASSERT_EQ(ItemManager::Instance, nullptr);
    auto female = parts.ClothingById(1);
    // Both parts are needed: clothing 1 must exist in the table and be female, or the checks on
    // the female head would mean nothing.
    ASSERT_TRUE(female && female->female);
    PlayerStill* still = PlayerStill::Create(nullptr);
    still->Dress(0, 1, -1, -1, 1, "#3A3A3A");
    EXPECT_TRUE(still->IsFemale());
    EXPECT_EQ(still->clothing->sprite, female->picture);
    EXPECT_EQ(HairOf(still->headFemale)->sprite, parts.HairById(1)->picture);
    // Weapon id 0 is a real item and is drawn; only a negative id means none.
    EXPECT_EQ(still->weapon->sprite, parts.WeaponById(0)->picture);
}

TEST_F(PlayerStillTest, AFigureMadeBeforeTheTableIsDressedWhenItArrives) {
    Catalogue();
    PlayerStill* still = PlayerStill::Create(nullptr);
    // A second figure that is destroyed before the table arrives. The arrival must skip it rather
    // than touch a destroyed object.
    PlayerStill* gone = PlayerStill::Create(nullptr);
    still->Dress(12, 2, 7, -1, 5, "#FF0000FF");
    // Dress keeps the ids even though nothing can be drawn yet; the layer stays empty and
    // transparent, so no plain block shows.
    EXPECT_TRUE(still->clothing->sprite.empty());
    EXPECT_TRUE(Hidden(still->clothing));
    engine::Destroy(gone->gameObject());
    // The test starts no load itself; the figure has to ask for the table and dress itself when it
    // comes.
    ASSERT_TRUE(world.Until([&] { return !still->clothing->sprite.empty(); }, 20));
    // The table is loaded by now, so this only fetches it for the comparison.
    const FigureParts& parts = Parts();
    EXPECT_EQ(still->clothing->sprite, parts.Clothing("cloth_academy_uniform_female")->picture);
    // The hair colour given before the table came has to be remembered along with the ids.
    EXPECT_EQ(HairOf(still->headFemale)->color, (ui::Color{1, 0, 0, 1}));
    EXPECT_EQ(still->back->sprite, parts.Back("back_kite_of_the_gale")->picture);
}

// The village dresses the figure with the save's ids in one call; the getters read them back.
TEST_F(PlayerStillTest, SetDataDressesEverySlotAndTheGettersReadItBack) {
    const FigureParts& parts = Parts();
    Catalogue();
    PlayerStill* still = PlayerStill::Create(nullptr);
    still->SetData(12, 2, 7, 3, 5, "#FF0000FF");
    EXPECT_EQ(still->GetWeaponId(), 12);
    EXPECT_EQ(still->GetClothingIndex(), 2);
    EXPECT_EQ(still->GetBackItemId(), 7);
    // The accessory has no layer checked here, but its id is still kept and read back.
    EXPECT_EQ(still->GetAccId(), 3);
    EXPECT_EQ(still->GetHairId(), 5);
    EXPECT_EQ(still->clothing->sprite, parts.Clothing("cloth_academy_uniform_female")->picture);
    EXPECT_EQ(HairOf(still->headFemale)->color, (ui::Color{1, 0, 0, 1}));
    EXPECT_EQ(still->back->sprite, parts.Back("back_kite_of_the_gale")->picture);
    // Taking the back item off through its id sets the stored id to -1 and switches the layer off.
    still->ChangeBackItem(-1);
    EXPECT_EQ(still->GetBackItemId(), -1);
    EXPECT_FALSE(still->back->gameObject()->activeSelf());
    still->ShowWeapon(false);
    EXPECT_FALSE(still->weapon->gameObject()->activeSelf());
    EXPECT_EQ(still->GetWeaponId(), 12) << "hidden, still worn";
    still->ShowWeapon(true);
    EXPECT_TRUE(still->weapon->gameObject()->activeSelf());
}

TEST_F(PlayerStillTest, TheStandingPosePlaysAgainEachTimeTheFigureIsShown) {
    PlayerStill* still = PlayerStill::Create(nullptr);
    ASSERT_NE(still->animator, nullptr);
    // The pose starts with the figure itself, before anything has asked for it.
    EXPECT_EQ(still->animator->currentState(), PlayerStill::kStillState);
    world.Frames(3);
    still->animator->Play(PlayerStill::kStillState);
    // Moves the pose 1.5 seconds on, so that a restart can be told from a pose that merely
    // continued.
    still->animator->Step(1.5);
    const double into = still->animator->time();
    still->gameObject()->SetActive(false);
    still->gameObject()->SetActive(true);
    EXPECT_EQ(still->animator->currentState(), PlayerStill::kStillState);
    // Only a smaller time is required, not exactly 0, so the test does not depend on where in the
    // first frame the restart lands.
    EXPECT_LT(still->animator->time(), into) << "started again from its beginning";
}

}  // namespace
