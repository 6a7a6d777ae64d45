// The transition curtain's timing on the virtual clock and its loading text.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/time.h"
#include "game_world.h"
#include "shell/canvas_loading.h"
#include "shell/canvas_transition.h"

using namespace testing_support;

namespace {

// Fixture that times the curtain by stepping frames and watching its flags and callbacks. Times
// are seen once per frame, so the tests compare them with a tolerance of a frame or two.
class Curtain : public GameWorld {
protected:
    CanvasTransition* curtain() const { return gameManager->canvasTransition; }
    static double Now() { return engine::Time::realtimeSinceStartup(); }
    bool CurtainShown() const { return curtain()->gameObject()->activeSelf(); }

    // Runs frames until the predicate holds; the time it first held, or -1.
    double TimeWhen(const std::function<bool()>& pred, double limit = 20) {
        // The predicate is checked before a frame is run, so a condition that already holds
        // returns the present time and advances nothing. The limit is in seconds of real time on
        // the engine's clock, and it stops a curtain that never finishes from hanging the test.
        double start = Now();
        while (Now() - start < limit) {
            if (pred()) return Now();
            world->Frames(1);
        }
        return -1;
    }

    // One frame at 60 a second, plus a sliver for floating point rounding.
    const double frame = 1.0 / 60 + 1e-9;
};

TEST_F(Curtain, ShowRunsStartCoveredAndEndOnTime) {
    double t0 = Now();
    double started = -1, covered = -1, ended = -1;
    // The last two arguments are the wipe time and the hold. Start runs at 0, covered at 0.75, the
    // wipe-out begins at 2.75 and the end comes at 0.75 + 2 + 0.75 = 3.5.
    curtain()->Show([&] { covered = Now(); }, [&] { started = Now(); }, [&] { ended = Now(); }, 0.75, 2);
    // Exact equality holds because the start callback runs inside Show, before a frame passes.
    EXPECT_EQ(started, t0);
    EXPECT_TRUE(CurtainShown());
    EXPECT_TRUE(curtain()->isCovering);

    double wipeOut = TimeWhen([&] { return covered >= 0 && !curtain()->isCovering; });
    TimeWhen([&] { return ended >= 0; });
    EXPECT_NEAR(covered - t0, 0.75, frame);
    EXPECT_NEAR(wipeOut - covered, 2, frame);
    // Each phase can finish up to a frame late, so the sum is given two frames of slack.
    EXPECT_NEAR(ended - t0, 3.5, 2 * frame);
    EXPECT_FALSE(CurtainShown());
    EXPECT_FLOAT_EQ(curtain()->bg->scale.x, 0);
    EXPECT_FALSE(curtain()->showLoadingText);
    EXPECT_FALSE(LoadingShown());
}

TEST_F(Curtain, LoadingTextShowsOnlyWhileCovered) {
    bool covered = false;
    // isCovering is already true from the Show call, so the covered callback is what tells that
    // the wipe-in is over.
    curtain()->Show([&] { covered = true; });
    gameManager->ShowLoading("another screen");
    world->Frames(2);
    EXPECT_FALSE(LoadingShown()) << "the wipe-in hides the overlay every frame";
    TimeWhen([&] { return covered; });
    world->Frames(1);
    EXPECT_TRUE(LoadingShown());
    // Under the curtain the overlay carries the curtain's own text, not the one passed to
    // ShowLoading.
    EXPECT_EQ(gameManager->canvasLoading->desc->text, "Loading...");
    EXPECT_FLOAT_EQ(curtain()->bg->scale.x, 1);
    TimeWhen([&] { return !curtain()->isCovering; });
    // Asked for again during the wipe-out, the overlay stays hidden just as in the wipe-in.
    gameManager->ShowLoading("another screen");
    world->Frames(2);
    EXPECT_FALSE(LoadingShown());
}

TEST_F(Curtain, WaitForEventHoldsUntilTheEventAndHalfTheHold) {
    double covered = -1;
    bool ended = false;
    // Here the hold of 2 counts differently: the curtain stays shut until isEventDone is set, then
    // waits half of it, 1 second, before opening.
    curtain()->ShowAndWaitForEvent([&] { covered = Now(); }, {}, [&] { ended = true; }, 0.75, 2);
    EXPECT_TRUE(curtain()->useEvent);
    EXPECT_FALSE(curtain()->isEventDone);
    TimeWhen([&] { return covered >= 0; });
    // Five seconds are well past the hold, so a curtain still shut is waiting for the event and
    // not for time.
    world->Advance(5);
    EXPECT_TRUE(curtain()->isCovering);
    EXPECT_TRUE(LoadingShown());
    double eventAt = Now();
    curtain()->isEventDone = true;
    double wipeOut = TimeWhen([&] { return !curtain()->isCovering; });
    EXPECT_NEAR(wipeOut - eventAt, 1, 2 * frame);
    // useEvent is cleared by the time the wipe-out starts, so it does not carry over to the next
    // transition.
    EXPECT_FALSE(curtain()->useEvent);
    TimeWhen([&] { return ended; });
    EXPECT_FALSE(CurtainShown());
}

TEST_F(Curtain, ARequestDuringATransitionWaitsForItsEnd) {
    std::vector<std::string> order;
    curtain()->Show([&] { order.push_back("covered 1"); }, {}, [&] { order.push_back("end 1"); });
    // 0.3 seconds falls inside the first wipe-in, so the second request arrives while the curtain
    // is busy.
    world->Advance(0.3);
    curtain()->Show([&] { order.push_back("covered 2"); }, [&] { order.push_back("start 2"); },
                    [&] { order.push_back("end 2"); });
    EXPECT_TRUE(curtain()->IsBusy());
    TimeWhen([&] { return order.size() == 5; });
    // The second request's start callback is held back too: it comes after "end 1", unlike a
    // request on an idle curtain, whose start runs at once. The first request passes no start
    // callback, hence five entries.
    EXPECT_EQ(order, (std::vector<std::string>{"covered 1", "end 1", "start 2", "covered 2", "end 2"}));
    EXPECT_FALSE(curtain()->IsBusy());
    EXPECT_FALSE(CurtainShown());
}

TEST_F(Curtain, RunsOnRealTimeWhileTheGameIsPaused) {
    bool ended = false;
    engine::Time::setTimeScale(0);
    curtain()->Show([] {}, {}, [&] { ended = true; }, 0.75, 2);
    // A curtain on scaled time would never move here. TimeWhen would then give -1 after 5 seconds,
    // which fails the check.
    EXPECT_GE(TimeWhen([&] { return ended; }, 5), 0);
    // The time scale is global, so it is put back for whatever runs next.
    engine::Time::setTimeScale(1);
}

}  // namespace
