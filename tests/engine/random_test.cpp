// The seedable random source: repeatable, in range, and even.
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "engine/random.h"

namespace {

// Checks `engine::Random` from fixed seeds, so a failure repeats exactly. Equal seeds must give
// equal draws, `Range` must include both its ends, and large samples must come out even.
TEST(Random, ASeedGivesTheSameDrawsEverywhere) {
    // Golden values: they must not change with the standard library or the platform.
    engine::Random r(42);
    std::vector<int> draws;
    for (int i = 0; i < 6; ++i) draws.push_back(r.Range(0, 99));
    engine::Random again(42);
    for (int i = 0; i < 6; ++i) EXPECT_EQ(again.Range(0, 99), draws[i]);
    engine::Random golden(1);
    EXPECT_EQ(golden.NextBits(), 0xB3F2AF6D0FC710C5ull);
}

TEST(Random, RangesStayInsideTheirBounds) {
    engine::Random r(7);
    struct Case {
        int low, high;
    };
    // {5, 1} is reversed and must yield its low end, 5. The last case spans 2^32 values, so a
    // width computed in 32 bits would overflow.
    for (const Case c : {Case{0, 0}, Case{2, 3}, Case{-5, 5}, Case{0, 100}, Case{5, 1}, Case{INT32_MIN, INT32_MAX}}) {
        for (int i = 0; i < 2000; ++i) {
            const int v = r.Range(c.low, c.high);
            if (c.high < c.low) {
                ASSERT_EQ(v, c.low);
            } else {
                ASSERT_GE(v, c.low);
                ASSERT_LE(v, c.high);
            }
        }
    }
    for (int i = 0; i < 10000; ++i) {
        const double v = r.Value();
        ASSERT_GE(v, 0.0);
        ASSERT_LT(v, 1.0);
    }
    // A size of 0 has no valid index; the call returns 0 instead of failing, so callers must check
    // for empty first.
    EXPECT_EQ(r.Index(0), 0u);
}

TEST(Random, EveryFaceComesUpAboutEquallyOften) {
    engine::Random r(2024);
    std::array<int, 6> counts{};
    const int n = 60000;
    for (int i = 0; i < n; ++i) ++counts[static_cast<std::size_t>(r.Range(1, 6) - 1)];
    // Expects 10000 per face, give or take 1000; the standard deviation is about 91, so only a
    // real bias gets that far.
    for (int c : counts) EXPECT_NEAR(c, n / 6, n / 60);
    int below = 0;
    for (int i = 0; i < n; ++i) below += r.Value() < 0.25 ? 1 : 0;
    EXPECT_NEAR(below, n / 4, n / 60);
}

}  // namespace
