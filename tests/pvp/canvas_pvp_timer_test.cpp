// The live match's turn timer and waiting overlay on the battle screen, counted on the game
// clock: the skip, the own time-out, the opponent's overrun, and the stalled wait's check.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "battle/battle_screen.h"
#include "battle/canvas_battle_player_menu.h"
#include "engine/time.h"
#include "game_world.h"
#include "layout_check.h"
#include "pvp/canvas_pvp_complete.h"
#include "pvp/canvas_pvp_timer.h"
#include "pvp/canvas_pvp_waiting.h"
#include "pvp/live_pvp_system.h"
#include "ui/rect_transform.h"

using namespace testing_support;

namespace {

// The timer and the waiting overlay are started by hand on a battle screen that is merely switched
// on, with no battle running. Until follows the game clock for the counting, while UntilReal waits
// for the connection check.
class LiveTurnScreens : public GameWorld {
protected:
    LiveTurnScreens() : GameWorld(kServices) {
        BackendConfig::probeHost = host->BaseUrl() + "/server-time";
        // The game's own controller, made with the battle screen.
        pvp = LivePvpSystem::Instance;
        // The controller's signals are dropped, since no room stands behind these tests.
        pvp->writeSignal = [](const std::string&, docdb::Map) {};
        screen = navigation->battleScreen;
        screen->gameObject()->SetActive(true);
        timer = screen->canvasPvpTimer;
        waiting = screen->canvasPvpWaiting;
        complete = screen->canvasPvpComplete;
    }
    // The checks are here and not in the constructor because GoogleTest's fatal assertions cannot
    // be used in constructors.
    void SetUp() override {
        ASSERT_NE(pvp, nullptr);
        ASSERT_NE(timer, nullptr);
        ASSERT_NE(waiting, nullptr);
        EXPECT_FALSE(Shown(timer)) << "hidden until a live turn starts";
        EXPECT_FALSE(Shown(waiting));
    }
    // The timer's own skip, counted, in place of the battle menu's.
    void CountSkips() {
        // The handler stays in place through later calls of Show, so one call covers all the turns
        // of a test.
        timer->onTimesUp = [this] { ++skips; };
    }
    bool SkipShown() const { return timer->btnSkip->gameObject()->activeSelf(); }
    // The panel and the controller's flag are required together: a panel without the flag would
    // let a later turn start.
    bool Ended() const { return Shown(complete) && pvp->isBattleFinish; }
    std::string LoadingText() const { return gameManager->canvasLoading->desc->text; }

