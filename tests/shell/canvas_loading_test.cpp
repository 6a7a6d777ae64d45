// The loading overlay: texts, backgrounds, the timed show and the connection time-out.
#include <string>
#include <vector>

#include "engine/time.h"
#include "game_world.h"

using namespace testing_support;

namespace {

// Drives the loading overlay through the game manager and moves time forward with the test world.
// A plain show starts a ten second watch that ends in the connection time-out error, and hiding
// first calls it off. The timed show hides itself and runs up to two actions on the way. The tests
// look at the overlay and at the error screen, since the time-out appears on the latter.
class LoadingTest : public GameWorld {
protected:
    CanvasLoading* loading() const { return gameManager->canvasLoading; }
    const std::string kTimedOut =
        "Error code: SYS_1005\n\n<color=#88FFFB>Connection Timed Out.\nPlease try again.</color>";
};

TEST_F(LoadingTest, TextAndBackgroundOfEachShow) {
    struct Case {
        bool dark;
        std::string text;
        std::string shown;
        float opacity;
    };
    // An empty text falls back to the default line. The background stays black in both variants
    // and only its opacity differs, 0.7 or fully transparent.
    const std::vector<Case> cases = {
        {true, "", "Communicating with server...", 0.7f},
        {true, "Saving your progress...", "Saving your progress...", 0.7f},
        {false, "", "Communicating with server...", 0.0f},
        {false, "Opening the gate...", "Opening the gate...", 0.0f},
    };
    for (const auto& c : cases) {
        if (c.dark) gameManager->ShowLoading(c.text);
        else gameManager->ShowLoadingNoDarkBg(c.text);
        EXPECT_TRUE(Shown(loading()));
        EXPECT_EQ(loading()->desc->text, c.shown);
        EXPECT_EQ(loading()->bg->color, (ui::Color{0, 0, 0, c.opacity})) << c.shown;
        gameManager->HideLoading();
        EXPECT_FALSE(Shown(loading()));
    }
    gameManager->HideLoading();
    EXPECT_FALSE(Shown(loading())) << "hiding is idempotent";
}

TEST_F(LoadingTest, TenSecondsUpTurnsIntoTheConnectionTimeoutErrorOnce) {
    gameManager->ShowLoading();
    world->Advance(9.9);
    EXPECT_FALSE(Shown(gameManager->canvasError));
    // Crosses the limit: 9.9 seconds is still quiet and 10.1 has the error up.
    world->Advance(0.2);
    ASSERT_TRUE(Shown(gameManager->canvasError));
    EXPECT_EQ(gameManager->canvasError->errorCode->text, kTimedOut);
    EXPECT_FALSE(Shown(gameManager->canvasError->spcMsgPanel));
    EXPECT_TRUE(Shown(gameManager->canvasError->btnClose));
    EXPECT_TRUE(Shown(loading())) << "the overlay itself stays up";
    EXPECT_FALSE(loading()->timeoutWatchOn());

    // The watch stays off for the rest of the run.
    gameManager->canvasError->gameObject()->SetActive(false);
    gameManager->HideLoading();
    gameManager->ShowLoading();
    // Well past ten seconds for a fresh show, yet no second error appears, because hiding and
    // showing again does not rearm the watch once it has fired.
    world->Advance(15);
    EXPECT_FALSE(Shown(gameManager->canvasError));
}

TEST_F(LoadingTest, HidingRestartsTheClockButShowingAgainWhileUpDoesNot) {
    gameManager->ShowLoading();
    world->Advance(6);
    gameManager->HideLoading();
    gameManager->ShowLoading();
    // Twelve seconds have passed in total but only six since the latest show, so a clock that
    // survived the hide would have fired here.
    world->Advance(6);
    EXPECT_FALSE(Shown(gameManager->canvasError)) << "hidden before the time-out: no error";

    gameManager->ShowLoading("Still waiting...");
    EXPECT_EQ(loading()->desc->text, "Still waiting...");
    // Six plus 4.5 makes 10.5 seconds since the overlay went up. Had the second show restarted the
    // clock, only 4.5 would count and no error would come.
    world->Advance(4.5);
    EXPECT_TRUE(Shown(gameManager->canvasError)) << "a show while up keeps the running clock";
}

TEST_F(LoadingTest, TheTimeoutRunsOnRealTimeWhileTheGameIsPaused) {
    // A zero time scale freezes scaled game time, so a watch counting that would never reach ten
    // seconds.
    engine::Time::setTimeScale(0);
    gameManager->ShowLoading();
    world->Advance(10.5);
    EXPECT_TRUE(Shown(gameManager->canvasError));
}

TEST_F(LoadingTest, TimedShowRunsTheFirstActionHalfwayAndTheSecondAfterHiding) {
    std::vector<std::string> events;
    // With a length of 2 seconds the first action is due at 1 and the hide at 2. The steps below
    // stop at 0.9, 1.1, 1.8 and 2.1 to look on both sides of each moment.
    gameManager->ShowLoading(
        2, [&] { events.push_back(Shown(loading()) ? "while:up" : "while:hidden"); },
        [&] { events.push_back(Shown(loading()) ? "after:up" : "after:hidden"); }, "Forging...");
    EXPECT_TRUE(Shown(loading()));
    EXPECT_EQ(loading()->desc->text, "Forging...");
    world->Advance(0.9);
    EXPECT_TRUE(events.empty());
    world->Advance(0.2);
    EXPECT_EQ(events, (std::vector<std::string>{"while:up"}));
    world->Advance(0.7);
    EXPECT_TRUE(Shown(loading()));
    world->Advance(0.3);
    EXPECT_FALSE(Shown(loading()));
    EXPECT_EQ(events, (std::vector<std::string>{"while:up", "after:hidden"}));
}

TEST_F(LoadingTest, TimedShowWithoutActionsOnlyShowsAndHides) {
    // Null is accepted for either action, and without a text the default line is used.
    gameManager->ShowLoading(1, nullptr, nullptr);
    EXPECT_EQ(loading()->desc->text, "Communicating with server...");
    world->Advance(1.1);
    EXPECT_FALSE(Shown(loading()));
}

}  // namespace
