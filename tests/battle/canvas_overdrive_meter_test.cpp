// The overdrive meter: random shares per token, one full report per filling, the reset.
#include <gtest/gtest.h>

#include <string>

#include "battle/canvas_overdrive_meter.h"
#include "engine/random.h"
#include "test_world.h"

namespace {

// Feeds an overdrive meter with tokens whose shares come from a seeded random source, and counts
// its OnFull and OnReset callbacks. Tokens spaces the presses out in time, while the quick-press
// test leaves zero, one or three frames between them. Reset starts each seed from an empty meter,
// so the number of full reports can be checked for one filling at a time.
class OverdriveMeter : public ::testing::Test {
protected:
    OverdriveMeter() {
        meter = CanvasOverdriveMeter::Build(engine::GameObject::Create("Canvas"), {0, 0, 400, 24});
        meter->gameObject()->SetActive(true);
        meter->randomSource = &random;
        meter->OnFull = [this] { ++fulls; };
        meter->OnReset = [this] { ++resets; };
    }
    void Tokens(int n) {
        for (int i = 0; i < n; ++i) {
            meter->AddToken();
            // Fill is read straight after the last token, so this wait has to cover the tween of
            // that token's share too.
            world.Advance(0.2);
        }
    }

    testing_support::TestWorld world;
    engine::Random random{5};
    CanvasOverdriveMeter* meter = nullptr;
    int fulls = 0;
    int resets = 0;
};

TEST_F(OverdriveMeter, TenTokensFillOnlyWhenTheSharesReachOneAndTwentyAlwaysDo) {
    for (std::uint64_t seed = 1; seed <= 40; ++seed) {
        SCOPED_TRACE(seed);
        random.Seed(seed);
        // Reset also clears isFull, without which a later filling would have no report to make.
        meter->Reset();
        fulls = 0;
        Tokens(10);
        // Ten shares of at least 0.05 make 0.5 at the least; 1e-4 leaves room for float rounding
        // in the sum.
        EXPECT_GE(meter->Fill(), 0.5f - 1e-4f);
        EXPECT_EQ(meter->isFull, meter->Fill() >= 1.0f);
        Tokens(10);
        // Twenty of the smallest shares, 20 x 0.05, already make 1.0, so this holds for every
        // seed.
        EXPECT_TRUE(meter->isFull);
        EXPECT_FLOAT_EQ(meter->Fill(), 1.0f);
        EXPECT_EQ(fulls, 1) << "one report per filling";
        EXPECT_TRUE(meter->anim->activeSelf());
    }
}

// A player who presses the letters quickly presses again while the last share still tweens in;
// every share counts, however little time lies between the presses.
TEST_F(OverdriveMeter, EveryShareCountsHoweverQuickTheTokensFollowEachOther) {
    struct Case {
        const char* what;
        int framesBetween;
    };
    const Case cases[] = {{"all in one frame", 0}, {"one frame apart", 1}, {"three frames apart", 3}};
    for (const Case& c : cases) {
        for (std::uint64_t seed = 1; seed <= 10; ++seed) {
            SCOPED_TRACE(std::string(c.what) + ", seed " + std::to_string(seed));
            random.Seed(seed);
            meter->Reset();
            fulls = 0;
            for (int i = 0; i < 10; ++i) {
                meter->AddToken();
                world.Frames(c.framesBetween);
            }
            // The last presses may still be tweening, so the fill is read only after they had time
            // to settle.
            world.Advance(0.5);
            EXPECT_GE(meter->Fill(), 0.5f - 1e-4f) << "ten shares of at least 5 %";
            EXPECT_EQ(meter->isFull, meter->Fill() >= 1.0f);
            for (int i = 0; i < 10; ++i) {
                meter->AddToken();
                world.Frames(c.framesBetween);
            }
            world.Advance(0.5);
            EXPECT_FLOAT_EQ(meter->Fill(), 1.0f);
            EXPECT_EQ(fulls, 1);
        }
    }
}

TEST_F(OverdriveMeter, AutoFillReportsAFullMeterThatHadNotReportedYet) {
    meter->AutoAddMeterFill(0);
    EXPECT_EQ(fulls, 0);
    EXPECT_FLOAT_EQ(meter->Fill(), 0.0f);
    meter->AutoAddMeterFill(-3);
    EXPECT_FLOAT_EQ(meter->Fill(), 0.0f);
    // One call of 25 fills the empty meter, while the 0 and the -3 before it left it empty.
    meter->AutoAddMeterFill(25);
    EXPECT_FLOAT_EQ(meter->Fill(), 1.0f);
    EXPECT_EQ(fulls, 1);
    // Clearing the flag by hand leaves the fill at 1, so adding 0 has nothing to do but make the
    // report.
    meter->isFull = false;
    meter->AutoAddMeterFill(0);
    EXPECT_EQ(fulls, 2) << "a full meter not yet reported reports now";
}

TEST_F(OverdriveMeter, AResetEmptiesTheMeterEvenWhileATokenStillFills) {
    meter->AutoAddMeterFill(25);
    meter->AddToken();
    meter->Reset();
    world.Advance(0.5);
    EXPECT_FLOAT_EQ(meter->Fill(), 0.0f) << "the running tween is stopped";
    EXPECT_FALSE(meter->isFull);
    EXPECT_FALSE(meter->anim->activeSelf());
    EXPECT_EQ(resets, 1);
}

}  // namespace