    LivePvpSystem* pvp = nullptr;
    BattleScreen* screen = nullptr;
    CanvasPvpTimer* timer = nullptr;
    CanvasPvpWaiting* waiting = nullptr;
    CanvasPvpComplete* complete = nullptr;
    int skips = 0;
};

TEST_F(LiveTurnScreens, TheSkipButtonIsOfferedFrom13To3OnTheOwnTurnOnly) {
    CountSkips();
    // The rows sit on both sides of each limit: 14 hides the button and 13 shows it, 3 still shows
    // it and 2 does not. They must stay in falling order, as the countdown passes each value once.
    struct Row {
        int secondsLeft;
        bool shownOnOwnTurn;
    } rows[] = {{15, false}, {14, false}, {13, true}, {8, true}, {3, true}, {2, false}, {0, false}};
    for (bool mine : {true, false}) {
        // The second round starts over at 15 after the first one reached 0, so Show has to restart
        // the count for every turn.
        timer->Show(mine);
        for (const Row& row : rows) {
            SCOPED_TRACE(testing::Message() << "mine " << mine << ", " << row.secondsLeft << " s left");
            ASSERT_TRUE(Until([&] { return timer->secondsLeft == row.secondsLeft; }, 30));
            EXPECT_EQ(timer->secText->text, std::to_string(row.secondsLeft));
            EXPECT_EQ(SkipShown(), mine && row.shownOnOwnTurn);
        }
    }
    // Both countdowns stopped at 0, and a turn is skipped only at -1.
    EXPECT_EQ(skips, 0);
}

TEST_F(LiveTurnScreens, TheOwnTurnIsSkippedOnceAtMinusOneAndTheButtonSkipsOnlyTheOwnTurn) {
    timer->Show(true);
    Frames(2);
    EXPECT_TRUE(timer->onTimesUp) << "the battle menu's skip, set as the timer starts";
    CountSkips();
    ASSERT_TRUE(Until([&] { return timer->secondsLeft == 0; }, 30));
    EXPECT_EQ(skips, 0);
    // The own turn is not lost at 0 but one second later. The wait above makes sure that the skip
    // does not come early.
    ASSERT_TRUE(Until([&] { return timer->secondsLeft == -1; }, 5));
    EXPECT_EQ(skips, 1);
    // Each skip is a turn change on both devices: the still shown timer does not repeat it.
    ASSERT_TRUE(Until([&] { return timer->secondsLeft == -4; }, 5));
    EXPECT_EQ(skips, 1);

    // A press in the opponent's turn does nothing, one press in the own turn skips it, and three
    // presses still skip it once.
    struct Press {
        bool mine;
        int presses;
        int skipsAfter;
    } presses[] = {{false, 1, 0}, {true, 1, 1}, {true, 3, 1}};
    for (const Press& p : presses) {
        skips = 0;
        // Show also allows the next skip: the last two rows each get one, although a turn was
        // already skipped before them.
        timer->Show(p.mine);
        ASSERT_TRUE(Until([&] { return timer->secondsLeft == 10; }, 30));
        // Skip is called directly, past the button, so the limit of one skip has to hold in the
        // method and not only through hiding the button.
        for (int i = 0; i < p.presses; ++i) timer->Skip();
        EXPECT_EQ(skips, p.skipsAfter) << "mine " << p.mine << ", " << p.presses << " presses";
        EXPECT_FALSE(SkipShown());
    }
}

TEST_F(LiveTurnScreens, TheOpponentsOverrunAbortsAtMinusTenAndATurnAfterTheEndStartsNothing) {
    CountSkips();
    // The opponent's timer passes -1 without a skip, because that turn is not this side's to give
    // up, and runs on until the match is aborted.
    timer->Show(false);
    ASSERT_TRUE(Until([&] { return !Shown(timer); }, 60));
    EXPECT_EQ(timer->secondsLeft, CanvasPvpTimer::kAbortAt);
    EXPECT_TRUE(Ended());
    EXPECT_EQ(skips, 0);

    // The panel is put away first, so that a second end would be seen as the panel coming back.
    complete->Hide();
    timer->Show(true);
    EXPECT_FALSE(Shown(timer)) << "no turn starts after the match";
    EXPECT_FALSE(Shown(complete)) << "the match has ended once; a late turn ends nothing more";
}

TEST_F(LiveTurnScreens, TheWaitCountsWholeSecondsOfTheGameClock) {
    // The text follows game seconds, rounded down: 0.6 real seconds at double speed are 1.2 game
    // seconds and read "(1)", while 0.9 at normal speed shows no number yet.
    struct Row {
        double scale;
        double realSeconds;
        const char* text;
    } rows[] = {{1, 0.9, "Synching..."}, {1, 1.1, "Synching... (1)"}, {1, 2.2, "Synching... (2)"}, {2, 0.6, "Synching... (1)"}};
    for (const Row& row : rows) {
        engine::Time::setTimeScale(row.scale);
        // Show starts the count at zero again. If it ran on, the 2.2 seconds of the third row
        // would follow the earlier 1.1 and read "(3)".
        waiting->Show(CanvasPvpWaiting::kSynching);
        Advance(row.realSeconds);
        EXPECT_EQ(waiting->waitText->text, row.text) << row.scale << "x, " << row.realSeconds << " s";
    }
    // The time scale is global and would otherwise speed up whatever runs next in this process.
    engine::Time::setTimeScale(1);
}

TEST_F(LiveTurnScreens, TwentySecondsOfWaitingCheckTheConnectionAndEndAsTheOpponentsDisconnection) {
    struct Row {
        bool reachable;
    } rows[] = {{true}, {false}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.reachable ? "reachable" : "unreachable");
        // The first row ends the match, so the flag and the panel are reset for the second. The
        // reachable row has to come first, because the probe host is not put back within the loop.
        pvp->isBattleFinish = false;
        complete->Hide();
        if (!row.reachable) BackendConfig::probeHost = "http://127.0.0.1:1/";
        waiting->Show(CanvasPvpWaiting::kOpponentsTurn);
        ASSERT_TRUE(Until([&] { return !Shown(waiting); }, 60));
        EXPECT_EQ(waiting->secondsWaited, CanvasPvpWaiting::kCheckAfter);
        EXPECT_TRUE(LoadingShown());
        EXPECT_EQ(LoadingText(), CanvasPvpWaiting::kCheckingText);
        // The check is a real request, so its answer is awaited in real time. Exactly one of the
        // two results may follow: the end of the match or the connection error.
        ASSERT_TRUE(UntilReal([&] { return Ended() || ErrorShown(); }));
        EXPECT_EQ(Ended(), row.reachable);
        EXPECT_EQ(ErrorShown(), !row.reachable) << "no connection: the manager's own error";
        if (row.reachable) {
            EXPECT_FALSE(LoadingShown());
        }
    }
}

