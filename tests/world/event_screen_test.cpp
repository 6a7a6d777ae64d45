// The event board: the time left by the server's clock, its buttons, the closing message.
#include <gtest/gtest.h>

#include <chrono>

#include "backend/store_seed.h"
#include "content/template.h"
#include "game_world.h"
#include "world/event_screen.h"

using namespace testing_support;
using namespace std::chrono_literals;

namespace {

// Checks the event board against a closing moment kept in the system configuration and a server
// clock the tests set. Open() writes that configuration and hands over to Show(), which
// instantiates the board, waits for its loading to end and returns it; a test that has stored its
// own configuration calls Show() directly. Tests then read the time left, the buttons and the
// popup, some after advancing the clock while the board is up.
class EventBoardTest : public GameWorld {
protected:
    EventBoardTest() : GameWorld(kServices) {
        EventScreen::RegisterTemplate();
        SetServerTime(kNow);
    }
    // The board closing at `closes`, opened as the manager opens it.
    EventScreen* Open(std::optional<GameUtility::DateTime> closes) {
        docdb::Document config{{"maintenance", docdb::Map{{"active", false}}}};
        // Without a closing moment the field is left out altogether, not stored as null or zero.
        if (closes) config[EventScreen::kConfigField] = docdb::Timestamp::FromDateTime(*closes);
        // EXPECT is used because gtest's ASSERT macros return without a value and so cannot stand
        // in a function that returns one.
        EXPECT_TRUE(store->Set(FirebaseManager::kSystemConfigPath, config).ok());
        return Show();
    }
    // The board on the configuration the store holds.
    EventScreen* Show() {
        engine::GameObject* root = content::Instantiate(EventScreen::kTemplate, nullptr);
        EventScreen* board = root->GetComponent<EventScreen>();
        board->Show();
        // Loading must be up right after Show(); otherwise the wait below would end at once and
        // the board could be read before its configuration arrived.
        EXPECT_TRUE(LoadingShown());
        EXPECT_TRUE(Until([&] { return !LoadingShown(); }));
        Settle();
        return board;
    }
    bool Clickable(const EventScreen* board) const {
        for (const ui::Button* button : board->buttons)
            if (!button->interactable) return false;
        // A board with no buttons counts as not clickable, so a check for clickable buttons cannot
        // pass on an empty list.
        return !board->buttons.empty();
    }

    static inline const GameUtility::DateTime kNow = Utc(2026, 12, 30, 15, 0, 0);
};

TEST_F(EventBoardTest, TimeLeftIsWrittenInDaysHoursAndMinutes) {
    struct Case {
        std::chrono::microseconds left;
        const char* text;
    };
    // The spans are negative because they are now minus the closing moment. Seconds are dropped
    // and not rounded: 26h 3min 59s left reads 01d 02h 03m. Days are padded to two digits but may
    // grow to three.
    const Case cases[] = {{-(72h + 5h + 7min), "03d 05h 07m"},
                          {-(24h + 2h + 3min + 59s), "01d 02h 03m"},
                          {-30s, "00d 00h 00m"},
                          {-(123 * 24h), "123d 00h 00m"},
                          {-(23h + 59min + 59s + 999ms), "00d 23h 59m"}};
    for (const Case& c : cases) EXPECT_EQ(GameUtility::CountdownText(c.left), c.text);
}

TEST_F(EventBoardTest, ABoardEndingInADayAndABitIsOpen) {
    EventScreen* board = Open(kNow + 24h + 2h + 3min + 20s);
    EXPECT_TRUE(board->IsOpen());
    EXPECT_EQ(board->timeLeft->text, "01d 02h 03m");
    EXPECT_TRUE(Clickable(board));
    EXPECT_FALSE(PopupShown());
}

TEST_F(EventBoardTest, ABoardThatEndedAMinuteAgoIsClosedAndSaysSo) {
    EventScreen* board = Open(kNow - 1min);
    EXPECT_FALSE(board->IsOpen());
    EXPECT_EQ(board->timeLeft->text, EventScreen::kClosedText);
    // Click() reports false on a closed board's buttons, so the doors are shut and not merely
    // drawn that way.
    for (ui::Button* button : board->buttons) EXPECT_FALSE(button->Click());
    EXPECT_EQ(Popup(), EventScreen::kOver);
}

TEST_F(EventBoardTest, ThirtySecondsLeftIsStillOpenAndThenItClosesOnTheSpot) {
    EventScreen* board = Open(kNow + 30s);
    EXPECT_TRUE(board->IsOpen());
    // The text already reads zero while the board is open, so being open must follow from the
    // exact time left and not from the text.
    EXPECT_EQ(board->timeLeft->text, "00d 00h 00m");
    EXPECT_TRUE(Clickable(board));
    // One second past the closing moment, with no new Show() in between.
    Advance(31);
    EXPECT_FALSE(board->IsOpen()) << "the board closes while it is looked at";
    EXPECT_FALSE(Clickable(board));
    EXPECT_EQ(Popup(), EventScreen::kOver);
}

TEST_F(EventBoardTest, TheTimeCountsDownFromTheServersClockNotTheDevices) {
    SetServerTime(kNow + 48h);
    // Counted from the constructor's kNow this would read 02d 00h 10m. The spare 30 seconds keep a
    // small step of the clock from tipping the minute: 10min 30s reads 10m, and 9min 30s a minute
    // later reads 09m.
    EventScreen* board = Open(kNow + 48h + 10min + 30s);
    EXPECT_EQ(board->timeLeft->text, "00d 00h 10m") << "the device's own clock is days behind";
    Advance(60);
    EXPECT_EQ(board->timeLeft->text, "00d 00h 09m");
}

TEST_F(EventBoardTest, ABoardWithoutAClosingMomentIsShownAsOver) {
    EventScreen* board = Open(std::nullopt);
    EXPECT_FALSE(board->IsOpen());
    EXPECT_FALSE(Clickable(board));
}

// A world set up from the sample seed has an event under way, so its first player finds the
// board open rather than over.
TEST_F(EventBoardTest, ANewWorldsBoardIsRunning) {
    const StoreSeed::Result seeded = StoreSeed::Apply(*store);
    ASSERT_TRUE(seeded.error.empty()) << seeded.error;
    // Show() and not Open(), which would write its own configuration over the seeded one.
    EventScreen* board = Show();
    EXPECT_TRUE(board->IsOpen());
    EXPECT_NE(board->timeLeft->text, EventScreen::kClosedText);
    EXPECT_TRUE(Clickable(board));
    EXPECT_FALSE(PopupShown()) << Popup();
}

TEST_F(EventBoardTest, HelpSaysWhatTheClockMeans) {
    EventScreen* board = Open(kNow + 1h);
    board->ShowHelp();
    Frames(1);
    EXPECT_EQ(Popup(), EventScreen::kHelp);
}

TEST_F(EventBoardTest, ADoorOpensItsPanelWhileTheBoardIsOpen) {
    EventScreen* board = Open(kNow + 1h);
    // The first button is the door to CanvasLimitedEvent, and its panel appears as a child of the
    // board.
    ASSERT_TRUE(board->buttons.front()->Click());
    Frames(1);
    EXPECT_NE(board->gameObject()->FindChild("CanvasLimitedEvent"), nullptr);
}

}  // namespace
