// The health meter's fills: the front jumps, the back trails damage for 1.25 s.
#include <gtest/gtest.h>

#include "battle/canvas_health_meter.h"
#include "test_world.h"

namespace {

// Checks the two fills of a health meter against a clock the test moves by hand. The fixture hangs
// a front and a back image under one object, wires them into the component and records the values
// given to OnHealthMove in moves. A test sets the start with SetInitialValue, changes it with
// AddHp and advances the world wherever the back fill has to trail behind the front.
class Meter : public ::testing::Test {
protected:
    void SetUp() override {
        auto* o = engine::GameObject::Create("meter");
        meter = o->AddComponent<CanvasHealthMeter>();
        meter->meter = engine::GameObject::Create("front", o)->AddComponent<ui::Image>();
        meter->meterBackground = engine::GameObject::Create("back", o)->AddComponent<ui::Image>();
        meter->OnHealthMove.push_back([this](int v) { moves.push_back(v); });
    }
    testing_support::TestWorld world;
    CanvasHealthMeter* meter = nullptr;
    std::vector<int> moves;
};

TEST_F(Meter, InitialFillsHoldWithinZeroAndOne) {
    struct Case {
        int current, maximum;
        float fill;
    };
    // A maximum of 0 yields an empty meter and no division by zero; 150/100 is held to 1 and
    // -5/100 to 0.
    for (const Case c : {Case{50, 0, 0}, Case{150, 100, 1}, Case{25, 100, 0.25f}, Case{-5, 100, 0}}) {
        meter->SetInitialValue(c.current, c.maximum);
        EXPECT_FLOAT_EQ(meter->FrontFill(), c.fill) << c.current << "/" << c.maximum;
        EXPECT_FLOAT_EQ(meter->BackFill(), c.fill);
    }
}

TEST_F(Meter, DamageTrailsTheBackgroundAndHealsMoveBoth) {
    meter->SetInitialValue(20, 100);
    // 20 - 30 is held to 0, and the return value and the listener both carry the held value.
    EXPECT_EQ(meter->AddHp(-30), 0);
    EXPECT_EQ(moves, std::vector<int>{0});
    EXPECT_FLOAT_EQ(meter->FrontFill(), 0);
    EXPECT_FLOAT_EQ(meter->BackFill(), 0.2f);
    EXPECT_TRUE(meter->IsTweening());
    world.Advance(0.6);
    EXPECT_GT(meter->BackFill(), 0);
    EXPECT_LT(meter->BackFill(), 0.2f);
    // 0.6 s + 0.8 s = 1.4 s, past the end of the 1.25 s trail.
    world.Advance(0.8);
    EXPECT_FLOAT_EQ(meter->BackFill(), 0);
    EXPECT_FALSE(meter->IsTweening());

    EXPECT_EQ(meter->AddHp(500), 100);
    EXPECT_FLOAT_EQ(meter->FrontFill(), 1);
    EXPECT_FLOAT_EQ(meter->BackFill(), 1) << "a heal sets the background at once";
    EXPECT_FALSE(meter->IsTweening());
}

TEST_F(Meter, NoChangeStillAnimatesAndANewChangeCancelsTheTrail) {
    meter->SetInitialValue(80, 100);
    meter->AddHp(-40);
    world.Advance(0.3);
    const float partway = meter->BackFill();
    meter->AddHp(0);
    EXPECT_FLOAT_EQ(meter->BackFill(), partway) << "the new trail starts from the present fill";
    EXPECT_TRUE(meter->IsTweening());
    meter->isRoutineRunning = true;
    EXPECT_FALSE(meter->IsTweening()) << "the owner's own routine hides the tween";
    meter->isRoutineRunning = false;
    meter->Pause();
    // Longer than a whole trail, so a pause that let time through would move the fill.
    world.Advance(3);
    EXPECT_FLOAT_EQ(meter->BackFill(), partway);
    meter->Resume();
    world.Advance(1.3);
    // 80 - 40 - 0 leaves 40 of 100.
    EXPECT_FLOAT_EQ(meter->BackFill(), 0.4f);
    meter->Restore();
    EXPECT_FLOAT_EQ(meter->FrontFill(), 1);
    EXPECT_FLOAT_EQ(meter->BackFill(), 1);
}

}  // namespace