TEST_F(LiveTurnScreens, ASilentOpponentEndsAsADisconnectionBeforeTheTimerAborts) {
    timer->Show(false);
    // Both counts start together. The wait gives up after 20 seconds, while the timer needs 25 to
    // get from 15 to -10, so the check begins first and must hide the timer to keep it from
    // aborting meanwhile.
    waiting->Show(CanvasPvpWaiting::kOpponentsTurn);
    ASSERT_TRUE(Until([&] { return !Shown(waiting); }, 60));
    EXPECT_EQ(LoadingText(), CanvasPvpWaiting::kCheckingText);
    EXPECT_FALSE(Shown(timer)) << "the check, however long, is not overtaken by the overrun";
    ASSERT_TRUE(UntilReal([&] { return Ended(); }));
    EXPECT_GT(timer->secondsLeft, CanvasPvpTimer::kAbortAt) << "the match ended before the overrun";
    EXPECT_FALSE(ErrorShown());
}

TEST_F(LiveTurnScreens, TheLongestTextsFitAndNeitherPartCoversTheCommandMenu) {
    timer->Show(true);
    // The widest texts are written in directly, and the button is forced on, since the timer would
    // not show it at -10. The frame afterwards lets the layout take them in.
    timer->secText->text = "-10";
    timer->btnSkip->gameObject()->SetActive(true);
    waiting->Show(CanvasPvpWaiting::kOpponentsTurn);
    waiting->waitText->text = "Opponent's turn... (20)";
    Frames(1);
    for (engine::GameObject* part : {timer->gameObject(), waiting->gameObject()}) {
        EXPECT_EQ(TextFaults(part), std::vector<std::string>{}) << part->name();
    }
    const ui::Rect menu = ui::WorldRectOf(CanvasBattlePlayerMenu::Instance->gameObject());
    // An empty menu rectangle would overlap nothing and let the checks below pass without proving
    // anything.
    ASSERT_GT(menu.w * menu.h, 0);
    for (engine::GameObject* part : {timer->gameObject(), waiting->gameObject()}) {
        const ui::Rect overlap = ui::WorldRectOf(part).Intersect(menu);
        EXPECT_LE(overlap.w * overlap.h, 0) << part->name() << " lies over the command menu";
    }
}

}  // namespace
