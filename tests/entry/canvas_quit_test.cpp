// The quit and logout dialog: the back key opens and closes it, and it takes the keyboard
// from the field behind it.
#include <gtest/gtest.h>

#include "content/template.h"
#include "engine/input.h"
#include "entry/canvas_quit.h"
#include "hub_test_world.h"
#include "ui/builder.h"

namespace {

class QuitDialogTest : public hub_test::HubTest {
protected:
    void SetUp() override {
        HubTest::SetUp();
        CanvasQuit::RegisterTemplate();
        ASSERT_NE(content::Instantiate(CanvasQuit::kTemplate, nullptr), nullptr);
        quit = CanvasQuit::Instance;
        ASSERT_NE(quit, nullptr);
    }
    void Back() {
        engine::Input::Press(engine::Key::Back);
        world.Frames(2);
    }
    CanvasQuit* quit = nullptr;
};

TEST_F(QuitDialogTest, BackKeyOpensTheDialogAndClosesItAgain) {
    Back();
    EXPECT_TRUE(quit->main->activeInHierarchy());
    EXPECT_TRUE(quit->bg->activeInHierarchy());
    Back();
    EXPECT_FALSE(quit->main->activeSelf()) << "Escape closes the dialog it opened";
    EXPECT_FALSE(quit->bg->activeSelf());
    Back();
    EXPECT_TRUE(quit->main->activeSelf());
}

TEST_F(QuitDialogTest, TheDialogTakesTheKeyboardWithoutSendingTheHalfTypedLine) {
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

}  // namespace
