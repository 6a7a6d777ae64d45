// The maintenance notice: its message and its only way out.
#include <gtest/gtest.h>

#include "engine/engine.h"
#include "game_world.h"
#include "shell/canvas_maintenance.h"
#include "shell/game_manager.h"
#include "ui/text.h"
#include "ui/widgets.h"

using namespace testing_support;

namespace {

// Opens the maintenance notice directly with a message, checks that it was hidden before and shows
// that text, then presses its close button and expects the application to be asked to quit.
class MaintenanceTest : public GameWorld {};

TEST_F(MaintenanceTest, MaintenanceShowsTheMessageAndItsOnlyButtonQuits) {
    auto* notice = gameManager->canvasMaintenance;
    EXPECT_FALSE(Shown(notice));
    notice->Show("Back at 14:00 UTC.");
    ASSERT_TRUE(Shown(notice));
    EXPECT_EQ(notice->message->text, "Back at 14:00 UTC.");
    ASSERT_TRUE(ButtonAt(notice->gameObject(), "Frame/BtnClose")->Click());
    EXPECT_TRUE(world->engine().quitRequested());
}

}  // namespace
