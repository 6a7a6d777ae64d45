// The element change window: choosing, refusing the current element, and the change.
#include <gtest/gtest.h>

#include "game_world.h"
#include "shell/confirmation_panel.h"
#include "player/canvas_items.h"
#include "progression/change_element.h"

using namespace testing_support;

namespace {

// Walks the element change window from an empty choice to a changed element. The player starts as
// Fire and holds an item with id 4 whose metadata allows the change; Open hands the window a
// callback that records each item used, so a test can see whether it was spent. Choosing in the
// dropdown sets the element, the change button asks or refuses, and only an accepted question
// touches the save, the document and the item.
class ChangeElementTest : public GameWorld {
protected:
    ChangeElementTest() : GameWorld(kServices | kWallet) {
        Play().element = "Fire";
        SeedUserDocument();
        potion.id = 4;
        potion.name = "Elixir";
        potion.metadata = R"({"element_change": true})";
    }
    ChangeElement* Open() {
        window = ChangeElement::Open(potion, [this](const SOConsumable& item) { used.push_back(item.id); });
        Frames(1);
        return window;
    }
    // Needs Open to have run, as it reads the current window. A name missing from the list gives
    // the list's size, one past the last option.
    int Option(const std::string& element) {
        const auto& options = window->dropdown->options;
        return static_cast<int>(std::find(options.begin(), options.end(), element) - options.begin());
    }

    SOConsumable potion;
    ChangeElement* window = nullptr;
    std::vector<int> used;
};

}  // namespace

TEST_F(ChangeElementTest, OpensWithNothingChosenAndShowsTheChoice) {
    Open();
    // Entry 0 stands for no element, and the panel stays hidden while it is selected.
    EXPECT_EQ(window->dropdown->value(), 0);
    EXPECT_FALSE(window->panel->activeSelf());
    window->OnChangeButtonClick();
    Frames(1);
    EXPECT_FALSE(PopupShown()) << "no element shown, nothing to change to";
    window->dropdown->SetValue(Option("Water"));
    EXPECT_TRUE(window->panel->activeSelf());
    EXPECT_EQ(window->chosenElement, "Water");
    // Only the beginnings of the two lines are compared, so the elements named after them may
    // change.
    EXPECT_NE(window->elementDesc->text.find("<color=green>++ Strong vs "), std::string::npos);
    EXPECT_NE(window->elementDesc->text.find("<color=red>-- Weak vs "), std::string::npos);
    window->dropdown->SetValue(0);
    EXPECT_FALSE(window->panel->activeSelf());
}

TEST_F(ChangeElementTest, TheCurrentElementIsRefusedAndTheItemKept) {
    Open();
    window->dropdown->SetValue(Option("Fire"));
    window->OnChangeButtonClick();
    EXPECT_TRUE(NoticeIs("This (Fire) is your current element."));
    // The callback must not run on a refusal, or the player would lose the item for nothing.
    EXPECT_TRUE(used.empty());
    EXPECT_EQ(saves->data->element, "Fire");
}

TEST_F(ChangeElementTest, AChangeUsesTheItemSavesAndWritesTheDocument) {
    Open();
    window->dropdown->SetValue(Option("Water"));
    window->OnChangeButtonClick();
    EXPECT_TRUE(NoticeIs("Are you sure you want to change your element to Water?\nThis cannot be undone."));
    ASSERT_TRUE(Answer(true));
    EXPECT_TRUE(NoticeIs("Your element is now Water"));
    EXPECT_EQ(overlay->confirmationPanel->tone(), NoticeTone::Success) << "the change made looks done";
    // Comparing the whole list proves the item was used once, not merely that it was used.
    EXPECT_EQ(used, (std::vector<int>{4}));
    EXPECT_EQ(saves->data->element, "Water");
    // The new element must reach the stored document as well as the local save checked above.
    EXPECT_EQ(UserDoc().at("element"), docdb::Value("Water"));
    EXPECT_FALSE(LoadingShown());
    ASSERT_TRUE(PressYes());
    Frames(1);
    EXPECT_FALSE(Shown(window)) << "closing the message closes the window";
}

TEST_F(ChangeElementTest, TheItemScreenOpensTheWindowOnceInstalled) {
    ChangeElement::Install();
    // Stops the test here if Install left the hook unset, since the next line calls it.
    ASSERT_TRUE(CanvasItems::openElementChange);
    CanvasItems::openElementChange(potion, [](const SOConsumable&) {});
    Frames(1);
    // The opener reuses the one window.
    ChangeElement* first = ChangeElement::Open(potion, {});
    EXPECT_TRUE(Shown(first));
    // Opening again returns the same window rather than stacking a second one.
    EXPECT_EQ(ChangeElement::Open(potion, {}), first);
}
