// The quit and logout dialog: its gates on the title screen, the back key that opens and
// closes it, the keyboard it takes from the field behind it, and its hidden console tap.
#include <gtest/gtest.h>

#include "content/template.h"
#include "data/logger.h"
#include "engine/input.h"
#include "entry/canvas_quit.h"
#include "entry/canvas_title_screen.h"
#include "game_world.h"
#include "shell/overlay_manager.h"
#include "ui/builder.h"

using namespace testing_support;

namespace {

class QuitTest : public GameWorld {
protected:
    QuitTest() : GameWorld(kServices) {
        Logger::Create();
        // The template has to be registered before Instantiate asks for it by name.
        CanvasQuit::RegisterTemplate();
        quit = content::Instantiate(CanvasQuit::kTemplate, nullptr)->GetComponent<CanvasQuit>();
        world->Frames(1);
    }
    // A press is taken up by the frames that follow, so the dialog's state may be checked once
    // this returns.
    void Back() {
        engine::Input::Press(engine::Key::Back);
        world->Frames(2);
    }
    CanvasQuit* quit = nullptr;
};

// The refusal depends on an active title screen, not on how the dialog was opened. The same dialog
// shown with the title hidden allows both actions.
TEST_F(QuitTest, BackKeyOpensTheDialogWithActionsRefusedOnTheTitleScreen) {
    CanvasTitleScreen* title = CanvasTitleScreen::Create();
    world->Frames(1);
    engine::Input::Press(engine::Key::Back);
    world->Frames(2);
    ASSERT_TRUE(quit->main->activeSelf());
    EXPECT_FALSE(quit->btnLogout->interactable);
    EXPECT_FALSE(quit->btnQuit->interactable);
    // No village is being left yet: the dialog says why both are refused.
    auto said = [&](const char* label) { return quit->main->FindChild(label)->GetComponent<ui::Text>()->text; };
    EXPECT_NE(said("Title"), "Leaving the village?");
    EXPECT_EQ(said("Title"), CanvasQuit::kTitleScreenTitle);
    EXPECT_EQ(said("Message"), CanvasQuit::kTitleScreenMessage);
    // Buttons and texts are checked again after a fresh Show, so the dialog is closed before the
    // title is switched off. The title is merely inactive, not destroyed, and that is enough to
    // lift the gate.
    quit->Show(false);
    title->gameObject()->SetActive(false);
    quit->Show(true);
    EXPECT_TRUE(quit->btnLogout->interactable);
    EXPECT_TRUE(quit->btnQuit->interactable);
    EXPECT_EQ(said("Title"), "Leaving the village?");
    EXPECT_EQ(said("Message"), CanvasQuit::kLeaveMessage);
}

// A popup above everything takes the back key first: it closes as its own dismissing button
// does, and the dialog stays shut until a later press finds nothing on top.
TEST_F(QuitTest, BackKeyClosesThePopupOnTopBeforeItOpensTheDialog) {
    struct Case {
        const char* name;
        bool question;
    };
    // The notice offers no choice and simply goes away, while the question has to report an
    // answer, so both callbacks are counted.
    for (const Case& c : {Case{"notice", false}, Case{"question", true}}) {
        SCOPED_TRACE(c.name);
        int yes = 0, no = 0;
        if (c.question) OverlayManager::Instance->ShowConfirmation("Leave the guild?", [&] { ++yes; }, [&] { ++no; });
        else Notice("Jutsus saved!");
        world->Frames(2);
        ASSERT_TRUE(PopupShown());
        Back();
        EXPECT_FALSE(PopupShown());
        EXPECT_FALSE(quit->IsShown()) << "the dialog does not open beneath the popup";
        // The back key must not count as consent, whichever popup was open.
        EXPECT_EQ(yes, 0);
        EXPECT_EQ(no, c.question ? 1 : 0) << "a question is answered No";
        // One press does one thing: the first closed the popup, this one opens the dialog, and the
        // next closes it, which also leaves a clean start for the second case.
        Back();
        EXPECT_TRUE(quit->IsShown());
        Back();
        EXPECT_FALSE(quit->IsShown());
    }
}

TEST_F(QuitTest, BackKeyOpensTheDialogAndClosesItAgain) {
    Back();
    EXPECT_TRUE(quit->main->activeInHierarchy());
    // The shade behind the dialog is an object of its own and has to appear and vanish together
    // with it.
    EXPECT_TRUE(quit->bg->activeInHierarchy());
    Back();
    EXPECT_FALSE(quit->main->activeSelf()) << "Escape closes the dialog it opened";
    EXPECT_FALSE(quit->bg->activeSelf());
    Back();
    EXPECT_TRUE(quit->main->activeSelf());
}

// Losing the focus here is not the same as submitting: onEndEdit stays silent and the text is
// kept, so the player can go on typing after the dialog closes.
TEST_F(QuitTest, TheDialogTakesTheKeyboardWithoutSendingTheHalfTypedLine) {
    auto* root = ui::build::Node(nullptr, "Chat", {0, 0, 1920, 1080});
    ui::InputField* field = ui::build::Input(root, "ChatInput", {0, 0, 500, 80}, "Say something...");
    int sent = 0;
    field->onEndEdit.AddListener([&](const std::string&) { ++sent; });
    field->Focus();
    field->Type("half a li");
    Back();
    EXPECT_EQ(ui::InputField::Focused(), nullptr) << "keys typed now must not reach the field under the shade";
    EXPECT_EQ(sent, 0);
    EXPECT_EQ(field->text(), "half a li");
}

TEST_F(QuitTest, FourTapsWithinTwoSecondsToggleTheConsole) {
    quit->Show(true);
    for (int i = 0; i < 3; ++i) quit->TapFace();
    // 2.5 seconds is longer than the window of two, so the three taps before it expire.
    world->Advance(2.5);
    // This tap counts as the first of a new series. The three that follow bring it to four, which
    // opens the console, closes the dialog and sets the counter back to 0.
    quit->TapFace();
    EXPECT_FALSE(Logger::Instance->bg->activeSelf()) << "the window ran out after three taps";
    EXPECT_TRUE(quit->main->activeSelf());
    for (int i = 0; i < 3; ++i) quit->TapFace();
    EXPECT_TRUE(Logger::Instance->bg->activeSelf());
    EXPECT_FALSE(quit->main->activeSelf());
    EXPECT_EQ(quit->tapCount, 0);
}

}  // namespace
