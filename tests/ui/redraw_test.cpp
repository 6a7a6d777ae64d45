// When the window draws: an unchanged screen is not drawn again, anything that changes what is
// shown is, and the idle loop's next due time. Headless: the gate is asked as the window would.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "engine/main_thread.h"
#include "engine/redraw.h"
#include "engine/tween.h"
#include "test_world.h"
#include "ui/builder.h"
#include "ui/pointer.h"
#include "ui/rect_transform.h"
#include "ui/screen_signature.h"

namespace {
using namespace ui;

// Public: the cases' lambdas reach the screen's parts through the fixture.
class RedrawTest : public ::testing::Test {
public:
    // Builds the widgets the cases change and then spends two frames settling the gate, so the
    // first Frame() in a test body answers for what that test did and not for the setup.
    void SetUp() override {
        panel = build::Panel(nullptr, "panel", {100, 100, 600, 400}, build::palette::kPanel)->GetComponent<Image>();
        label = build::Label(panel->gameObject(), "label", {0, 0, 400, 60}, "Hello");
        field = build::Input(panel->gameObject(), "field", {0, 100, 400, 60}, "Name");
        toggle = build::Node(panel->gameObject(), "toggle", {0, -100, 60, 60})->AddComponent<Toggle>();
        // The first frame is always drawn; the one after shows the same.
        EXPECT_TRUE(Frame());
        EXPECT_FALSE(Frame());
    }
    // One frame of the world, then the window's question.
    bool Frame() {
        // The world steps before the gate is asked, so a change made just before Frame() shows in
        // that same answer. The gate's clock does not move here; a test that needs it later sets
        // seconds itself.
        world.Frames(1);
        return gate.ShouldDraw(world.engine(), seconds);
    }
    testing_support::TestWorld world;
    // Carries what it saw from one question to the next, which is why the same screen is answered
    // with true and then false.
    RedrawGate gate;
    Pointer pointer;
    double seconds = 0.1;
    Image* panel = nullptr;
    Text* label = nullptr;
    InputField* field = nullptr;
    Toggle* toggle = nullptr;
};

TEST_F(RedrawTest, AnUnchangedScreenIsNotDrawnAgain) {
    for (int i = 0; i < 30; ++i) EXPECT_FALSE(Frame()) << "frame " << i;
    // Time going by alone changes nothing either, a caret that is not shown included.
    seconds = 5.3;
    EXPECT_FALSE(Frame());
}

TEST_F(RedrawTest, WhatChangesTheScreenDrawsItOnceAndThenRests) {
    struct Case {
        const char* name;
        std::function<void(RedrawTest&)> change;
    } cases[] = {
        {"a label's text set directly", [](RedrawTest& t) { t.label->text = "Goodbye"; }},
        {"a label's colour", [](RedrawTest& t) { t.label->color = {1, 0, 0, 1}; }},
        {"a panel's colour", [](RedrawTest& t) { t.panel->color = {0, 1, 0, 1}; }},
        {"a panel moved", [](RedrawTest& t) {
             t.panel->gameObject()->GetComponent<RectTransform>()->position = {40, 0};
         }},
        {"a label switched off", [](RedrawTest& t) { t.label->gameObject()->SetActive(false); }},
        {"a new object", [](RedrawTest&) { build::Label(nullptr, "late", {0, 0, 100, 40}, "New"); }},
        {"a toggle switched", [](RedrawTest& t) { t.toggle->SetIsOn(true); }},
        {"a fill set", [](RedrawTest& t) { t.panel->SetFill(0.5f); }},
        {"text typed into the focused field", [](RedrawTest& t) {
             // The focus stays on for the cases below. They still come to rest because seconds
             // stands at 0.1, so the caret never changes halves between two frames.
             t.field->Focus();
             t.pointer.TypeText("Ki");
         }},
        {"a worker's result handed to the frame", [](RedrawTest&) { engine::MainThread::Post([] {}); }},
        {"a redraw marked", [](RedrawTest&) { engine::Redraw::Mark(); }},
    };
    // The cases share one fixture and their changes pile up. The closing EXPECT_FALSE of a case is
    // also the start of the next: it proves the screen had come to rest before the next change.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.change(*this);
        EXPECT_TRUE(Frame());
        EXPECT_FALSE(Frame());
    }
}

