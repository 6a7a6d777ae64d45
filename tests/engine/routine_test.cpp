// Routines: every wait, the phase they resume in, and their stop rules.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/time.h"
#include "test_world.h"

namespace {
// Starts coroutines on a behaviour and steps the world frame by frame to see when they resume and
// what ends them. `StartRoutine` runs the body to its first wait, and later frames resume it at
// the phase its awaitable names. This log is shared by the behaviour's callbacks and the
// coroutines, so its order shows the phase. The coroutines report through pointers to test locals,
// which must outlive them.
std::vector<std::string> gLog;

class Host : public engine::Behaviour {
protected:
    void Update() override { gLog.push_back("Update"); }
    void LateUpdate() override { gLog.push_back("LateUpdate"); }
};

class Routines : public ::testing::Test {
protected:
    // The log is global, so the first clear drops what an earlier test left. The frame then lets
    // the new host settle in, and the second clear removes the entries that frame produced.
    void SetUp() override {
        gLog.clear();
        host = engine::GameObject::Create("host")->AddComponent<Host>();
        world.Frames(1);
        gLog.clear();
    }
    testing_support::TestWorld world;
    Host* host = nullptr;
};

engine::Routine Steps() {
    gLog.push_back("begin");
    co_await engine::NextFrame{};
    gLog.push_back("next frame");
    co_await engine::EndOfFrame{};
    gLog.push_back("end of frame");
}

TEST_F(Routines, RunAtOnceThenNextFrameThenAfterLateUpdate) {
    host->StartRoutine(Steps());
    EXPECT_EQ(gLog, (std::vector<std::string>{"begin"})) << "a routine runs to its first wait when started";
    world.Frames(1);
    // The order places the `NextFrame` resume between `Update` and `LateUpdate`, and the
    // `EndOfFrame` resume after `LateUpdate` of that same frame.
    EXPECT_EQ(gLog, (std::vector<std::string>{"begin", "Update", "next frame", "LateUpdate", "end of frame"}));
}

// Awaits another routine and sets the flag once that one has ended. `inner` is taken by value, so
// it lives in this coroutine's own frame for the whole wait.
engine::Routine Wait(engine::Routine inner, bool* done) {
    co_await std::move(inner);
    *done = true;
}

engine::Routine ScaledWait(double s) { co_await engine::Seconds{s}; }
engine::Routine RealWait(double s) { co_await engine::RealSeconds{s}; }

TEST_F(Routines, TimeScaleZeroFreezesScaledWaitsOnly) {
    bool scaledDone = false, realDone = false;
    engine::Time::setTimeScale(0);
    host->StartRoutine(Wait(ScaledWait(0.5), &scaledDone));
    host->StartRoutine(Wait(RealWait(0.5), &realDone));
    world.Advance(1.0);
    EXPECT_TRUE(realDone);
    EXPECT_FALSE(scaledDone);
    engine::Time::setTimeScale(1);
    // None of the scaled wait passed while the scale was 0, so it still needs its full 0.5 s, and
    // 0.6 s covers that.
    world.Advance(0.6);
    EXPECT_TRUE(scaledDone);
}

TEST_F(Routines, SecondsWaitsTheirTimeOnTheVirtualClock) {
    bool done = false;
    host->StartRoutine(Wait(ScaledWait(1.0), &done));
    world.Advance(0.9);
    EXPECT_FALSE(done);
    // 0.9 s falls short of the 1.0 s wait and 1.1 s in all exceeds it, with a margin for whole
    // frames on both sides.
    world.Advance(0.2);
    EXPECT_TRUE(done);
}

engine::Routine UntilThenWhile(int* counter, bool* phase) {
    co_await engine::Until{[counter] { return *counter >= 3; }};
    *phase = true;
    co_await engine::While{[counter] { return *counter < 6; }};
    *phase = false;
}

class Counter : public engine::Behaviour {
public:
    int count = 0;

protected:
    void Update() override { ++count; }
};

TEST_F(Routines, UntilAndWhileCheckTheirPredicateEachFrame) {
    auto* counter = host->gameObject()->AddComponent<Counter>();
    bool phase = false;
    host->StartRoutine(UntilThenWhile(&counter->count, &phase));
    // The predicates are checked after `Update`. The count is 2 after these frames and 3 after the
    // next, which sets `phase` in that same frame; three more bring it to 6, which ends `While`.
    world.Frames(2);
    EXPECT_FALSE(phase);
    world.Frames(1);
    EXPECT_TRUE(phase);
    world.Frames(3);
    EXPECT_FALSE(phase);
}

// Ticks once when started and once for each frame it is resumed in, so n frames give n + 1 ticks;
// the expected counts in several tests rest on this.
engine::Routine Forever(int* ticks) {
    for (;;) {
        ++*ticks;
        co_await engine::NextFrame{};
    }
}

TEST_F(Routines, StopWithTheirOwnerDisabledOrDestroyed) {
    int ticks = 0;
    host->StartRoutine(Forever(&ticks));
    world.Frames(2);
    EXPECT_EQ(ticks, 3);
    host->gameObject()->SetActive(false);
    world.Frames(2);
    host->gameObject()->SetActive(true);
    world.Frames(2);
    EXPECT_EQ(ticks, 3) << "disabling stops routines; enabling does not restart them";

    host->StartRoutine(Forever(&ticks));
    // The start brings the count to 4. The destroy does not take hold at once, so the routine is
    // resumed one last time and reaches 5.
    engine::Destroy(host->gameObject());
    world.Frames(3);
    EXPECT_EQ(ticks, 5) << "one more tick in the frame of the destroy, then none";
    EXPECT_EQ(world.engine().routineCount(), 0u);
}

TEST_F(Routines, StopRoutineAndStopAll) {
    int a = 0, b = 0;
    auto ida = host->StartRoutine(Forever(&a));
    host->StartRoutine(Forever(&b));
    host->StopRoutine(ida);
    world.Frames(1);
    // `a` ticked at its start and was stopped before any frame; `b` got the frame as well.
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 2);
    host->StopAllRoutines();
    world.Frames(1);
    EXPECT_EQ(b, 2);
    EXPECT_EQ(world.engine().routineCount(), 0u);
}

