// The confirmation panel and the item details popup, driven as a player taps them.
#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "game_world.h"
#include "ui/rect_transform.h"

using namespace testing_support;

namespace {

// The tests share one rhythm: ask the overlay for a window, run a frame so that it appears, then
// tap a button or call a hide method and look at once, because closing does not wait for a frame.
// OpenWindows holds the stack of windows, CurrentWindow the top one, and canvasOverlay is the
// layer that should be visible while the stack has entries.
class OverlayTest : public GameWorld {
protected:
    ConfirmationPanel* panel() const { return overlay->confirmationPanel; }
    ItemDetailsPopup* popup() const { return overlay->itemDetailsPopup; }
    std::string YesCaption() const { return panel()->yes->gameObject()->FindChild("Text")->GetComponent<ui::Text>()->text; }
};

// The first three flags after the name choose the arguments of ShowConfirmation and pressYes
// chooses the button to tap. The remaining fields are the expected outcome. Across the cases, No
// is shown exactly when there is a Yes action and hideNo is false.
struct ConfirmCase {
    const char* name;
    bool withYes;
    bool withNo;
    bool hideNo;
    bool pressYes;
    bool noShown;
    int yesRuns;
    int noRuns;
};

class ConfirmationCases : public OverlayTest, public ::testing::WithParamInterface<ConfirmCase> {};

TEST_P(ConfirmationCases, ButtonsShownAndWhatATapRunsBeforeTheClose) {
    const ConfirmCase& c = GetParam();
    int yesRuns = 0, noRuns = 0;
    bool openWhileActionRan = false;
    // Builds an action that counts its runs and notes whether the panel was still visible when it
    // ran. The counter and flag are locals reached by pointer and reference, which holds because
    // the tap happens before the test body ends.
    auto track = [&](int* counter) {
        return [this, counter, &openWhileActionRan] {
            ++*counter;
            openWhileActionRan = Shown(panel());
        };
    };
    // The explicit std::function is needed because a lambda and nullptr have no common type for
    // the conditional. The nullptr branch becomes an empty function, which stands for no action.
    overlay->ShowConfirmation("Spend 50 tokens?", c.withYes ? std::function<void()>(track(&yesRuns)) : nullptr,
                              c.withNo ? std::function<void()>(track(&noRuns)) : nullptr, c.hideNo);
    EXPECT_FALSE(Shown(panel())) << "the panel shows at the end of the frame";
    world->Frames(1);
    ASSERT_TRUE(Shown(panel()));
    EXPECT_TRUE(Shown(overlay->canvasOverlay));
    EXPECT_EQ(overlay->OpenWindows.size(), 1u);
    EXPECT_EQ(panel()->message->text, "Spend 50 tokens?");
    EXPECT_EQ(Shown(panel()->no), c.noShown);
    EXPECT_EQ(YesCaption(), c.noShown ? "Yes" : "OK");
    EXPECT_EQ(panel()->crestMark->text, c.noShown ? "?" : "i") << "a notice that says nothing of its outcome is information";

    ASSERT_TRUE((c.pressYes ? panel()->yes : panel()->no)->Click());
    EXPECT_EQ(yesRuns, c.yesRuns);
    EXPECT_EQ(noRuns, c.noRuns);
    // When no action is expected the flag is never set, so checking it would fail for a plain
    // notice or for a No without an action.
    if (c.yesRuns + c.noRuns > 0) {
        EXPECT_TRUE(openWhileActionRan) << "the action runs before the close";
    }
    EXPECT_FALSE(Shown(panel()));
    EXPECT_FALSE(Shown(overlay->canvasOverlay));
    EXPECT_TRUE(overlay->OpenWindows.empty());
}

// The names become part of the test names, so they must be unique and made of letters and digits.
// NoActionWithoutYesIsNeverShown covers the odd mix: a No action alone does not turn a notice into
// a question, so its action can never run.
INSTANTIATE_TEST_SUITE_P(
    Overlay, ConfirmationCases,
    ::testing::Values(ConfirmCase{"PlainNoticeOnlyCloses", false, false, false, true, false, 0, 0},
                      ConfirmCase{"NoActionWithoutYesIsNeverShown", false, true, false, true, false, 0, 0},
                      ConfirmCase{"QuestionNoClosesWithoutYes", true, false, false, false, true, 0, 0},
                      ConfirmCase{"QuestionYesRuns", true, false, false, true, true, 1, 0},
                      ConfirmCase{"NoticeWithActionHidesNo", true, false, true, true, false, 1, 0},
                      ConfirmCase{"BothActionsNoRunsNo", true, true, false, false, true, 0, 1},
                      ConfirmCase{"BothActionsYesRunsYes", true, true, false, true, true, 1, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// A notice is marked by what it reports, each unlike the others and unlike a question, and the
// next notice does not keep the last one's mark.
TEST_F(OverlayTest, ANoticeWearsTheMarkOfWhatItReports) {
    struct ToneCase {
        NoticeTone tone;
        const char* mark;
        ui::Color colour;
    };
    // Success comes both first and last. The second time it follows Error, so a mark or colour
    // left over from the previous notice would show up.
    const ToneCase cases[] = {{NoticeTone::Success, "\u2713", ConfirmationPanel::kSuccessColor},
                              {NoticeTone::Info, "i", ConfirmationPanel::kNoticeColor},
                              {NoticeTone::Error, "!", ConfirmationPanel::kErrorColor},
                              {NoticeTone::Success, "\u2713", ConfirmationPanel::kSuccessColor}};
    // Starting with the question colour makes the final count cover it too: one question colour
    // plus three tone colours gives 4. The repeated Success adds nothing, because a colour already
    // in the list is skipped.
    std::vector<ui::Color> seen{ConfirmationPanel::kQuestionColor};
    for (const ToneCase& c : cases) {
        SCOPED_TRACE(c.mark);
        Notice("Done or not", c.tone);
        world->Frames(1);
        ASSERT_TRUE(Shown(panel()));
        EXPECT_EQ(panel()->crestMark->text, c.mark);
        EXPECT_EQ(panel()->crest->color, c.colour);
        EXPECT_EQ(YesCaption(), "OK");
        if (std::find(seen.begin(), seen.end(), c.colour) == seen.end()) seen.push_back(c.colour);
        ASSERT_TRUE(panel()->yes->Click());
    }
    EXPECT_EQ(seen.size(), 4u) << "two kinds of notice, or a notice and a question, share a colour";
    // A question asked with a tone is still a question.
    overlay->ShowConfirmation("Try again?", [] {}, {}, false, NoticeTone::Error);
    world->Frames(1);
    EXPECT_EQ(panel()->crestMark->text, "?");
    EXPECT_EQ(panel()->crest->color, ConfirmationPanel::kQuestionColor);
}

// Yes runs its action before closing, so the second request arrives while the first panel is still
// open. It works because showing waits for the end of the frame: the tap closes the first panel,
// then the next frame shows the follow-up. If the request showed the panel at once, the same tap
// would close it again.
TEST_F(OverlayTest, AFollowUpOpenedFromYesShowsAfterTheFirstClosesWithOneStackEntry) {
    int secondYes = 0;
    overlay->ShowConfirmation("Buy the scroll?", [&] { overlay->ShowConfirmation("Bought!", [&] { ++secondYes; }, {}, true); });
    world->Frames(1);
    ASSERT_TRUE(panel()->yes->Click());
    EXPECT_FALSE(Shown(panel())) << "the tap's own close comes first";
    world->Frames(1);
    ASSERT_TRUE(Shown(panel()));
    EXPECT_EQ(panel()->message->text, "Bought!");
    EXPECT_EQ(overlay->OpenWindows.size(), 1u);
    EXPECT_FALSE(Shown(panel()->no));
    ASSERT_TRUE(panel()->yes->Click());
    EXPECT_EQ(secondYes, 1);
    EXPECT_TRUE(overlay->OpenWindows.empty());
    EXPECT_FALSE(Shown(overlay->canvasOverlay));
}

TEST_F(OverlayTest, ThePanelPopsInToFullSize) {
    overlay->ShowConfirmation("Hello");
    world->Frames(1);
    auto* rect = panel()->mainPanel->GetComponent<ui::RectTransform>();
    // One frame after the request the panel is still under half size, so the growth runs over
    // time. By 0.6 seconds later it must rest at exactly full scale, not merely near it.
    EXPECT_LT(rect->scale.x, 0.5f);
    world->Advance(0.6);
    EXPECT_FLOAT_EQ(rect->scale.x, 1.0f);
    EXPECT_FLOAT_EQ(rect->scale.y, 1.0f);
}

// Both calls meet an empty stack, so neither may assume that there is a current window to close.
TEST_F(OverlayTest, HideWithNothingShownDoesNothing) {
    overlay->Hide();
    overlay->ForceHideAllWindows();
    world->Frames(1);
    EXPECT_EQ(overlay->CurrentWindow, nullptr);
    EXPECT_TRUE(overlay->OpenWindows.empty());
    EXPECT_FALSE(Shown(overlay->canvasOverlay));
}

TEST_F(OverlayTest, StackedPopupsCloseOneAtATimeAndForceHideClearsAll) {
    ItemDetails item;
    item.name = "Smoke Bomb";
    overlay->ShowItemDetails(item);
    world->Frames(1);
    overlay->ShowConfirmation("Use it now?", [] {});
    world->Frames(1);
    ASSERT_EQ(overlay->OpenWindows.size(), 2u);
    // Children are drawn in order, so the last child of the layer covers the others. Showing a
    // window must therefore move it to the end, whatever its place was before.
    EXPECT_EQ(overlay->canvasOverlay->child(overlay->canvasOverlay->childCount() - 1), panel()->gameObject())
        << "the popup shown last draws on top";

    // Hide removes the top entry alone. The stack goes from two to one, the item popup becomes
    // current again, and the layer stays because an entry is left.
    overlay->Hide();
    EXPECT_FALSE(Shown(panel()));
    EXPECT_TRUE(Shown(popup())) << "the one below stays up";
    EXPECT_EQ(overlay->CurrentWindow, popup()->gameObject());
    EXPECT_TRUE(Shown(overlay->canvasOverlay));

    // A second window is opened again so that the forced hide has two entries to clear. With just
    // one, it could not be told apart from a plain Hide.
    overlay->ShowConfirmation("Again?");
    world->Frames(1);
    ASSERT_EQ(overlay->OpenWindows.size(), 2u);
    overlay->ForceHideAllWindows();
    EXPECT_TRUE(overlay->OpenWindows.empty());
    EXPECT_FALSE(Shown(panel()));
    EXPECT_FALSE(Shown(popup()));
    EXPECT_FALSE(Shown(overlay->canvasOverlay));
}

TEST_F(OverlayTest, BackgroundTapHidesTheLayerOnlyWhenNoPopupIsUp) {
    ItemDetails item;
    item.name = "Kunai";
    overlay->ShowItemDetails(item);
    world->Frames(1);
    auto* background = ButtonAt(overlay->canvasOverlay, "Background");
    ASSERT_TRUE(background->Click());
    EXPECT_TRUE(Shown(overlay->canvasOverlay));

    // This hides the popup object but leaves its stack entry, so OpenWindows still counts 1. The
    // next background tap closes the layer all the same, which shows that the tap goes by whether
    // a popup is visible and not by the size of the stack.
    overlay->ForceHideItemDetailsPopUp();
    EXPECT_FALSE(Shown(popup()));
    EXPECT_EQ(overlay->OpenWindows.size(), 1u) << "only the popup object is hidden";
    EXPECT_TRUE(Shown(overlay->canvasOverlay));
    ASSERT_TRUE(background->Click());
    EXPECT_FALSE(Shown(overlay->canvasOverlay));
}

struct ItemCase {
    const char* name;
    bool withAction1;
    bool withAction2;
};

class ItemDetailsCases : public OverlayTest, public ::testing::WithParamInterface<ItemCase> {};

TEST_P(ItemDetailsCases, FieldsButtonsAndTheirActions) {
    const ItemCase& c = GetParam();
    std::vector<std::string> ran;
    ItemDetails item;
    item.icon = "pictures/items/smoke_bomb.png";
    item.name = "Smoke Bomb";
    item.desc = "Vanish in a cloud of smoke.";
    // An action left unset stays an empty std::function, and that alone hides its button. The
    // captions are set in every case.
    if (c.withAction1) item.action1 = [&] { ran.push_back("equip"); };
    if (c.withAction2) item.action2 = [&] { ran.push_back("sell"); };
    item.btnAction1Name = "Equip";
    item.btnAction2Name = "Sell";
    overlay->ShowItemDetails(item);
    world->Frames(1);

    ASSERT_TRUE(Shown(popup()));
    EXPECT_EQ(overlay->CurrentWindow, popup()->gameObject());
    EXPECT_EQ(popup()->icon->sprite, "pictures/items/smoke_bomb.png");
    EXPECT_EQ(popup()->itemName->text, "Smoke Bomb");
    EXPECT_EQ(popup()->itemDesc->text, "Vanish in a cloud of smoke.");
    EXPECT_EQ(Shown(popup()->btnAction1), c.withAction1);
    EXPECT_EQ(Shown(popup()->btnAction2), c.withAction2);
    EXPECT_EQ(popup()->btnAction1->gameObject()->child(0)->GetComponent<ui::Text>()->text, "Equip");
    // Captions are filled in even for a hidden button, so these two checks need no condition.
    EXPECT_EQ(popup()->btnAction2->gameObject()->child(0)->GetComponent<ui::Text>()->text, "Sell");

    std::vector<std::string> expected;
    // The flag is tested first, so a hidden button is never tapped. For OnlySecond the list
    // becomes just sell, and comparing the whole list also catches an action that runs twice or
    // out of order.
    if (c.withAction1 && popup()->btnAction1->Click()) expected.push_back("equip");
    if (c.withAction2 && popup()->btnAction2->Click()) expected.push_back("sell");
    EXPECT_EQ(ran, expected);
    EXPECT_TRUE(Shown(popup())) << "action buttons leave the popup open";

    // The popup's own object carries a button, so a tap that misses both action buttons closes it.
    ASSERT_TRUE(popup()->GetComponent<ui::Button>()->Click()) << "a tap outside the buttons";
    EXPECT_FALSE(Shown(popup()));
    EXPECT_FALSE(Shown(overlay->canvasOverlay));
    // An empty std::function tests as false. Clearing both on close matters because these actions
    // hold references to locals of the caller, which may be gone by a later tap.
    EXPECT_FALSE(popup()->action1 || popup()->action2) << "a closed popup forgets its actions";
}

INSTANTIATE_TEST_SUITE_P(Overlay, ItemDetailsCases,
                         ::testing::Values(ItemCase{"BothActions", true, true}, ItemCase{"OnlySecond", false, true},
                                           ItemCase{"NoActions", false, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(OverlayTest, AnItemWithoutANameShowsNothingAndChangesNoState) {
    ItemDetails item;
    item.desc = "No name";
    item.action1 = [] {};
    overlay->ShowItemDetails(item);
    // Showing is delayed by a frame, so frames must pass before the absence of the popup proves
    // anything.
    world->Frames(2);
    EXPECT_FALSE(Shown(popup()));
    EXPECT_FALSE(Shown(overlay->canvasOverlay));
    EXPECT_EQ(overlay->CurrentWindow, nullptr);
    EXPECT_TRUE(overlay->OpenWindows.empty());
    // The item is turned down before its action is copied into the popup, so a rejected request
    // leaves nothing behind for a later one.
    EXPECT_FALSE(popup()->action1);
}

TEST_F(OverlayTest, TheDescriptionShrinksOnlyWhenItOverflows) {
    struct Case {
        std::string desc;
        bool shrinks;
    };
    // The long text is 4000 letters without a space, far more than the box holds at normal size.
    const std::vector<Case> cases = {{"Short.", false}, {std::string(4000, 'w'), true}};
    for (const auto& c : cases) {
        ItemDetails item;
        item.name = "Scroll";
        item.desc = c.desc;
        overlay->ShowItemDetails(item);
        world->Frames(1);
        EXPECT_FLOAT_EQ(popup()->itemDesc->fontSize, ItemDetailsPopup::kDescFontSize);
        // Overflow is judged a frame after the popup appears. The first frame shows the text at
        // its normal size, and autoSize is settled by the second, so checking it earlier would
        // miss the change.
        world->Frames(1);
        EXPECT_EQ(popup()->itemDesc->autoSize, c.shrinks) << c.desc.size();
        // Closing here empties the stack, so the long description is shown in a newly opened
        // popup.
        overlay->Hide();
    }
}

}  // namespace