TEST_F(RedrawTest, TheFocusedCaretDrawsAsItBlinks) {
    field->Focus();
    EXPECT_TRUE(Frame());
    EXPECT_FALSE(Frame());
    seconds = 0.7;  // the caret's hidden half
    EXPECT_TRUE(Frame());
    // The times fit halves of half a second: 0.7 and 0.9 lie in the same hidden half, so nothing
    // changes, while 1.2 is in the next shown one.
    seconds = 0.9;
    EXPECT_FALSE(Frame());
    seconds = 1.2;
    EXPECT_TRUE(Frame());
}

TEST_F(RedrawTest, ARunningTweenDrawsEveryFrameUntilItEnds) {
    // Its value goes nowhere visible: a tween alone is reason enough.
    float value = 0;
    engine::Tweens::To(panel->gameObject(), 0, 1, 0.1, [&value](float v) { value = v; });
    int drawn = 0;
    for (int i = 0; i < 5; ++i) drawn += Frame() ? 1 : 0;
    EXPECT_EQ(drawn, 5);
    // Goes past the tween's 0.1 seconds. The next frame may still show its end, so that answer is
    // dropped and the one after must rest.
    world.Advance(0.2);
    (void)Frame();
    EXPECT_FALSE(Frame());
}

TEST_F(RedrawTest, AHoldDrawsEveryFrameAndTheScreenRestsWhenItGoes) {
    {
        engine::Redraw::Hold battle;
        for (int i = 0; i < 5; ++i) EXPECT_TRUE(Frame()) << "frame " << i;
    }
    // One more frame is drawn after the hold's scope closes, although no widget changed; the rest
    // begins with the frame after that.
    EXPECT_TRUE(Frame());
    EXPECT_FALSE(Frame());
}

engine::Routine WaitThenMark(double seconds) {
    co_await engine::Seconds{seconds};
    engine::Redraw::Mark();
}

// The due time is infinity with nothing to wait for, 0 when a frame is wanted at once, and
// otherwise what is left of the shortest wait, here 2 - 1.5 = 0.5.
TEST_F(RedrawTest, TheIdleWaitEndsWhenTheWorldHasSomethingToDo) {
    constexpr double kNever = std::numeric_limits<double>::infinity();
    EXPECT_EQ(world.engine().SecondsUntilDue(), kNever);

    const engine::RoutineId waiting = panel->StartRoutine(WaitThenMark(2));
    EXPECT_NEAR(world.engine().SecondsUntilDue(), 2, 0.05);
    world.Advance(1.5);
    EXPECT_NEAR(world.engine().SecondsUntilDue(), 0.5, 0.05);
    panel->StopRoutine(waiting);
    EXPECT_EQ(world.engine().SecondsUntilDue(), kNever);

    engine::MainThread::Post([] {});
    EXPECT_EQ(world.engine().SecondsUntilDue(), 0);
    EXPECT_TRUE(Frame());
    EXPECT_EQ(world.engine().SecondsUntilDue(), kNever);

    const engine::TweenId tween = engine::Tweens::To(panel->gameObject(), 0, 1, 5, [](float) {});
    EXPECT_EQ(world.engine().SecondsUntilDue(), 0);
    engine::Tweens::Kill(tween);
    EXPECT_EQ(world.engine().SecondsUntilDue(), kNever);

    // Soon() wakes the loop but asks for no drawing: the time drops to 0, yet the frame that
    // follows is not drawn and uses the request up.
    engine::Redraw::Soon();
    EXPECT_EQ(world.engine().SecondsUntilDue(), 0);
    EXPECT_FALSE(Frame());
    EXPECT_EQ(world.engine().SecondsUntilDue(), kNever);
}

}  // namespace