class SelfStopper : public engine::Behaviour {
public:
    bool after = false;
    engine::Routine Run() {
        co_await engine::NextFrame{};
        gameObject()->SetActive(false);  // stops this very routine while it runs
        // A stop cannot tear down a coroutine that is still executing, so this line runs. The
        // routine ends at the next wait, and the assignment behind it is not reached, which is why
        // the test finds `after` still true.
        after = true;
        co_await engine::NextFrame{};
        after = false;
    }
};

TEST_F(Routines, ARoutineThatDisablesItsOwnerEndsSafely) {
    auto* s = engine::GameObject::Create("s")->AddComponent<SelfStopper>();
    s->StartRoutine(s->Run());
    world.Frames(3);
    EXPECT_TRUE(s->after);
    EXPECT_EQ(world.engine().routineCount(), 0u);
}

TEST_F(Routines, InactiveOwnerCannotStartARoutine) {
    int ticks = 0;
    host->gameObject()->SetActive(false);
    // A refused start returns the id 0. `ticks` stays 0 although `Forever` was called, because
    // that call merely creates the coroutine and its body first runs inside `StartRoutine`.
    EXPECT_EQ(host->StartRoutine(Forever(&ticks)), 0u);
    EXPECT_EQ(ticks, 0);
}

engine::Routine Throws() {
    co_await engine::NextFrame{};
    throw std::runtime_error("boom");
}

TEST_F(Routines, AnExceptionEndsOnlyThatRoutine) {
    int ticks = 0;
    host->StartRoutine(Throws());
    host->StartRoutine(Forever(&ticks));
    world.Frames(2);
    // One tick at the start plus two frames. The throw comes in the first of them, so the second
    // shows that the other routine goes on.
    EXPECT_EQ(ticks, 3);
    EXPECT_EQ(world.engine().routineCount(), 1u);
}

}  // namespace

namespace {
engine::Routine WaitOnShared(std::shared_ptr<int> token, bool* done) {
    // Owning captures are allowed once the awaitable has a name.
    engine::Until first{[token] { return *token > 0; }};
    co_await first;
    engine::While second{[token] { return *token < 2; }};
    co_await second;
    *done = true;
}

TEST_F(Routines, PredicatesThatOwnTheirCapturesAreDestroyedOnce) {
    auto token = std::make_shared<int>(0);
    bool done = false;
    host->StartRoutine(WaitOnShared(token, &done));
    // With the token at 0 the first wait holds. At 1 it passes and the second wait holds, since 1
    // < 2; at 2 the routine finishes.
    world.Frames(2);
    *token = 1;
    world.Frames(2);
    *token = 2;
    world.Frames(2);
    EXPECT_TRUE(done);
    // Just the test's own pointer is left. A capture that was not destroyed would keep the count
    // above 1, and one destroyed twice would push it too low.
    EXPECT_EQ(token.use_count(), 1) << "the routine's copies were released exactly once";
}
}  // namespace
