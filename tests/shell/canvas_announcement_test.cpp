// The announcement page: the first line shown, written breaks read as line breaks.
#include <gtest/gtest.h>

#include "engine/device.h"
#include "game_world.h"
#include "shell/canvas_announcement.h"
#include "shell/game_manager.h"
#include "ui/text.h"
#include "ui/widgets.h"

using namespace testing_support;

namespace {

// Puts lines into the announcement page, asks the game manager to show it and reads back the page.
// The first line is the one displayed, and a line that is blank once its breaks are converted
// keeps the page closed.
class AnnouncementTest : public GameWorld {};

TEST_F(AnnouncementTest, AnnouncementShowsTheFirstLineWithWrittenBreaksAsLineBreaks) {
    auto* news = gameManager->canvasAnnouncement;
    // The doubled backslash puts a backslash and the letter n in the string, not a line break. The
    // third entry shows that a backslash before another letter is left alone.
    news->announcements = {"New raids\\nNew jutsu\\n", "Second line is never shown", "back\\slash kept"};
    gameManager->ShowAnnouncement();
    ASSERT_TRUE(Shown(news));
    EXPECT_EQ(news->title->text, "What's new? (build v" + engine::Device::AppVersion() + ")");
    EXPECT_EQ(news->announcement->text, "New raids\nNew jutsu\n");
    // The conversion is written back into the stored list, so reading the list afterwards gives
    // real breaks.
    EXPECT_EQ(news->announcements,
              (std::vector<std::string>{"New raids\nNew jutsu\n", "Second line is never shown", "back\\slash kept"}));
    ASSERT_TRUE(ButtonAt(news->gameObject(), "Frame/BtnClose")->Click());
    EXPECT_FALSE(Shown(news));
}

TEST_F(AnnouncementTest, AnAnnouncementWithNothingToSayStaysClosed) {
    const std::vector<std::vector<std::string>> cases = {{}, {""}, {" \\n "}, {"\n\t"}};
    for (const auto& lines : cases) {
        gameManager->canvasAnnouncement->announcements = lines;
        gameManager->ShowAnnouncement();
        EXPECT_FALSE(Shown(gameManager->canvasAnnouncement)) << lines.size() << " line(s): no blank page";
    }
}

}  // namespace
