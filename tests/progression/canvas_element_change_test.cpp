// The element change building: it offers a held element change item and takes it when used.
#include <gtest/gtest.h>

#include "content/template.h"
#include "data/item_manager.h"
#include "game_world.h"
#include "progression/canvas_element_change.h"
#include "progression/change_element.h"

using namespace testing_support;

namespace {

// Provides two consumables that both carry the element_change key, but only Elixir, id 4, has it
// set to true. Salve comes first in the catalogue, so code that took the first item or only looked
// for the key would pick the wrong one.
class ElementChangeBuildingTest : public GameWorld {
protected:
    ElementChangeBuildingTest() : GameWorld(kServices | kWallet) {
        auto* items = engine::GameObject::Create("Items")->AddComponent<ItemManager>();
        SOConsumable potion;
        potion.id = 4;
        potion.name = "Elixir";
        potion.metadata = R"({"element_change": true})";
        SOConsumable salve;
        salve.id = 1;
        salve.name = "Salve";
        salve.metadata = R"({"element_change": false})";
        items->consumablesInfo = {salve, potion};
        Play().element = "Fire";
        SeedUserDocument();
    }
    CanvasElementChange* Open() {
        auto* interior = content::InstantiateAs<CanvasElementChange>(CanvasElementChange::kTemplate, nullptr,
                                                                     &CanvasElementChange::RegisterTemplate);
        interior->Toggle();
        Frames(1);
        return interior;
    }
};

}  // namespace

TEST_F(ElementChangeBuildingTest, WithoutTheItemThereIsNothingToUse) {
    // Only the Salve is held, so its false flag must count as having no item.
    saves->data->SetAllItems({1});
    CanvasElementChange* interior = Open();
    EXPECT_EQ(interior->note->text, CanvasElementChange::kNoItem);
    EXPECT_FALSE(interior->btnUse->gameObject()->activeSelf());
}

TEST_F(ElementChangeBuildingTest, UsingTheHeldItemChangesTheElementAndTakesOnePiece) {
    // Two Elixirs, so that taking one piece can be told from taking every copy of the id: {1, 4,
    // 4} must end as {1, 4}.
    saves->data->SetAllItems({1, 4, 4});
    CanvasElementChange* interior = Open();
    ASSERT_TRUE(interior->btnUse->gameObject()->activeSelf());
    interior->Use();
    Frames(1);
    // Use only opens the shared window with the item it found; the item is taken after the change
    // is confirmed there.
    ChangeElement* window = ChangeElement::Current();
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(Shown(window));
    EXPECT_EQ(window->consumable->id, 4);
    window->dropdown->SetValue(2);  // Water
    window->OnChangeButtonClick();
    ASSERT_TRUE(Answer(true));
    EXPECT_TRUE(NoticeIs("Your element is now Water"));
    EXPECT_EQ(saves->data->GetAllItems(), (std::vector<int>{1, 4}));
    EXPECT_EQ(saves->data->element, "Water");
    // One Elixir is left, so the note names the new element and goes on offering the item.
    EXPECT_EQ(interior->note->text, "Your element is Water. Use Elixir to change it.");
}
